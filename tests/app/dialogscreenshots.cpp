// Builds the settings dialogs, the export dialogs, the caption style dialog, the CelAction export
// and layered-image import dialogs, the about box, the tool options bar, the exposure-sheet
// window's dialogs (Generate Thumbnails, Import Dialogue, Print PDF), the boxes of the Help
// menu's commands (the update notice, the missing user guide) and the page-number field as the
// program shows them, checks the texts of their rows in screen order and writes a picture of
// each into a folder (the first argument, or the build folder's "screenshots"). Runs offscreen
// under CTest, and on a real X server (Xvfb) through scripts/dialog-screenshots.sh.

#include "loopbackserver.h"
#include "storyboardfixture.h"

#include "app/aboutpopup.h"
#include "app/camerapopup.h"
#include "app/preferencespopup.h"
#include "app/resolutionlist.h"
#include "app/settingskeys.h"
#include "startup/startup.h"
#include "app/storyboardsettingspopup.h"
#include "app/toolhandle.h"
#include "commands/stylepopup.h"
#include "exportdialogs/exportcelactionpopup.h"
#include "app/intlineedit.h"
#include "exportdialogs/exportpopups.h"
#include "exportdialogs/exportcelviopopup.h"
#include "exportdialogs/moviesettingspopup.h"
#include "exportdialogs/psdsettingspopup.h"
#include "lkpageedit.h"
#include "lksliderlineedit.h"
#include "tlevelwriter.h"
#include "toutputproperties.h"
#include "app/coloredit.h"
#include "app/tool.h"
#include "mainwindow/mainwindow.h"
#include "tools/tooloptions.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/importdialoguepopup.h"
#include "xsheet/thumbnailspopup.h"

#include "screenshotmain.h"
#include "tsystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {
QString g_outputDir;

struct Item {
  QRect rect;
  QString text;
};

// The texts of the visible labels and buttons, one string a row, top to bottom; the texts of a
// row are joined with " | " from left to right. Items whose vertical middles lie within 6 pixels
// share a row. The channel labels of a colour editor are its own business and left out.
QStringList rowTexts(QWidget *dialog) {
  QList<Item> items;
  const auto collect = [&](QWidget *w, const QString &text) {
    if (text.isEmpty() || !w->isVisibleTo(dialog)) return;
    for (QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
      if (qobject_cast<ColorEdit *>(p)) return;
    items << Item{QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()), text};
  };
  for (QLabel *l : dialog->findChildren<QLabel *>())
    collect(l, l->text());
  for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
    collect(b, b->text());
  std::sort(items.begin(), items.end(),
            [](const Item &a, const Item &b) { return a.rect.center().y() < b.rect.center().y(); });
  QList<QList<Item>> rows;
  for (const Item &item : items) {
    if (!rows.isEmpty() &&
        std::abs(rows.last().first().rect.center().y() - item.rect.center().y()) <= 6)
      rows.last() << item;
    else
      rows << QList<Item>{item};
  }
  QStringList out;
  for (QList<Item> &row : rows) {
    std::sort(row.begin(), row.end(),
              [](const Item &a, const Item &b) { return a.rect.x() < b.rect.x(); });
    QStringList texts;
    for (const Item &item : row)
      texts << item.text;
    out << texts.join(" | ");
  }
  return out;
}

// The folder the file dialogs work in, as on a user's machine: the tour's "Storyboards" folder
// (scripts/neutral-home.sh) or one of the test's own, never a folder of the build.
QString storyboardsFolder() {
  static QTemporaryDir own;
  QString folder = qEnvironmentVariable("PLOTVANE_TEST_STORYBOARDS");
  if (folder.isEmpty()) folder = own.filePath("Storyboards");
  QDir().mkpath(folder);
  return folder;
}

// Whether each line of the text, laid out in a box of the given width at its left edge with the
// alignment, keeps its ink inside 0..clip: by ink, not advance, since a colon's advance ends a
// pixel or two after it does. Glyph boxes are rounded outwards, so a pixel over either edge is
// the faint edge of a glyph such as "T", not a cut.
bool inkFits(const QFontMetrics &fm, const QString &text, int left, int width, int clip,
             Qt::Alignment align) {
  for (const QString &line : text.split('\n')) {
    const int advance = fm.horizontalAdvance(line);
    const int x = left + ((align & Qt::AlignRight)     ? width - advance
                          : (align & Qt::AlignHCenter) ? (width - advance) / 2
                                                       : 0);
    const QRect ink = fm.tightBoundingRect(line);
    if (!line.isEmpty() && (x + ink.left() < -1 || x + ink.right() > clip)) return false;
  }
  return true;
}

// A word-wrapped label may wrap, as long as its lines fit; rich text is measured by the label.
bool labelTextFits(QLabel *l) {
  if (l->wordWrap()) return l->height() >= l->heightForWidth(l->width());
  if (Qt::mightBeRichText(l->text()))
    return l->size().expandedTo(l->minimumSizeHint()) == l->size();
  const QRect room = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
  return l->height() >= l->minimumSizeHint().height() &&
         inkFits(l->fontMetrics(), l->text(), room.left(), room.width(), l->width(),
                 l->alignment());
}

// A button's text is laid out in the style's contents rect, after the icon.
bool buttonTextFits(QAbstractButton *b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  const QStyle::SubElement element = qobject_cast<QCheckBox *>(b) ? QStyle::SE_CheckBoxContents
                                     : qobject_cast<QRadioButton *>(b)
                                         ? QStyle::SE_RadioButtonContents
                                         : QStyle::SE_PushButtonContents;
  QRect room = b->style()->subElementRect(element, &opt, b);
  const bool push = element == QStyle::SE_PushButtonContents;
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  const QString text = QString(b->text()).remove(QRegularExpression("&(?!&)"));
  return inkFits(b->fontMetrics(), text, room.left(), room.width(), b->width(),
                 push ? Qt::AlignHCenter : Qt::AlignLeft);
}

// The visible labels, buttons and group box titles whose text their widget cuts at its present
// size, with the size each has. A tool button showing only its icon has no text to cut.
QStringList cutTexts(QWidget *dialog) {
  QStringList cut;
  const auto note = [&](QWidget *w, const QString &text, bool fits) {
    if (fits || text.isEmpty() || !w->isVisibleTo(dialog)) return;
    cut << QStringLiteral("%1 \"%2\" %3x%4")
               .arg(w->metaObject()->className(), text)
               .arg(w->width())
               .arg(w->height());
  };
  for (QLabel *l : dialog->findChildren<QLabel *>())
    note(l, l->text(), labelTextFits(l));
  for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
    auto *tool = qobject_cast<QToolButton *>(b);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
      continue;
    note(b, b->text(), tool ? b->width() >= b->minimumSizeHint().width() : buttonTextFits(b));
  }
  for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
    note(g, g->title(), g->width() >= g->minimumSizeHint().width());
  return cut;
}

// Shows the dialog, writes its picture and returns it.
QImage shoot(QWidget *dialog, const QString &name) {
  dialog->show();
  if (!QTest::qWaitForWindowExposed(dialog)) return QImage();
  QApplication::processEvents();
  // Every text reads whole at the size the dialog opens with.
  const QStringList cut = cutTexts(dialog);
  if (!cut.isEmpty())
    QTest::qFail(qPrintable(name + " cuts: " + cut.join("; ")), __FILE__, __LINE__);
  const QImage image = dialog->grab().toImage();
  const QString path = QDir(g_outputDir).filePath(name + ".png");
  if (!image.save(path)) qWarning("cannot write %s", qPrintable(path));
  return image;
}

// Runs what opens a modal message box, takes the box's picture and rows while it waits for the
// user, and closes it with the button of the given text.
QImage shootBox(const QString &name, const QString &close, QStringList &rows,
                const std::function<void()> &open) {
  QImage image;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    image = shoot(box, name);
    rows = rowTexts(box);
    for (QAbstractButton *b : box->buttons())
      if (b->text() == close) b->click();
  });
  poll.start(50);
  open();
  return image;
}
} // namespace

class DialogScreenshots : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void initTestCase() {
    QVERIFY(QDir().mkpath(g_outputDir));
    // The storyboard the dialogs show.
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    sb->setProduction("Harbour Lights");
    sb->setTitle("The Lighthouse");
    sb->setEpisode("Storm Night");
    sb->setEpisodeCode("HL-104");
    sb->setFPS(24);
    sb->setFrameCountOffset(86400);
    sb->setCanvasSize(QSize(1920, 1080));
    sb->setCameraSize(QSize(1920, 1080));
    sb->setFieldAR(16.0 / 9.0);
    sb->setDefaultCameraSize(0.8);
    sb->update();

    const QString config = TEnv::getStuffDir().getQString() + "/config";
    QVERIFY(QDir().mkpath(config + "/loc/Deutsch"));
    QFile list(config + "/reslist.txt");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("HD, 1920x1080, 16/9\nPAL, 720x576, 5/4\nScope, 2048x858, 2.39\n");
    list.close();
    ResListManager::instance()->load();
  }

  void cameraSettings() {
    CameraPopup popup;
    popup.init();
    const QImage image = shoot(&popup, "camera-settings");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup), QStringList({"Width: | Height: | A/R: | 1.77778", "+ | -",
                                            "Fit:", "Default Size: | %", "OK | Cancel"}));
  }

  // The dialog shows the kept settings, OK stores the choices, Cancel does not; the application
  // opens it on its "mov" settings, once at a time.
  void movieSettings() {
    TOutputProperties *props = TApp::instance()->getOutputProperties();
    TPropertyGroup *g = props->getFileFormatProperties("mov");
    QVERIFY(g && g == props->getFileFormatProperties("mov"));
    MovieSettingsPopup popup("mov");
    popup.setProperties(g);
    const QImage image = shoot(&popup, "movie-settings");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup), QStringList({"Codec:", "Quality:", "Sound:", "OK | Cancel"}));
    QCOMPARE(popup.codecBox()->currentText(), QString("H.264"));
    QCOMPARE(popup.codecBox()->count(), 4);
    popup.codecBox()->setCurrentText("PNG");
    QVERIFY(!popup.qualityField()->isEnabled());
    popup.soundBox()->setCurrentText("PCM 16-bit");
    popup.reject();
    const auto value = [g](const char *name) {
      return QString::fromStdWString(
          static_cast<TStringProperty *>(g->getProperty(name))->getValue());
    };
    QCOMPARE(value(TMovieFormat::Codec), QString("H.264"));
    popup.apply();
    QCOMPARE(value(TMovieFormat::Codec), QString("PNG"));
    QCOMPARE(value(TMovieFormat::SoundCodec), QString("PCM 16-bit"));

    int opened = 0;
    TApp::instance()->setMovieSettingsOpener([&](TPropertyGroup *group) {
      ++opened;
      QCOMPARE(group, g);
      TApp::instance()->openQuicktimeSettingsPopup(); // already open: returns at once
    });
    TApp::instance()->openQuicktimeSettingsPopup();
    TApp::instance()->setMovieSettingsOpener({});
    QCOMPARE(opened, 1);
  }

  void preferences() {
    PreferencesPopup popup;
    popup.init();
    const QImage image = shoot(&popup, "preferences");
    QVERIFY(!image.isNull());
    QCOMPARE(
        rowTexts(&popup),
        QStringList({"Language*:", "Scene Numbering:", "Panel Duration Format:",
                     "Default Panel Duration:", "Undo Levels*:", "Include Symbols When Exporting",
                     "QuickTime and AVI Animatic", "Include Timecode", "Include Scene Timecode",
                     "Include Episode Code", "Include Scene Numbering",
                     "Information Position: | Bottom | Top", "Exposure Sheet Editor",
                     "Marker Interval:", "Camera Color", "Starting Position:", "Ending Position:",
                     "*Changes will take effect <br>the next time you start Plotvane",
                     "OK | Cancel"}));
  }

  void storyboardSettings_data() {
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("name");
    QTest::newRow("open storyboard") << false << "storyboard-settings";
    QTest::newRow("new storyboard") << true << "new-storyboard";
  }
  void storyboardSettings() {
    QFETCH(bool, isNew);
    QFETCH(QString, name);
    StoryboardSettingsPopup popup(isNew);
    popup.init(isNew);
    const QImage image = shoot(&popup, name);
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup),
             QStringList({"Production:", "Title:", "Episode:", "Episode Code:", "Timecode Offset:",
                          "Frame Rate:", "Printing Resolution: | Normal | High",
                          "Sketch Canvas Size", "Width: | Height:", "OK | Cancel"}));
  }

  void captionStyle() {
    StylePopup popup;
    popup.init();
    const QImage image = shoot(&popup, "caption-style");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup), QStringList({"Font:", "Size:", "Style:", "Alignment:", "Color:",
                                            "Apply Changes to Selected Panels", "OK | Cancel"}));
  }

  // The options bar in the main tool bar, with the program's style sheet, for each kind of tool.
  void toolOptions_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("paintbrush") << "PaintBrush"
                                << QStringList{"Size:", "Opacity: | Pen Pressure Sensitivity"};
    QTest::newRow("pencil") << "Pencil"
                            << QStringList{"Size:", "Hardness: | Pen Pressure Sensitivity"};
    QTest::newRow("arrow") << "Arrow" << QStringList{"Border:", "Text:"};
    QTest::newRow("camera") << "Camera" << QStringList{"Start Label:", "End Label:"};
    QTest::newRow("selection") << "Selection" << QStringList{"Rectangular | Freehand | Polyline"};
    QTest::newRow("edit") << "Edit" << QStringList{"Starting Position | Ending Position"};
  }
  void toolOptions() {
    QFETCH(QString, tool);
    QFETCH(QStringList, rows);
    QToolBar toolBar;
    toolBar.setObjectName("mainToolBar");
    toolBar.setStyleSheet(Startup::readStyleSheet(PLOTVANE_STYLE_SHEET));
    auto *bar = new ToolOptions(&toolBar);
    toolBar.addWidget(bar);
    TTool *t = TApp::instance()->getToolHandle()->getTool(tool);
    QVERIFY(t);
    bar->bindTool(t);
    const QImage image = shoot(&toolBar, "tool-options-" + QString(QTest::currentDataTag()));
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(bar), rows);
    // Everything the bar shows lies inside it, and no tool bar folds a button away.
    for (QWidget *w : bar->findChildren<QWidget *>())
      if (w->isVisibleTo(bar))
        QVERIFY2(bar->rect().contains(QRect(w->mapTo(bar, QPoint(0, 0)), w->size())),
                 qPrintable(w->metaObject()->className()));
  }

  void generateThumbnails() {
    fixture::addScene(TApp::instance()->getStoryBoardHandle()->getStoryBoard(), {24});
    ThumbnailsPopup popup(nullptr);
    popup.init();
    const QImage image = shoot(&popup, "generate-thumbnails");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup),
             QStringList({"All Scenes", "Current Scene", "From Scene: | To Scene:",
                          "Alignment: | Left | Center | Right", "Size: | %", "Generate | Cancel"}));
  }

  void importDialogue() {
    ImportDialoguePopup popup(nullptr);
    QVERIFY(popup.init(QStringLiteral(PLOTVANE_TEST_DATA "/lipsync.mpx")));
    const QImage image = shoot(&popup, "import-dialogue");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup), QStringList({"Frame Range", "From: | To:", "Expose",
                                            "From Frame:", "Column:", "Import | Cancel"}));
  }

  // The range only: the file is asked for in the desktop's save dialog.
  void printPdf() {
    ExportXSheetPDFPopup popup(nullptr);
    popup.init();
    const QImage image = shoot(&popup, "print-pdf");
    QVERIFY(!image.isNull());
    QCOMPARE(popup.windowTitle(), QString("Print PDF"));
    const QStringList rows = rowTexts(&popup);
    QVERIFY2(rows.filter(QRegularExpression("^From Scene:")).size() == 1,
             qPrintable(rows.join('/')));
    QCOMPARE(rows.last(), QString("Print | Cancel"));
  }

  // The export dialogs as File > Export opens them, on the shared folder model.
  void exportDialogs_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("QuickTime") << "export-quicktime";
    QTest::newRow("AVI") << "export-avi";
    QTest::newRow("Flash") << "export-flash";
    QTest::newRow("Final Cut") << "export-final-cut";
    QTest::newRow("Sketches") << "export-sketches";
  }
  void exportDialogs() {
    QFETCH(QString, name);
    const QString folder = storyboardsFolder();
    TApp *app = TApp::instance();
    app->setLastMovieExportFolder(folder);
    app->setLastFinalCutExportFolder(folder);
    app->setLastImageExportFolder(folder);
    QFileSystemModel model;
    model.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    model.setRootPath(QDir::rootPath());
    std::unique_ptr<ExportPopupFrame> popup;
    QStringList rows{
        "Save In:", "File Name:", "From Scene: | To Scene:", "Shrink:", "Export | Cancel"};
    if (name == "export-quicktime" || name == "export-avi" || name == "export-flash") {
      auto *p = new ExportAnimaticPopup(&model,
                                        name == "export-quicktime" ? ExportAnimaticPopup::QuickTime
                                        : name == "export-avi"     ? ExportAnimaticPopup::Avi
                                                                   : ExportAnimaticPopup::Flash);
      p->init();
      popup.reset(p);
    } else if (name == "export-final-cut") {
      auto *p = new ExportFinalCutPopup(&model);
      p->init();
      popup.reset(p);
    } else {
      auto *p = new ExportImagePopup(&model);
      p->init();
      popup.reset(p);
    }
    if (!popup->shrinkField()) rows.removeAll("Shrink:");
    popup->resize(360, 480);
    // The model reads the folders above the chosen one after the dialog shows; the picture waits
    // for them, as the user sees the dialog a moment later.
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
    PLOTVANE_BACKGROUND_VERIFY(loaded.count() >= 3);
    QTest::qWait(200);
    const QImage image = shoot(popup.get(), name);
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(popup.get()), rows);
    QCOMPARE(popup->saveInField()->text(), QString("Storyboards"));
  }

  // The page-number field of the GUI layer, which no window places yet.
  void pageEdit() {
    LkPageEdit edit;
    const QImage image = shoot(&edit, "page-edit");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&edit), QStringList({"Page", "Prev | Next"}));
  }

  void about() {
    AboutPopup popup;
    const QImage image = shoot(&popup, "about");
    QCOMPARE(image.size(), QSize(540, 400) * image.devicePixelRatio());
  }

  // The notice of a newer release, as the answer of an update service on the loopback interface
  // brings it at start-up.
  void updateNotice() {
    LoopbackServer server;
    QVERIFY(server.listen());
    LoopbackServer::trust(true);
    server.setReply(LoopbackServer::Answer,
                    "{\"releaseDate\": \"03/15/2027\", \"url\": \"https://plotvane.test/3.5\"}");
    QSettings settings;
    settings.beginGroup(SettingsKeys::preferencesGroup());
    settings.setValue(SettingsKeys::updateServiceUrl(), server.address());
    MainWindow window;
    QStringList rows;
    const QImage image = shootBox("update-notice", "Cancel", rows, [&] {
      window.checkForUpdates();
      PLOTVANE_BACKGROUND_VERIFY(!window.isCheckingForUpdates());
    });
    settings.remove(SettingsKeys::updateServiceUrl());
    LoopbackServer::trust(false);
    QVERIFY(!image.isNull());
    QCOMPARE(rows, QStringList({"An update is available for this software.\nVisit the Web site "
                                "for more information.",
                                "Visit Web Site | Cancel"}));
  }

  // The warning of the Help menu's user guide command where the guide was not installed.
  void missingUserGuide() {
    MainWindow window;
    QStringList rows;
    const QImage image =
        shootBox("user-guide-missing", "OK", rows, [&] { window.onOpenPlotvaneManual(); });
    QVERIFY(!image.isNull());
    QCOMPARE(rows, QStringList({"The User Guide file cannot be retrieved\nbecause it was not "
                                "properly installed.",
                                "OK"}));
  }

  // The CelAction export dialog as init() leaves it.
  void celActionExport() {
    QFileSystemModel folders;
    folders.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders.setRootPath(QDir::rootPath());
    ExportCelActionPopup popup(&folders);
    popup.init();
    const QImage image = shoot(&popup, "export-celaction");
    QVERIFY(!image.isNull());
    QCOMPARE(popup.windowTitle(), QString("Export Cel Action"));
    QCOMPARE(popup.nameField()->text(), QString("Untitled"));
  }

  // The layered-image import dialog on the groups fixture, in each load mode.
  void layeredImport_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("groupOptions");
    QTest::newRow("single-image") << "Single Image" << false;
    QTest::newRow("layers") << "Layers" << false;
    QTest::newRow("scenes") << "Scenes" << true;
  }
  void layeredImport() {
    QFETCH(QString, mode);
    QFETCH(bool, groupOptions);
    PsdSettingsPopup popup;
    popup.findChild<QComboBox *>()->setCurrentText(mode);
    const QString file = QDir(storyboardsFolder()).filePath("psd-groups.psd");
    QFile::remove(file);
    QVERIFY(QFile::copy(QStringLiteral(PLOTVANE_TEST_DATA "/psd-groups.psd"), file));
    QVERIFY(popup.setPath(TFilePath(file)));
    const QImage image = shoot(&popup, "layered-import-" + QString(QTest::currentDataTag()));
    QVERIFY(!image.isNull());
    QStringList labels;
    for (const QLabel *label : popup.findChildren<QLabel *>())
      labels << label->text();
    QVERIFY(labels.contains("psd-groups"));
    QVERIFY(labels.contains(storyboardsFolder()));
    QVERIFY(labels.contains("Load As:"));
    QCOMPARE(popup.findChild<QRadioButton *>()->isEnabled(), groupOptions);
  }

  // The Celvio project export dialog as init() leaves it on a storyboard of three scenes.
  void celvioExport() {
    // The main windows of the tests before may have taken the storyboard with them.
    static std::unique_ptr<QUndoStack> stack;
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
    while (sb->getSceneCount() < 3)
      fixture::addScene(sb, {12});
    QFileSystemModel folders;
    folders.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders.setRootPath(QDir::rootPath());
    ExportCelvioPopup popup(&folders);
    popup.init();
    const QImage image = shoot(&popup, "export-celvio");
    QVERIFY(!image.isNull());
    QCOMPARE(rowTexts(&popup),
             QStringList({"Save In:", "Project Name:", "From Scene: | To Scene:", "Scene Name:",
                          "Reference Project: | ...", "Export | Cancel"}));
    QCOMPARE(popup.windowTitle(), QString("Export Celvio Project"));
    QCOMPARE(popup.sceneNameField()->text(), QString("Scene"));
  }
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<DialogScreenshots>(argc, argv, g_outputDir);
}

#include "dialogscreenshots.moc"
