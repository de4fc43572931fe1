#include "testmain.h"

#include "filedialogs.h"
#include "msgbox.h"

#include "../app/settingsfixture.h"
#include "document/documentfixture.h"
#include "windowfixture.h"

#include "app/camerapopup.h"
#include "app/exportpopupframe.h"
#include "app/intlineedit.h"
#include "app/panelhandle.h"
#include "app/recentfiles.h"
#include "app/storyboardhandle.h"
#include "app/storyboardsettingspopup.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/layerselection.h"
#include "commands/soundselection.h"
#include "exportdialogs/exportanimaticpopup.h"
#include "frames/mainview.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/docknote.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/panelview.h"
#include "model/audiotrack.h"
#include "model/dialogue.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "pagelayout/pagelayoutservices.h"
#include "timeline/timeline.h"
#include "timeline/timelineheader.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/importdialoguepopup.h"
#include "xsheet/thumbnailspopup.h"
#include "xsheet/xsheetwindow.h"

#include "lklineedit.h"
#include "lksliderlineedit.h"
#include "lktabbar.h"
#include "timewidget.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QUndoStack>

#include <deque>
#include <functional>
#include <memory>

namespace {
const QString AppTitle = QStringLiteral("Plotvane 3.4.2 PRO ML");

void writeFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(data);
}

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString saveQuestion =
    QStringLiteral("You modified the current storyboard.\nDo you want to save changes?");

// A second page of the scene's exposure sheet, past the end of its frames, with a drawing on it.
void addDrawnPage(Larkmere::Scene *scene) {
  while (scene->getXSheetPageCount() < 1)
    scene->addXSheetPage(new XSheetPage(scene));
  auto *page = new XSheetPage(scene);
  scene->addXSheetPage(page);
  page->createXSheetLayer();
  QImage image = page->getSketch()->getCurrentLayer()->getImage();
  QPainter(&image).fillRect(10, 10, 4, 4, Qt::black);
}

// A storyboard document with nothing in it.
const QByteArray emptyDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Storyboard version=\"3.4P\"/>\n";

// Answers the German way, to show which context each text is looked up in.
class GermanAnswers : public QTranslator {
public:
  QString translate(const char *context, const char *source, const char *, int) const override {
    const QByteArray c(context), s(source);
    if (c == "MainWindow" && s == "Yes") return QStringLiteral("Ja");
    if (c == "MainWindow" && s == "Cancel") return QStringLiteral("Abbrechen");
    if (c == "QObject" && s == "No") return QStringLiteral("Nein");
    return QString();
  }
  bool isEmpty() const override { return false; }
};
} // namespace

// New, Open, Open Recent, Save, Save As and close driven through the main window, the file
// choosers and message boxes answered in place of the user.
class TestDocumentCommands : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_window;
  // What the file choosers are answered, in order; an empty answer cancels.
  std::deque<QString> m_fileAnswers;
  QStringList m_fileCaptions;
  // What the message boxes are answered, in order; 1 (the first button) once they run out.
  std::deque<int> m_boxAnswers;
  QStringList m_boxTexts;
  QList<QStringList> m_boxButtons;

  // An edit of the document as the user makes it, after what it needs done first.
  struct Edit {
    std::function<void()> before;
    std::function<void()> edit;
  };
  const QMap<QString, Edit> m_edits = edits();

  QString path(const QString &name) const { return m_dir->filePath(name); }
  StoryBoardHandle *handle() const { return TApp::instance()->getStoryBoardHandle(); }
  QAction *action(const char *text) const { return m_window->getAction(text); }

  // Opens a document the way the menu does.
  void open(const QString &file) {
    m_fileAnswers.push_back(file);
    action("&Load...")->trigger();
  }
  // A new storyboard from the settings dialog, accepted with the title given.
  void newStoryBoard(bool accept, const QString &title = QString()) {
    // Answered from the dialog's own event loop; the timer goes with this call.
    QTimer answer;
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, this, [=] {
      auto *popup = m_window->getNewStoryBoardPopup();
      QVERIFY(popup->isVisible());
      if (!title.isEmpty()) popup->findChildren<QLineEdit *>().at(1)->setText(title);
      QCOMPARE(popup->getTitle(), title.isEmpty() ? popup->getTitle() : title);
      accept ? popup->onOkClicked() : popup->onCancelClicked();
    });
    answer.start(0);
    action("&New...")->trigger();
  }
  QStringList visibleRecent() const {
    QStringList shown;
    for (QAction *a : m_window->getRecentFilesMenu()->actions())
      if (a->isVisible()) shown << a->text();
    return shown;
  }

  MainView *shownFrame() const {
    return qobject_cast<MainView *>(m_window->getStackedWidget()->currentWidget());
  }
  PanelView *shownView() const { return shownFrame()->getCurrentPanelView(); }
  LkToolBox *captions() const { return shownView()->getCaptionList(); }
  LkTabBar *layerTabs() const { return shownView()->findChild<LkTabBar *>(); }
  AudioHeader *audioHeader(int i) const {
    return static_cast<AudioHeader *>(TApp::instance()->getTimeLineHeader()->getAudioHeaders()[i]);
  }
  XSheetWindow *sheets() const { return m_window->getXSheetWindow(); }
  void sheetCommand(const char *text) { sheets()->getAction(QString::fromLatin1(text))->trigger(); }
  void showSheets() { action("&Exposure Sheet Editor")->trigger(); }

  // Runs the command and answers the modal dialog it opens, from the dialog's own event loop.
  template <class Dialog>
  void withDialog(const std::function<void()> &command,
                  const std::function<void(Dialog *)> &answer) {
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      answer(dialog);
    });
    poll.start(10);
    command();
    QVERIFY2(!poll.isActive(), "no dialog was answered");
  }

  // Every layout, the notepad and the exposure sheet show the document: each fills its widgets
  // from it, which is no edit.
  void showEverything() {
    for (auto layout : {&MainWindow::setOneViewLayout, &MainWindow::setHorizontalLayout,
                        &MainWindow::setThumbnailsLayout, &MainWindow::setTimelineLayout,
                        &MainWindow::setTimelineDrawLayout, &MainWindow::setVerticalLayout})
      (m_window.get()->*layout)();
    action("&Notepad")->trigger();
    showSheets();
    sheets()->close();
  }

  // The edits of the document (Story.plv, in the Columns layout), by name.
  QMap<QString, Edit> edits() {
    QMap<QString, Edit> e;
    // Caption columns and sketch notes: no undo step.
    e["add text caption"] = {{}, [this] {
                               m_window->setContextCaptionIndex(0);
                               action("Add &Text Caption")->trigger();
                               QCOMPARE(currentStoryBoard()->getCaptionCount(), 4);
                             }};
    e["remove caption"] = {{}, [this] {
                             m_window->setContextCaptionIndex(1);
                             action("&Remove Caption")->trigger();
                             QCOMPARE(currentStoryBoard()->getCaptionCount(), 2);
                           }};
    e["add sketch note"] = {{}, [this] { action("Add &Sketch Note")->trigger(); }};
    e["remove sketch note"] = {[this] { action("Add &Sketch Note")->trigger(); },
                               [this] {
                                 action("&Remove Sketch Note")->trigger();
                                 QVERIFY(!currentStoryBoard()->getPanel(0)->hasSketchNote());
                               }};
    e["rename caption"] = {{}, [this] {
                             emit captions()->itemTitleChanged(0, "Action");
                             QCOMPARE(currentStoryBoard()->getCaptionTitle(0), "Action");
                           }};
    e["move caption"] = {{}, [this] {
                           emit captions()->moveItem(0, 2);
                           QCOMPARE(currentStoryBoard()->getCaptionTitle(2), "Dialogue");
                         }};
    e["type in a caption"] = {
        {},
        [this] { qobject_cast<LkTextEdit *>(captions()->getWidget(1))->insertPlainText("Boom"); }};
    e["panel note"] = {{}, [this] {
                         LkLineEdit *note = shownView()->getBar()->note2Field();
                         note->setText("Close-up");
                         emit note->editingFinished();
                       }};
    e["notepad"] = {{}, [this] { m_window->getDockNote()->editor()->insertPlainText("Wind."); }};
    // The settings dialogs, answered OK: the storyboard's after a change (OK alone is none).
    const auto settings = [this](const std::function<void(StoryboardSettingsPopup *)> &change) {
      withDialog<StoryboardSettingsPopup>([this] { action("&Storyboard Settings...")->trigger(); },
                                          [change](StoryboardSettingsPopup *p) {
                                            change(p);
                                            p->onOkClicked();
                                          });
    };
    e["storyboard title"] = {{}, [settings] {
                               settings([](StoryboardSettingsPopup *p) {
                                 p->findChildren<QLineEdit *>().at(1)->setText("Pilot");
                               });
                             }};
    e["storyboard offset"] = {{}, [settings] {
                                settings([](StoryboardSettingsPopup *p) {
                                  auto *offset = p->findChild<TimeWidget *>();
                                  offset->setText("0:00:01:00");
                                  Q_EMIT offset->editingFinished();
                                });
                              }};
    e["camera settings"] = {{}, [this] {
                              withDialog<CameraPopup>(
                                  [this] { action("&Camera Settings...")->trigger(); },
                                  [](CameraPopup *p) { p->onOkClicked(); });
                            }};
    // A layer's tab: its flags take no undo step, a new name does.
    const auto layer = [] { return currentStoryBoard()->getPanel(0)->getSketch()->getLayer(0); };
    e["hide layer"] = {{}, [this, layer] {
                         emit layerTabs()->hideChanged(0);
                         QVERIFY(layer()->isHidden());
                       }};
    e["lock layer"] = {{}, [this, layer] {
                         emit layerTabs()->lockChanged(0);
                         QVERIFY(layer()->isLocked());
                       }};
    e["rename layer"] = {{}, [this] { emit layerTabs()->tabTextChanged(0, "Sky"); }};
    // An audio track's header in the timeline: no undo step.
    const auto timeline = [this] { m_window->setTimelineLayout(); };
    e["track name"] = {timeline, [this] {
                         QLineEdit *editor = audioHeader(0)->getNamePart()->getEditor();
                         editor->setText("Narrator");
                         emit editor->editingFinished();
                         QCOMPARE(currentStoryBoard()->getAudioTrack(0)->getName(),
                                  QStringLiteral("Narrator"));
                       }};
    e["track volume"] = {timeline,
                         [this] { audioHeader(0)->getVolumeSlider()->slider()->setValue(40); }};
    e["track sound off"] = {timeline, [this] {
                              AudioHeader *h = audioHeader(0);
                              QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(5, h->height() - 5));
                              QVERIFY(!h->getTrack()->isSoundEnabled());
                            }};
    // The exposure sheet: its own undo steps, and the edits that take none.
    const auto sheets = [this] { showSheets(); };
    e["sheet drawing cleared"] = {sheets, [this] { sheetCommand("&Clear Sketch"); }};
    e["sheet thumbnails"] = {sheets, [this] {
                               QTimer::singleShot(0, this, [this] {
                                 this->sheets()->getThumbnailsPopup()->onGenerateClicked();
                               });
                               sheetCommand("&Generate Thumbnails...");
                             }};
    e["lip-sync import"] = {sheets, [this] {
                              m_fileAnswers = {QStringLiteral(PLOTVANE_TEST_DATA "/lipsync.mpx")};
                              QTimer::singleShot(0, this, [this] {
                                this->sheets()->getImportDialoguePopup()->onImportClicked();
                              });
                              sheetCommand("Import &Magpie File...");
                              QVERIFY(!currentStoryBoard()->getDialogue(0)->isEmpty());
                            }};
    // A drawn page past the scene's end, removed when the sheet opens and the user agrees.
    e["sheet page removed"] = {[] { addDrawnPage(currentStoryBoard()->getScene(0)); },
                               [this] {
                                 m_boxAnswers = {1}; // Remove
                                 showSheets();
                                 QCOMPARE(currentStoryBoard()->getScene(0)->getXSheetPageCount(),
                                          1);
                               }};
    // A movie written at another size keeps it as the document's shrink setting (the AVI dialog:
    // the QuickTime one runs the same export after its Movie Settings).
    e["movie shrink"] = {{}, [this] {
                           withDialog<ExportAnimaticPopup>(
                               [this] { m_window->onExportAVI(); },
                               [this](ExportAnimaticPopup *p) {
                                 p->setMovieExport([](const QString &, int, int, int, bool) {});
                                 p->onIndexClicked(p->folderModel()->index(m_dir->path()));
                                 p->shrinkField()->setText("3");
                                 p->onExportClicked();
                               });
                           QCOMPARE(currentStoryBoard()->getShrink(), 3);
                         }};
    return e;
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_fileAnswers.clear();
    m_fileCaptions.clear();
    m_boxAnswers.clear();
    m_boxTexts.clear();
    m_boxButtons.clear();
    FileDialogs::setHandler(
        [this](FileDialogs::Kind, const QString &caption, const QString &, const QString &filter) {
          m_fileCaptions << caption + " | " + filter;
          if (m_fileAnswers.empty()) return QString();
          const QString answer = m_fileAnswers.front();
          m_fileAnswers.pop_front();
          return answer;
        });
    setMsgBoxHandler(
        [this](LkMsgType, const QString &text, const std::vector<QString> &buttons, int) {
          m_boxTexts << text;
          m_boxButtons << QStringList(buttons.begin(), buttons.end());
          if (m_boxAnswers.empty()) return 1;
          const int answer = m_boxAnswers.front();
          m_boxAnswers.pop_front();
          return answer;
        });
    m_window = std::make_unique<MainWindow>();
    const QString from = QStringLiteral(PLOTVANE_TEST_DATA) + "/documents/";
    QVERIFY(QDir().mkpath(path("Story")));
    for (const char *name : {"Story.plv", "Story/Story_1_1_1.png", "Story/voice.wav"})
      QVERIFY(QFile::copy(from + name, path(QString::fromLatin1(name))));
  }
  void cleanup() {
    m_window.reset();
    handle()->setStoryBoard(nullptr);
    handle()->setModified(false);
    FileDialogs::setHandler({});
    setMsgBoxHandler({});
  }

  // Every answer to the save question, asked when a modified window closes: only "Yes" saves,
  // only "Yes" and "No" let the window go; Escape or closing the box keeps everything.
  void saveQuestionAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes") << 1 << true << true;
    QTest::newRow("No") << 2 << true << false;
    QTest::newRow("Cancel") << 3 << false << false;
    QTest::newRow("box closed") << 0 << false << false;
  }
  void saveQuestionAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    open(path("Story.plv"));
    m_window->show();
    handle()->addScene();
    QVERIFY(handle()->isModified());
    const QByteArray before = contents(path("Story.plv"));

    m_boxAnswers = {answer};
    QCOMPARE(m_window->close(), closes);
    QCOMPARE(m_boxTexts.size(), 1);
    QCOMPARE(m_boxTexts[0], saveQuestion);
    QCOMPARE(m_boxButtons[0], QStringList({"Yes", "No", "Cancel"}));
    QCOMPARE(contents(path("Story.plv")) != before, saved);
    QCOMPARE(handle()->isModified(), !saved);
    QCOMPARE(m_window->isVisible(), !closes);
  }

  // Every edit the document stores marks it modified, with an undo step or without one, so that
  // closing the window asks the save question. Before it, the document just opened is not
  // modified, though every layout, the notepad and the exposure sheet have shown it.
  void editsAskToBeSaved_data() {
    QTest::addColumn<QString>("edit");
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
      QTest::newRow(qPrintable(it.key())) << it.key();
  }
  void editsAskToBeSaved() {
    QFETCH(QString, edit);
    open(path("Story.plv"));
    m_window->show();
    showEverything();
    QCoreApplication::processEvents();
    QVERIFY(!handle()->isModified());

    const Edit e = m_edits.value(edit);
    if (e.before) e.before();
    handle()->setModified(false);
    e.edit();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(handle()->isModified());

    m_boxTexts.clear();
    m_boxAnswers = {3}; // Cancel: the window stays
    QVERIFY(!m_window->close());
    QCOMPARE(m_boxTexts, QStringList({saveQuestion}));
  }

  // The same question before New and Open: a cancelled one leaves the storyboard in place.
  void saveQuestionGuardsNewAndOpen_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << "&New...";
    QTest::newRow("open") << "&Load...";
  }
  void saveQuestionGuardsNewAndOpen() {
    QFETCH(QString, command);
    open(path("Story.plv"));
    handle()->addScene();
    Larkmere::StoryBoard *before = currentStoryBoard();
    for (int cancel : {3, 0}) {
      m_boxAnswers = {cancel};
      m_fileCaptions.clear();
      action(command.toLatin1().constData())->trigger();
      QCOMPARE(currentStoryBoard(), before);
      QVERIFY(handle()->isModified());
      QVERIFY(m_fileCaptions.isEmpty()); // no file chooser after a cancel
    }
  }

  // A German user sees the three answers in German: "No" comes from where the translations
  // keep the generic answers.
  void saveQuestionTranslated() {
    GermanAnswers german;
    QCoreApplication::installTranslator(&german);
    handle()->setStoryBoard(new Larkmere::StoryBoard());
    handle()->setModified(true);
    m_boxAnswers = {3};
    QVERIFY(!m_window->saveIfNeeded());
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(m_boxButtons.value(0), QStringList({"Ja", "Nein", "Abbrechen"}));
  }

  // A save that fails keeps the modified flag, says why, and the command that asked for it
  // does not go on.
  void failedSaveStopsTheCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << "&New...";
    QTest::newRow("open") << "&Load...";
    QTest::newRow("quit") << "&Quit";
  }
  void failedSaveStopsTheCommand() {
    QFETCH(QString, command);
    newStoryBoard(true);
    m_window->show();
    Larkmere::StoryBoard *before = currentStoryBoard();
    QVERIFY(handle()->isModified());
    // Yes to the question; the storyboard has no file, so Save As asks for a name in a folder
    // that cannot be made.
    m_boxAnswers = {1, 1};
    m_fileAnswers = {path("Story.plv/New.plv"), path("Story.plv")};
    // Should New go on, its dialog is turned down rather than left waiting.
    bool dialogShown = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
      if (!m_window->getNewStoryBoardPopup()->isVisible()) return;
      dialogShown = true;
      m_window->getNewStoryBoardPopup()->reject();
    });
    guard.start(0);
    action(command.toLatin1().constData())->trigger();
    QVERIFY(!dialogShown);
    QCOMPARE(m_boxTexts.size(), 2);
    QVERIFY2(m_boxTexts[1].startsWith("Cannot write file"), qPrintable(m_boxTexts[1]));
    QCOMPARE(currentStoryBoard(), before);
    QVERIFY(handle()->isModified());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), AppTitle);
    QVERIFY(QFileInfo(path("Story.plv")).isFile());
  }

  // A file that is missing, unreadable or no storyboard is refused with a message, and the
  // storyboard, its file, the title and the recent list stay as they were.
  void failedOpenKeepsTheStoryBoard_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "Missing.plv" << QByteArray() << "Cannot read file";
    QTest::newRow("folder") << "Folder.plv" << QByteArray() << "Cannot read file";
    QTest::newRow("not xml") << "Notes.plv" << QByteArray("just some words\n") << "";
    QTest::newRow("other xml") << "Page.plv" << QByteArray("<?xml version=\"1.0\"?><Layout/>")
                               << "The file is not a valid Plotvane file.";
    QTest::newRow("unknown version")
        << "Future.plv" << QByteArray("<?xml version=\"1.0\"?><Storyboard version=\"9.0\"/>")
        << "The file version 9.0 is not supported.";
    QTest::newRow("cut short")
        << "Cut.plv"
        << contents(QStringLiteral(PLOTVANE_TEST_DATA) + "/documents/Story.plv").left(900) << "";
    // Faults the quick check passes: the storyboard has been started when the reader meets them.
    const QByteArray story = contents(QStringLiteral(PLOTVANE_TEST_DATA) + "/documents/Story.plv");
    QTest::newRow("text holding an element")
        << "Nested.plv"
        << QByteArray(story).replace("<Frames>30</Frames>", "<Frames><b>30</b></Frames>")
        << "Expected character data.";
    QTest::newRow("control character")
        << "Control.plv" << QByteArray(story).replace("Open and save", "Open\x01 and save") << "";
  }
  void failedOpenKeepsTheStoryBoard() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    if (name == "Folder.plv")
      QVERIFY(QDir().mkpath(path(name)));
    else if (!data.isEmpty())
      writeFile(path(name), data);
    open(path("Story.plv"));
    handle()->addScene();
    Larkmere::StoryBoard *before = currentStoryBoard();
    const int scenes = before->getSceneCount();
    const QStringList recent = RecentFiles::read("recentFileList");
    m_boxTexts.clear();

    m_boxAnswers = {2}; // no, do not save
    open(path(name));
    QCOMPARE(m_boxTexts.size(), 2);
    QVERIFY2(m_boxTexts[1].startsWith(message), qPrintable(m_boxTexts[1]));
    // The message names the file, and where the XML reader stopped, the line and column.
    QVERIFY2(m_boxTexts[1].contains(QDir::toNativeSeparators(path(name))),
             qPrintable(m_boxTexts[1]));
    if (!data.isEmpty()) QVERIFY2(m_boxTexts[1].contains(", line "), qPrintable(m_boxTexts[1]));
    QCOMPARE(currentStoryBoard(), before);
    QCOMPARE(before->getSceneCount(), scenes);
    QVERIFY(handle()->isModified());
    QCOMPARE(m_window->getDocumentController()->currentFile(), path("Story.plv"));
    QCOMPARE(m_window->windowTitle(), "Story.plv - " + AppTitle);
    QCOMPARE(RecentFiles::read("recentFileList"), recent);
  }

  // New asks for the settings; a rejected dialog changes nothing, an accepted one starts a
  // storyboard of one scene, one undo step, modified and without a file.
  void newStoryBoard() {
    newStoryBoard(false);
    QVERIFY(!currentStoryBoard());
    QVERIFY(!action("&Save")->isEnabled());

    open(path("Story.plv"));
    newStoryBoard(false);
    QCOMPARE(m_window->windowTitle(), "Story.plv - " + AppTitle);
    QVERIFY(!handle()->isModified());

    newStoryBoard(true, QStringLiteral("Pilot"));
    Larkmere::StoryBoard *sb = currentStoryBoard();
    QCOMPARE(sb->getTitle(), QStringLiteral("Pilot"));
    QCOMPARE(sb->getSceneCount(), 1);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), sb->getPanel(0));
    QCOMPARE(m_window->getUndoStack()->count(), 1);
    QVERIFY(handle()->isModified());
    QCOMPARE(m_window->windowTitle(), AppTitle);
    QVERIFY(m_window->getDocumentController()->currentFile().isEmpty());
    // Undo takes the first scene away again.
    m_window->getUndoStack()->undo();
    QCOMPARE(sb->getSceneCount(), 0);
  }

  // Save on a storyboard without a file asks for one; Save As gives a name without suffix
  // ".plv" and keeps any other; the title and the storyboard's name follow the file.
  void saveAsNames_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("no suffix") << "Pilot"
                               << "Pilot.plv"
                               << "Pilot";
    QTest::newRow("plv") << "Pilot.plv"
                         << "Pilot.plv"
                         << "Pilot";
    QTest::newRow("other suffix") << "Pilot.sb"
                                  << "Pilot.sb"
                                  << "Pilo";
  }
  void saveAsNames() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, baseName);
    newStoryBoard(true);
    m_fileAnswers = {path(answer)};
    QVERIFY(m_window->doSave());
    QCOMPARE(m_fileCaptions.last(), "Save Storyboard | StoryBoard Files (*.plv)");
    QVERIFY(QFile::exists(path(written)));
    QVERIFY(!handle()->isModified());
    QCOMPARE(m_window->windowTitle(), written + " - " + AppTitle);
    QCOMPARE(TApp::instance()->getCurrentDocumentBaseName(), baseName);
    QCOMPARE(TApp::instance()->getStoryBoardPath(), m_dir->path());
    // A cancelled chooser saves nothing.
    handle()->setModified(true);
    QVERIFY(!m_window->doSaveAs());
    QVERIFY(handle()->isModified());
  }

  // Every export dialog offers the saved document's name for what it writes, and "Untitled" for
  // a new document never saved, not the name of the document open before it. The sheets' "Print
  // PDF" offers it in the save dialog its Print button opens.
  void exportDialogsOfferTheDocumentName() {
    const QList<void (MainWindow::*)()> exports{
        &MainWindow::onExportQuicktime,   &MainWindow::onExportFlash,
        &MainWindow::onExportAVI,         &MainWindow::onExportCelAction,
        &MainWindow::onExportFinalCutXML, &MainWindow::onExportSceneToCelvio,
        &MainWindow::exportXSheetPDF};
    QStringList names;
    PrintSeams::setPdfFileDialog(
        [&](QWidget *, const QString &, const QString &start, const QString &) {
          names << QFileInfo(start).completeBaseName();
          return QString();
        });
    const auto restore = qScopeGuard([] { PrintSeams::setPdfFileDialog({}); });
    const auto offered = [&] {
      names.clear();
      for (auto run : exports) {
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
          auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
          if (!dialog) return;
          answer.stop();
          if (auto *frame = qobject_cast<ExportPopupFrame *>(dialog))
            names << frame->nameField()->text();
          else if (auto *pdf = qobject_cast<ExportXSheetPDFPopup *>(dialog))
            pdf->printButton()->click();
          dialog->reject();
        });
        answer.start(10);
        (m_window.get()->*run)();
      }
      return names;
    };
    open(path("Story.plv"));
    QCOMPARE(offered(), QStringList(exports.size(), QStringLiteral("Story")));
    newStoryBoard(true);
    QCOMPARE(offered(), QStringList(exports.size(), QStringLiteral("Untitled")));
  }

  // The user's way to work lost before: in Thumbnails the last of six drawn panels deleted (or
  // a panel's second layer, or in Timeline Preview both clips of a track), Save As
  // into another folder, Undo, the old folder taken away, Save. The storyboard saved, opened
  // again, is what the window showed, and nothing was said on the way.
  void undoAfterSaveAsIsSaved_data() {
    QTest::addColumn<QString>("deleted");
    QTest::newRow("a panel") << "panel";
    QTest::newRow("a layer") << "layer";
    QTest::newRow("two clips") << "clips";
  }
  void undoAfterSaveAsIsSaved() {
    QFETCH(QString, deleted);
    TApp *app = TApp::instance();
    // Clips are drawn, and deleted, where the window shows the timeline.
    if (deleted == "clips") {
      m_window->show();
      QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    Larkmere::StoryBoard *sb = fixture::openStoryBoard(m_window.get(), {{12, 12, 12, 12, 12, 12}});
    for (int p = 0; p < 6; ++p) {
      Sketch *sketch = sb->getPanel(p)->getSketch();
      QImage background = sketch->getLayer(0)->getImage();
      QPainter(&background).fillRect(10 + 20 * p, 10, 15, 30, Qt::darkBlue);
      auto *drawn = new Layer(false);
      QImage image = drawn->getImage();
      QPainter(&image).fillRect(30, 20 + 10 * p, 40, 8, QColor(200, 30 * p, 0));
      sketch->addLayer(drawn);
    }
    AudioStrip *strip = app->getTimeLine()->addAudioStrip(QStringLiteral("Voice"), true, true, 1);
    QVERIFY(strip->insertSoundSequence(0, path("Story/voice.wav"), 0, 0));
    QVERIFY(strip->insertSoundSequence(30, path("Story/voice.wav"), 2, 1));
    QVERIFY(QDir().mkpath(path("A")) && QDir().mkpath(path("B")));
    m_fileAnswers = {path("A/Story.plv")};
    action("Save &As...")->trigger();
    // As saved: the drawn layers cropped to their pixels.
    const QList<QImage> pixels = fixture::panelPixels(sb);
    open(path("A/Story.plv"));
    QCOMPARE(m_boxTexts, QStringList());
    sb = handle()->getStoryBoard();
    const auto everything = [](Larkmere::StoryBoard *b) {
      return fixture::dump(b) + fixture::dumpSounds(b);
    };
    const QStringList shown = everything(sb);

    // Thumbnails show the pictures without reading them into the layers.
    if (deleted == "panel") {
      action("&Thumbnails")->trigger();
      fixture::selectPanels("5");
    } else if (deleted == "layer") {
      action("&Thumbnails")->trigger();
      app->getPanelHandle()->setPanel(sb->getPanel(1));
      LayerSelection *layers = app->getLayerSelection();
      app->getSelectionHandle()->setSelection(layers);
      layers->setSketch(sb->getPanel(1)->getSketch());
      layers->selectAt({1}, true);
      // Through the selection itself: the layout shows no layer tabs, and its Delete leaves
      // layers it does not show alone.
      action("&Delete")->trigger();
      QVERIFY(everything(sb) == shown);
      layers->doDelete();
    } else {
      action("&Timeline Preview")->trigger();
      SoundSelection *sounds = app->getTimeLine()->getSoundSelection();
      sounds->selectAt({{0, 0}, {0, 1}}, true);
      app->getSelectionHandle()->setSelection(sounds);
    }
    action("&Delete")->trigger();
    QVERIFY(everything(sb) != shown);
    m_fileAnswers = {path("B/New.plv")};
    action("Save &As...")->trigger();
    QVERIFY(QFileInfo(path("B/New.plv")).isFile());
    action("&Undo")->trigger();
    QCOMPARE(everything(sb), shown);
    QVERIFY(QDir(path("A")).removeRecursively());
    action("&Save")->trigger();
    QCOMPARE(m_boxTexts, QStringList());
    QVERIFY(!handle()->isModified());

    open(path("B/New.plv"));
    QCOMPARE(m_boxTexts, QStringList());
    QCOMPARE(everything(handle()->getStoryBoard()), shown);
    QCOMPARE(fixture::panelPixels(handle()->getStoryBoard()), pixels);
  }

  // The recent list: newest first, no duplicates, at most five; only files that still exist
  // are offered, and one of them opens from the menu.
  void recentFiles() {
    QStringList names;
    for (const char *n : {"A", "B", "C", "D", "E", "F"}) {
      names << QString::fromLatin1(n) + ".plv";
      writeFile(path(names.last()), emptyDocument);
    }
    open(path("A.plv"));
    open(path("B.plv"));
    open(path("C.plv"));
    QCOMPARE(visibleRecent(), QStringList({"&1 C.plv", "&2 B.plv", "&3 A.plv"}));
    open(path("A.plv"));
    QCOMPARE(visibleRecent(), QStringList({"&1 A.plv", "&2 C.plv", "&3 B.plv"}));
    for (const QString &n : {"D.plv", "E.plv", "F.plv"})
      open(path(n));
    QCOMPARE(
        RecentFiles::read("recentFileList"),
        QStringList({path("F.plv"), path("E.plv"), path("D.plv"), path("A.plv"), path("C.plv")}));

    QFile::remove(path("E.plv"));
    emit m_window->getRecentFilesMenu()->aboutToShow();
    QCOMPARE(visibleRecent(), QStringList({"&1 F.plv", "&2 D.plv", "&3 A.plv", "&4 C.plv"}));
    // The list keeps the file for when it comes back.
    QCOMPARE(RecentFiles::read("recentFileList").size(), 5);

    QAction *third = m_window->getRecentFilesMenu()->actions().at(2);
    third->trigger();
    QCOMPARE(m_window->getDocumentController()->currentFile(), path("A.plv"));
    QCOMPARE(RecentFiles::read("recentFileList").first(), path("A.plv"));
    QCOMPARE(m_fileCaptions.first(), "Load Storyboard | StoryBoard Files (*.plv)");
  }

  // The note travels with the document as HTML: formatting typed in the notepad comes back
  // after saving and opening again; a notepad never opened stores no note, an opened one its
  // placeholder.
  void notePadRoundTrip() {
    newStoryBoard(true);
    m_fileAnswers = {path("Plain.plv")};
    QVERIFY(m_window->doSave());
    QVERIFY(!m_window->getDockNote());
    QVERIFY(contents(path("Plain.plv")).contains("<text></text>") ||
            contents(path("Plain.plv")).contains("<text/>"));

    action("&Notepad")->trigger();
    DockNote *note = m_window->getDockNote();
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->editor()->toPlainText(), QStringLiteral("Put the notes here..."));
    QVERIFY(m_window->doSave());
    QVERIFY(contents(path("Plain.plv")).contains("Put the notes here..."));

    handle()->setModified(false);
    note->editor()->setHtml(QStringLiteral("<p>Storm at <b>dawn</b></p>"));
    QVERIFY(handle()->isModified()); // typing is work to save
    QVERIFY(m_window->doSave());

    newStoryBoard(true);
    QCOMPARE(note->editor()->toPlainText(), QStringLiteral("Put the notes here..."));
    handle()->setModified(false);
    open(path("Plain.plv"));
    QCOMPARE(note->editor()->toPlainText(), QStringLiteral("Storm at dawn"));
    QVERIFY(note->getNote().contains("font-weight:700"));
    QCOMPARE(m_window->getDockNoteText(), currentStoryBoard()->getNotes());
    QVERIFY(!handle()->isModified());

    // A document with a note makes the notepad, hidden, in a window that had none.
    m_window.reset();
    handle()->setStoryBoard(nullptr);
    m_window = std::make_unique<MainWindow>();
    open(path("Story.plv"));
    QVERIFY(m_window->getDockNote() && !m_window->getDockNote()->isVisible());
    QCOMPARE(m_window->getDockNote()->editor()->toPlainText(), QStringLiteral("Rain all day"));
    QCOMPARE(m_window->getDockNoteText(), QStringLiteral("<p>Rain <b>all day</b></p>"));
  }

  // The notepad is the caption editor: its formatting reaches the note, and while it has the
  // focus the menu bar is off so that its shortcuts do not take the keys typed.
  void notePadIsTheCaptionEditor() {
    newStoryBoard(true);
    action("&Notepad")->trigger();
    auto *editor = qobject_cast<LkTextEdit *>(m_window->getDockNote()->editor());
    QVERIFY(editor);
    editor->setPlainText(QStringLiteral("Dawn"));
    editor->selectAll();
    editor->boldAction()->trigger();
    QVERIFY(m_window->getDockNoteText().contains("font-weight:700"));
    QCOMPARE(currentStoryBoard()->getNotes(), m_window->getDockNoteText());
    // The notepad floats in a window of its own.
    m_window->show();
    QWidget *notepad = editor->window();
    notepad->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(notepad));
    editor->setFocus();
    QVERIFY(editor->hasFocus());
    QVERIFY(!m_window->menuBar()->isEnabled());
    editor->clearFocus();
    QVERIFY(m_window->menuBar()->isEnabled());
  }
};

PLOTVANE_TEST_MAIN(TestDocumentCommands)
#include "test_documentcommands.moc"
