#include "testmain.h"

#include "../app/settingsfixture.h"
#include "../mainwindow/windowfixture.h"

#include "app/clipboard.h"
#include "app/colorhandle.h"
#include "app/editingwindowhandle.h"
#include "app/intlineedit.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/panelcmd.h"
#include "commands/vectorobjectselection.h"
#include "mainwindow/documentcontroller.h"
#include "model/dialogue.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "tools/colorchooser.h"
#include "xsheet/importdialoguepopup.h"
#include "xsheet/thumbnailspopup.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include "filedialogs.h"
#include "msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <deque>
#include <memory>
#include <optional>

namespace {
TApp *app() { return TApp::instance(); }
ToolHandle *tools() { return app()->getToolHandle(); }
XSheetPageHandle *pages() { return app()->getXSheetPageHandle(); }
ColorHandle *colors() { return app()->getColorHandle(); }
StoryBoardHandle *handle() { return app()->getStoryBoardHandle(); }

// Draws a dot on a page's drawing, as a stroke would.
void drawOn(XSheetPage *page) {
  if (!page->hasSketchLayer()) page->createXSheetLayer();
  QImage image = page->getSketch()->getCurrentLayer()->getImage();
  QPainter(&image).fillRect(10, 10, 4, 4, Qt::black);
}

// Answers the next modal dialog from its own event loop.
void answerLater(std::function<void()> answer) { QTimer::singleShot(0, std::move(answer)); }

// The rows of the first dialogue column a saved document holds, "frame:phoneme:comment" each,
// read with an XML reader.
QStringList savedDialogueRows(const QString &path) {
  QStringList rows;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {"cannot read " + path};
  QXmlStreamReader xml(&file);
  bool first = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QLatin1String("Dialogue")) first = a.value("index") == QLatin1String("0");
    if (xml.name() == QLatin1String("Row") && first)
      rows << QStringList{a.value("Frame").toString(), a.value("Phoneme").toString(),
                          a.value("Comment").toString()}
                  .join(':');
  }
  if (xml.hasError()) rows << xml.errorString();
  return rows;
}

// A second reader's view of one attribute: xmllint's XPath.
QString xpath(const QString &path, const QString &expression) {
  QProcess p;
  p.start("xmllint", {"--xpath", "string(" + expression + ")", path});
  if (!p.waitForFinished(60000)) return "xmllint did not run";
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
} // namespace

// The exposure-sheet window as the main window builds it: navigation over 250 + 40 frames, the
// hand-over of tool, colour and undo stack, a storyboard replaced under its history, the
// modified flag and the clipboard.
class TestXSheetWindow : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_main;
  Larkmere::StoryBoard *m_sb = nullptr;
  QStringList m_questions;
  std::deque<int> m_answers;
  QString m_fileAnswer;

  XSheetWindow *win() const { return m_main->getXSheetWindow(); }
  QAction *action(const char *text) const { return win()->getAction(QString::fromLatin1(text)); }
  void showWindow() {
    m_main->getAction("&Exposure Sheet Editor")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
  }
  void goToPage(int index) {
    win()->pageField()->setText(QString::number(index + 1));
    win()->onPageLineEditEditingFinished();
    QCOMPARE(win()->getPageIndex(), index);
  }
  XSheetPage *page(int scene, int number) const {
    return m_sb->getScene(scene)->getXSheetPage(number - 1);
  }
  // The window shows a page of a scene of the storyboard; its fields, counts and sheet say which.
  void showsAnExistingScene() {
    XSheetPage *shown = win()->getViewer()->getXSheetPage();
    QVERIFY(shown);
    QCOMPARE(pages()->getPage(), shown);
    Larkmere::Scene *scene = shown->getScene();
    const int index = m_sb->getSceneIndex(scene);
    QVERIFY2(index >= 0, "the scene shown is no longer in the storyboard");
    const int pageIndex = m_sb->getXSheetPageIndex(scene, 100) + scene->getXSheetPageIndex(shown);
    QCOMPARE(win()->sceneField()->text(), QString::number(index + 1));
    QCOMPARE(win()->sceneCountLabel()->text(), QString::number(m_sb->getSceneCount()));
    QCOMPARE(win()->pageField()->text(), QString::number(pageIndex + 1));
    QCOMPARE(win()->pageCountLabel()->text(), QString::number(m_sb->getXSheetPageCount(100)));
    QCOMPARE(win()->getViewer()->pageState().sceneNumberText, QString::number(index + 1));
  }
  // The main window is the one the user works in: its stack takes the commands.
  void workInTheMainWindow() {
    app()->getEditingWindowHandle()->activateWindow(EditingWindowHandle::MainEditingWindow);
    QCOMPARE(app()->undoStack(), m_main->getUndoStack());
  }
  void deleteScene(int index) {
    QStringList panels;
    Larkmere::Scene *scene = m_sb->getScene(index);
    for (int i = 0; i < scene->getPanelCount(); ++i)
      panels << QString::number(scene->getPanel(i)->getGlobalIndex());
    fixture::selectPanels(panels.join(','));
    m_main->getAction("&Delete")->trigger();
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_questions.clear();
    m_answers.clear();
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_questions << text;
      if (m_answers.empty()) return 1;
      const int a = m_answers.front();
      m_answers.pop_front();
      return a;
    });
    FileDialogs::setHandler([this](FileDialogs::Kind, const QString &, const QString &,
                                   const QString &) { return m_fileAnswer; });
    m_main = std::make_unique<MainWindow>();
    m_sb = fixture::openStoryBoard(m_main.get(), {{100, 150}, {40}});
    while (m_sb->getDialogueCount() < 3)
      m_sb->addDialogue(new Dialogue());
    m_main->show();
    tools()->setTool(QStringLiteral("AirBrush"));
    handle()->setModified(false);
  }
  void cleanup() {
    if (win()->isVisible()) win()->close();
    fixture::closeWindow(m_main);
    handle()->setModified(false);
    setMsgBoxHandler({});
    FileDialogs::setHandler({});
  }

  // The window's actions, menus and tool bars as the Part lists them, no key taken twice.
  void actionsMenusAndKeys() {
    QCOMPARE(win()->windowTitle(), QString("Plotvane - Exposure Sheet Editor"));
    QCOMPARE(win()->getViewer()->objectName(), QString("viewFrame"));
    QMap<QString, QStringList> byKey;
    for (QAction *a : win()->findChildren<QAction *>())
      for (const QKeySequence &k : a->shortcuts())
        byKey[k.toString(QKeySequence::PortableText)] << a->text();
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(it.key() + ": " + it.value().join(", ")));
    QCOMPARE(action("&Print to PDF...")->shortcut(), QKeySequence("Ctrl+Alt+P"));
    QCOMPARE(action("Thumbnails (L)")->shortcut(), QKeySequence("L"));
    QCOMPARE(action("Preset 4")->shortcut(), QKeySequence("Ctrl+8"));
    QVERIFY(action("Pencil (P)")->isChecked());
    for (const char *tool : {"Paintbrush (B)", "Pencil (P)", "Eraser (E)", "Selection (S)",
                             "Thumbnails (L)", "Type (T)", "Hand (H)", "Zoom (Z)"})
      QVERIFY2(!action(tool)->icon().pixmap(30, 30).isNull(), tool);
    QStringList menus;
    for (QAction *title : win()->menuBar()->actions()) {
      QStringList entries;
      for (QAction *a : title->menu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
      menus << title->text() + ": " + entries.join('|');
    }
    QCOMPARE(menus, (QStringList{"&File: &Print to PDF...|-|Import &Magpie File...|-|&Close",
                                 "&Edit: &Undo|&Redo|-|&Cut|&Copy|&Paste|&Delete|-|&Clear "
                                 "Sketch|&Generate Thumbnails..."}));
  }

  void countsAndNavigation_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("switches");
    QTest::newRow("next page crosses to scene 2") << 2 << "Next Page" << 3 << 2 << 1;
    QTest::newRow("next page on the last page") << 3 << "Next Page" << 3 << 2 << 0;
    QTest::newRow("previous page on the first page") << 0 << "Previous Page" << 0 << 1 << 0;
    QTest::newRow("previous page back to scene 1") << 3 << "Previous Page" << 2 << 1 << 1;
    QTest::newRow("next scene from page 2") << 1 << "Next Scene" << 3 << 2 << 1;
    QTest::newRow("next scene on the last scene") << 3 << "Next Scene" << 3 << 2 << 0;
    QTest::newRow("previous scene to its first page") << 3 << "Previous Scene" << 0 << 1 << 1;
    QTest::newRow("previous scene on scene 1") << 2 << "Previous Scene" << 2 << 1 << 0;
    QTest::newRow("page field") << 0 << "page 3" << 2 << 1 << 1;
    QTest::newRow("page field past the end") << 1 << "page 9" << 1 << 1 << 0;
    QTest::newRow("scene field") << 0 << "scene 2" << 3 << 2 << 1;
    QTest::newRow("scene field 0") << 3 << "scene 0" << 3 << 2 << 0;
  }
  void countsAndNavigation() {
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(int, page);
    QFETCH(int, scene);
    QFETCH(int, switches);
    showWindow();
    QCOMPARE(win()->pageCountLabel()->text(), QString("4"));
    QCOMPARE(win()->sceneCountLabel()->text(), QString("2"));
    goToPage(start);
    QSignalSpy switched(pages(), &XSheetPageHandle::pageSwitched);
    if (command.startsWith("page ")) {
      win()->pageField()->setText(command.mid(5));
      win()->onPageLineEditEditingFinished();
    } else if (command.startsWith("scene ")) {
      win()->sceneField()->setText(command.mid(6));
      win()->onSceneLineEditEditingFinished();
    } else {
      action(command.toLatin1())->trigger();
    }
    QCOMPARE(win()->getPageIndex(), page);
    QCOMPARE(win()->pageField()->text(), QString::number(page + 1));
    QCOMPARE(win()->sceneField()->text(), QString::number(scene));
    QCOMPARE(int(switched.count()), switches);
    QCOMPARE(win()->getViewer()->getXSheetPage(), pages()->getPage());
    QCOMPARE(m_sb->getSceneIndex(pages()->getPage()->getScene()), scene - 1);
  }

  // Panels added while the window is open: the page is made when it is reached.
  void aGrownSceneGetsItsPageOnTheWay() {
    showWindow();
    goToPage(3);
    (new Larkmere::Panel(m_sb->getScene(1), true))->setTime(100);
    m_sb->update();
    action("Next Page")->trigger();
    QCOMPARE(win()->getPageIndex(), 4);
    QCOMPARE(m_sb->getScene(1)->getXSheetPageCount(), 2);
    XSheetPage *made = page(1, 2);
    QCOMPARE(pages()->getPage(), made);
    QCOMPARE(made->getSketch()->getCurrentImage().size(), QSize(365, 1300));
    QCOMPARE(win()->pageCountLabel()->text(), QString("5"));
  }

  // Scenes 1 to 3 of 250, 40 and 30 frames: scenes deleted, added or moved in the main window,
  // with the sheet shown or closed, and undone and redone: the sheet stays on a scene of the
  // storyboard (the one it showed, or the nearest one when that went), with true counts. The
  // main window's Undo gives the shown sheet back the scene the step moved it off, and its Redo
  // moves it off again; a sheet closed during the step stays where it opened.
  void followsTheScenes_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("shownScene");
    QTest::addColumn<int>("shownNumber");
    QTest::newRow("last scene deleted") << 3 << "delete 3" << false << 2 << 2;
    QTest::newRow("last scene deleted, sheet closed") << 3 << "delete 3" << true << 2 << 2;
    QTest::newRow("first scene deleted") << 1 << "delete 1" << false << 2 << 1;
    QTest::newRow("scene deleted before it") << 3 << "delete 1" << false << 3 << 2;
    QTest::newRow("scene added before it") << 2 << "add" << false << 2 << 3;
    // A new scene in front holds the panel; the emptied scene goes.
    QTest::newRow("its panel dragged to the front") << 3 << "move" << false << 2 << 3;
  }
  void followsTheScenes() {
    QFETCH(int, from);
    QFETCH(QString, edit);
    QFETCH(bool, closed);
    QFETCH(int, shownScene);
    QFETCH(int, shownNumber);
    fixture::addScene(m_sb, {30});
    m_sb->updateXSheetPages(100);
    Larkmere::Scene *expected = m_sb->getScene(shownScene - 1);
    showWindow();
    win()->sceneField()->setText(QString::number(from));
    win()->onSceneLineEditEditingFinished();
    QCOMPARE(win()->getSceneIndex(), from - 1);
    Larkmere::Scene *original = m_sb->getScene(from - 1);
    if (closed) win()->close();
    workInTheMainWindow();
    if (edit.startsWith("delete")) {
      deleteScene(edit.mid(7).toInt() - 1);
    } else if (edit == "add") {
      app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
      m_main->getAction("&Add Scene")->trigger();
    } else {
      PanelCmd::movePanels(std::set<int>{3}, 0);
    }
    QCOMPARE(m_main->getUndoStack()->count(), 1);
    if (closed) showWindow();
    showsAnExistingScene();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(win()->getViewer()->getXSheetPage()->getScene(), expected);
    QCOMPARE(m_sb->getSceneIndex(expected), shownNumber - 1);
    workInTheMainWindow();
    m_main->getUndoStack()->undo();
    showsAnExistingScene();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(win()->getViewer()->getXSheetPage()->getScene(), closed ? expected : original);
    m_main->getUndoStack()->redo();
    showsAnExistingScene();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(win()->getViewer()->getXSheetPage()->getScene(), expected);
  }

  // The sheet on scene 3, scene 3 deleted: a lip-sync import lands in scene 2, where the sheet
  // now stands, and the saved document holds its rows.
  void lipSyncImportAfterTheSceneWent() {
    fixture::addScene(m_sb, {30});
    m_sb->updateXSheetPages(100);
    showWindow();
    win()->sceneField()->setText("3");
    win()->onSceneLineEditEditingFinished();
    workInTheMainWindow();
    deleteScene(2);
    m_fileAnswer = QStringLiteral(PLOTVANE_TEST_DATA "/lipsync.mpx");
    int frames = 0;
    answerLater([&] {
      ImportDialoguePopup *popup = win()->getImportDialoguePopup();
      frames = popup->fromFrameEdit()->validator->top();
      popup->fromFrameEdit()->setText("2");
      popup->onImportClicked();
      // An import refused leaves the dialog open.
      if (popup->isVisible()) popup->reject();
    });
    action("Import &Magpie File...")->trigger();
    QTemporaryDir dir;
    const QString path = dir.filePath("Moved.plv");
    QVERIFY(m_main->getDocumentController()->saveFile(path));
    // Scene 2 starts at frame 250: its rows are 251 to 290, the lines from its second frame on
    // (the line cut short after its phoneme is left out).
    QCOMPARE(savedDialogueRows(path),
             (QStringList{"252:MBP:hello", "253:AI:", "254::there", "255:E:you", "256:U:end"}));
    QCOMPARE(xpath(path, "//Dialogue[@index='0']/Row[@Frame='256']/@Phoneme"), QString("U"));
    QCOMPARE(frames, 40);
  }

  // A scene cut short: pages past its end that hold work go only when the user says so.
  void shortenedSceneAsksBeforeDropping_data() {
    QTest::addColumn<bool>("work");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<int>("questions");
    QTest::newRow("blank pages go unasked") << false << 0 << 2 << 0;
    QTest::newRow("drawing kept") << true << 2 << 3 << 1;
    QTest::newRow("drawing removed when agreed") << true << 1 << 2 << 1;
  }
  void shortenedSceneAsksBeforeDropping() {
    QFETCH(bool, work);
    QFETCH(int, answer);
    QFETCH(int, pagesLeft);
    QFETCH(int, questions);
    m_sb->updateXSheetPages(100);
    if (work) drawOn(page(0, 3));
    m_sb->getScene(0)->getPanel(1)->setTime(50); // 150 frames: two pages
    m_sb->update();
    m_answers.push_back(answer);
    showWindow();
    QCOMPARE(m_questions.size(), questions);
    if (questions) QVERIFY2(m_questions[0].contains("Scene 1, page 3"), qPrintable(m_questions[0]));
    QCOMPARE(m_sb->getScene(0)->getXSheetPageCount(), pagesLeft);
    QCOMPARE(win()->pageCountLabel()->text(), QString("3"));
  }

  // Tool, colour and stack go to the window while it is shown, also across minimising, and come
  // back when it closes or is hidden; the window keeps its own tool for the next showing.
  void handOverRoundTrip_data() {
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("closeIt");
    QTest::newRow("close") << false << true;
    QTest::newRow("minimise, restore, close") << true << true;
    QTest::newRow("hidden without close") << false << false;
  }
  void handOverRoundTrip() {
    QFETCH(bool, minimise);
    QFETCH(bool, closeIt);
    colors()->setSwatchColor(ColorHandle::MainPalette, 0, Qt::red);
    colors()->setSwatchColor(ColorHandle::XSheetPalette, 0, Qt::blue);
    colors()->setActivePalette(ColorHandle::MainPalette);
    TTool *mainTool = tools()->getTool();
    QVERIFY(mainTool);
    showWindow();
    QCOMPARE(app()->undoStack(), win()->getUndoStack());
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::blue));
    QCOMPARE(tools()->getTool(), tools()->getTool(QStringLiteral("Pencil")));
    QVERIFY(action("Pencil (P)")->isChecked());
    action("Eraser (E)")->trigger();
    QCOMPARE(tools()->getTool(), tools()->getTool(QStringLiteral("Eraser")));
    if (minimise) {
      win()->showMinimized();
      QTest::qWait(50);
      win()->showNormal();
      QVERIFY(QTest::qWaitForWindowExposed(win()));
      QCOMPARE(app()->undoStack(), win()->getUndoStack());
      QCOMPARE(tools()->getTool(), tools()->getTool(QStringLiteral("Eraser")));
      QCOMPARE(app()->getCurrentColor(), QColor(Qt::blue));
    }
    // The window follows tool switches while it has the tools; its Selection tool is its own.
    tools()->setTool(QStringLiteral("XSheetSelection"));
    QVERIFY(action("Selection (S)")->isChecked());
    closeIt ? (void)win()->close() : win()->hide();
    QCOMPARE(tools()->getTool(), mainTool);
    QCOMPARE(app()->undoStack(), m_main->getUndoStack());
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::red));
    QVERIFY(action("Selection (S)")->isChecked());
    tools()->setTool(QStringLiteral("Eraser"));
    QVERIFY2(action("Selection (S)")->isChecked(), "a hidden window follows no switch");
    tools()->setTool(QStringLiteral("AirBrush"));
    showWindow();
    QCOMPARE(tools()->getTool(), tools()->getTool(QStringLiteral("XSheetSelection")));
  }

  void colorPresetOnlyForPaintingTools_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("selected");
    QTest::newRow("pencil") << "Pencil" << 1;
    QTest::newRow("hand") << "Pan" << 0;
  }
  void colorPresetOnlyForPaintingTools() {
    QFETCH(QString, tool);
    QFETCH(int, selected);
    colors()->setSelectedIndex(ColorHandle::XSheetPalette, 0);
    colors()->setSwatchColor(ColorHandle::XSheetPalette, 1, Qt::green);
    showWindow();
    tools()->setTool(tool);
    action("Color Preset 2")->trigger();
    QCOMPARE(colors()->getSelectedIndex(ColorHandle::XSheetPalette), selected);
    if (selected == 1) QCOMPARE(app()->getCurrentColor(), QColor(Qt::green));
  }

  // New or Open while the window shows a page with history: no undo or repaint reaches the old
  // storyboard's pages (run under AddressSanitizer).
  void replacedStoryBoardLeavesNoHistory_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("new") << false;
    QTest::newRow("open") << true;
  }
  void replacedStoryBoardLeavesNoHistory() {
    QFETCH(bool, open);
    showWindow();
    drawOn(pages()->getPage());
    action("&Clear Sketch")->trigger();
    goToPage(2);
    action("&Clear Sketch")->trigger();
    QCOMPARE(win()->getUndoStack()->count(), 2);
    if (open) {
      QTemporaryDir dir;
      const QString from = QStringLiteral(PLOTVANE_TEST_DATA) + "/documents/";
      QVERIFY(QDir().mkpath(dir.filePath("Story")));
      for (const char *name : {"Story.plv", "Story/Story_1_1_1.png", "Story/voice.wav"})
        QVERIFY(QFile::copy(from + name, dir.filePath(QString::fromLatin1(name))));
      QVERIFY(m_main->getDocumentController()->loadFile(dir.filePath("Story.plv")));
    } else {
      m_main->getDocumentController()->resetStoryBoard();
    }
    m_sb = handle()->getStoryBoard();
    QCOMPARE(win()->getUndoStack()->count(), 0);
    QVERIFY(!action("&Undo")->isEnabled());
    action("&Undo")->trigger();
    win()->getUndoStack()->undo();
    XSheetPage *shown = win()->getViewer()->getXSheetPage();
    QVERIFY(!shown || m_sb->containsSketch(shown->getSketch()));
    QCOMPARE(win()->getPageIndex(), 0);
    win()->getViewer()->grab();
    action("Next Page")->trigger();
    win()->getViewer()->grab();
  }

  // Every change made in the window makes closing ask to save.
  void editsMarkTheStoryBoardModified_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("clear sketch") << "clear";
    QTest::newRow("undo") << "undo";
    QTest::newRow("generate thumbnails") << "thumbnails";
    QTest::newRow("lip-sync import") << "lipsync";
  }
  void editsMarkTheStoryBoardModified() {
    QFETCH(QString, edit);
    showWindow();
    if (edit == "undo") {
      action("&Clear Sketch")->trigger();
      handle()->setModified(false);
      action("&Undo")->trigger();
    } else if (edit == "clear") {
      action("&Clear Sketch")->trigger();
    } else if (edit == "thumbnails") {
      answerLater([this] { win()->getThumbnailsPopup()->onGenerateClicked(); });
      action("&Generate Thumbnails...")->trigger();
      QVERIFY(page(0, 1)->getVectorObjectCount() > 0);
    } else {
      m_fileAnswer = QStringLiteral(PLOTVANE_TEST_DATA "/lipsync.mpx");
      answerLater([this] { win()->getImportDialoguePopup()->onImportClicked(); });
      action("Import &Magpie File...")->trigger();
      QCOMPARE(m_sb->getDialogue(0)->getElement(1).phoneme, QString("MBP"));
    }
    QVERIFY(handle()->isModified());
  }

  // Undo and Redo name the step they would take back or make again after their prefix, as the
  // main window's do, are enabled only then, and answer Ctrl+Z and Ctrl+Y.
  void undoAndRedoNameTheStep_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("clear sketch") << "Clear Sketch";
    QTest::newRow("pencil stroke") << "Pencil";
  }
  void undoAndRedoNameTheStep() {
    QFETCH(QString, step);
    showWindow();
    win()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win()));
    QWindow *w = win()->windowHandle();
    if (step == "Pencil") {
      action("Pencil (P)")->trigger();
      const XSheetViewer *viewer = win()->getViewer();
      const auto at = [&](int x, int y) {
        return viewer->viewport()->mapTo(win(), viewer->imageToWin(QPoint(x, y)));
      };
      QTest::mousePress(w, Qt::LeftButton, {}, at(100, 100));
      QTest::mouseMove(w, at(130, 110));
      QTest::mouseRelease(w, Qt::LeftButton, {}, at(130, 110));
    } else {
      action("&Clear Sketch")->trigger();
    }
    QCOMPARE(win()->getUndoStack()->count(), 1);
    // Each action's text, marked when it is disabled.
    const auto shown = [this] {
      QStringList out;
      for (const char *text : {"&Undo", "&Redo"})
        out << action(text)->text() + (action(text)->isEnabled() ? "" : " (off)");
      return out;
    };
    QCOMPARE(shown(), (QStringList{"&Undo " + step, "&Redo (off)"}));
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(win()->getUndoStack()->index(), 0);
    QCOMPARE(shown(), (QStringList{"&Undo (off)", "&Redo " + step}));
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(win()->getUndoStack()->index(), 1);
    QCOMPARE(shown(), (QStringList{"&Undo " + step, "&Redo (off)"}));
  }

  // A lip-sync file that cannot be read, or holds no line to import, is told and changes
  // nothing; no dialog opens.
  void lipSyncFileWithNothingToImport_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("told");       // %1: the file
    QTest::newRow("unreadable") << QByteArray() << "Cannot read file %1:\n";
    QTest::newRow("no lines") << QByteArray("Celvio\nno lines here\n1|A\n")
                              << "The file %1 holds no lip-sync lines.";
  }
  void lipSyncFileWithNothingToImport() {
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    showWindow();
    m_sb->getDialogue(0)->addElement(3, "AH", "x");
    QTemporaryDir dir;
    const QString file = dir.filePath("lines.mpx");
    if (!content.isEmpty()) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    m_fileAnswer = dir.filePath("lines"); // ".mpx" is added
    // Answered inside the dialog if it opens, else right after: never in a later test.
    auto opened = std::make_shared<std::optional<bool>>();
    answerLater([this, opened] {
      ImportDialoguePopup *popup = win()->getImportDialoguePopup();
      *opened = popup->isVisible();
      if (popup->isVisible()) popup->reject();
    });
    action("Import &Magpie File...")->trigger();
    while (!opened->has_value())
      QCoreApplication::processEvents();
    QVERIFY(!**opened);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions[0].startsWith(told.arg(file)), qPrintable(m_questions[0]));
    QCOMPARE(m_sb->getDialogue(0)->getElement(3).phoneme, QString("AH"));
    QCOMPARE(app()->getLastMagpieImportFolder(), dir.path());
    QVERIFY(!handle()->isModified());
  }

  // A panel selection left current by the main window is out of the window's reach; the
  // page's own thumbnail selection is not.
  void clipboardActsOnThePageOnly() {
    fixture::selectPanels("0,1");
    Clipboard::instance()->setData(nullptr, std::string(), false);
    showWindow();
    const int panels = m_sb->getPanelCount();
    for (const char *text : {"&Copy", "&Cut", "&Delete", "&Paste"})
      action(text)->trigger();
    QCOMPARE(m_sb->getPanelCount(), panels);
    QVERIFY(!Clipboard::instance()->getData());
    QCOMPARE(win()->getUndoStack()->count(), 0);
    QCOMPARE(m_main->getUndoStack()->count(), 0);

    XSheetPage *shown = pages()->getPage();
    shown->generateThumbnails();
    const int thumbs = shown->getVectorObjectCount();
    QVERIFY(thumbs > 0);
    // Made current once it holds the page's thumbnail, as the tools do: it is the sheet's then.
    VectorObjectSelection selection;
    selection.selectObject(0, shown->getSketch(), true);
    selection.makeCurrent();
    QCOMPARE(win()->pageSelection(), &selection);
    action("&Delete")->trigger();
    QCOMPARE(shown->getVectorObjectCount(), thumbs - 1);
    QCOMPARE(win()->getUndoStack()->count(), 1);
    app()->getSelectionHandle()->setSelection(nullptr);
  }
};

PLOTVANE_TEST_MAIN(TestXSheetWindow)
#include "test_xsheetwindow.moc"
