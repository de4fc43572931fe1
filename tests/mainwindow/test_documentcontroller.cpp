#include "testmain.h"

#include "progressprobe.h"
#include "soundfixture.h"
#include "storyboardfixture.h"

#include "../app/settingsfixture.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "document/fileops.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "model/audiotrack.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

using fixture::MessageLog;

namespace {
// Copies the fixture documents with their folder into dir.
void copyFixtures(const QString &dir) {
  const QString from = QStringLiteral(PLOTVANE_TEST_DATA) + "/documents";
  QDir().mkpath(dir + "/Story");
  for (const char *name : {"Story.plv", "Other.plv", "Story/Story_1_1_1.png", "Story/voice.wav"})
    QVERIFY(QFile::copy(from + "/" + name, dir + "/" + QString::fromUtf8(name)));
}

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The visible attribute of each AnimationStrip of the document, as xmllint reads it; empty
// without the tool.
QString stripsOf(const QString &path) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (tool.isEmpty()) return QString();
  QProcess p;
  p.start(tool, {"--xpath", "//AnimationStrip/@visible", path});
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A panel whose sketch has n layers moving from one place to another over the background.
void addAnimatedPanel(Larkmere::StoryBoard *sb, int n) {
  Larkmere::Panel *panel = fixture::addScene(sb, {12})->getPanel(0);
  for (int i = 0; i < n; ++i) {
    auto *layer = new Layer(false);
    Placement end;
    end.pos = QPointF(10 * (i + 1), 5);
    end.updateMatrix();
    layer->setPlacement(end, Layer::EndMatrix);
    panel->getSketch()->addLayer(layer);
  }
  sb->update();
}
} // namespace

// Opening and saving documents from the window's side: what a load announces, what a failed one
// leaves, and that a document opened and saved gives back what it held, whatever windows exist.
class TestDocumentController : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  QUndoStack m_stack;

private Q_SLOTS:
  void init() {
    TApp::instance()->setUndoStack(&m_stack);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
  }
  void cleanup() {
    m_stack.clear();
    TApp::instance()->setUndoStack(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Every element comes back byte for byte; audio tracks and notes no longer depend on a window.
  void openThenSaveKeepsTheDocument_data() {
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<bool>("withTimeLine");
    QTest::newRow("window and timeline") << true << true;
    QTest::newRow("window only") << true << false;
    QTest::newRow("timeline only") << false << true;
    QTest::newRow("neither") << false << false;
  }
  void openThenSaveKeepsTheDocument() {
    QFETCH(bool, withWindow);
    QFETCH(bool, withTimeLine);
    QTemporaryDir dir;
    copyFixtures(dir.path());
    const QString path = dir.filePath("Story.plv");
    const QByteArray original = contents(path);

    std::unique_ptr<MainWindow> window(withWindow ? new MainWindow() : nullptr);
    std::unique_ptr<TimeLine> timeLine(withTimeLine ? new TimeLine() : nullptr);
    TApp::instance()->setTimeLine(timeLine.get());
    DocumentController controller;
    MessageLog log;
    QVERIFY(controller.loadFile(path));
    QVERIFY(log.messages.empty());
    Larkmere::StoryBoard *sb = currentStoryBoard();
    QCOMPARE(sb->getAudioTrackCount(), 2);
    QCOMPARE(sb->getAudioTrack(0)->getSoundSequenceCount(), 1);
    if (timeLine) QCOMPARE(timeLine->getStripCount(TimeLineStrip::AudioType), 2);
    if (window) QCOMPARE(window->getDockNoteText(), QStringLiteral("<p>Rain <b>all day</b></p>"));

    QVERIFY(controller.saveFile(path));
    QCOMPARE(QString::fromUtf8(contents(path)), QString::fromUtf8(original));

    // Another document brings only its own tracks.
    QVERIFY(controller.loadFile(dir.filePath("Other.plv")));
    QCOMPARE(currentStoryBoard()->getAudioTrackCount(), 1);
    QCOMPARE(currentStoryBoard()->getAudioTrack(0)->getName(), QStringLiteral("Only"));
    if (timeLine) QCOMPARE(timeLine->getStripCount(TimeLineStrip::AudioType), 1);
    TApp::instance()->setTimeLine(nullptr);
    m_stack.clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // After a load the handle announces the new sizes, the change and the frame rate, in this
  // order, after the empty storyboard the load started from; the shrink factor becomes the
  // application's; the stack is quiet during the read.
  void loadAnnouncesTheStoryBoard() {
    QTemporaryDir dir;
    copyFixtures(dir.path());
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    QStringList order;
    const QMetaObject::Connection c[] = {
        connect(h, &StoryBoardHandle::storyBoardSwitched, this, [&] { order << "switched"; }),
        connect(h, &StoryBoardHandle::cameraSizeChanged, this, [&] { order << "camera"; }),
        connect(h, &StoryBoardHandle::storyBoardChanged, this, [&] { order << "changed"; }),
        connect(h, &StoryBoardHandle::FPSChanged, this, [&] { order << "fps"; })};
    int stackSignals = 0;
    const auto s = connect(&m_stack, &QUndoStack::indexChanged, this, [&] { ++stackSignals; });
    DocumentController controller;
    QVERIFY(controller.loadFile(dir.filePath("Story.plv")));
    for (const auto &connection : c)
      disconnect(connection);
    disconnect(s);
    QCOMPARE(order.join(" "), QStringLiteral("switched camera camera changed fps"));
    QCOMPARE(TApp::instance()->getShrink(), 2);
    QVERIFY(!h->isModified());
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), currentStoryBoard()->getPanel(0));
    QCOMPARE(stackSignals, 0);
  }

  // A new undo limit reaches a stack holding steps when the next storyboard opens.
  void undoLimitWaitsForTheNextStoryBoard() {
    QTemporaryDir dir;
    copyFixtures(dir.path());
    TApp *app = TApp::instance();
    const int before = app->getUndoLevels();
    m_stack.push(new QUndoCommand("step"));
    const int limit = m_stack.undoLimit();
    app->setUndoLimit(7);
    QCOMPARE(app->getUndoLevels(), 7);
    QCOMPARE(m_stack.undoLimit(), limit);
    DocumentController controller;
    QVERIFY(controller.loadFile(dir.filePath("Story.plv")));
    QCOMPARE(m_stack.undoLimit(), 7);
    app->setUndoLimit(before);
    QCOMPARE(m_stack.undoLimit(), before); // an empty stack takes it at once
  }

  // The animation strips a document shows are shown once it is open, in the timeline too, and
  // the next save writes them back as they were read.
  void openShowsTheAnimationStripsRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Moving.plv");
    addAnimatedPanel(currentStoryBoard(), 3);
    TApp *app = TApp::instance();
    app->setAnimationStripVisible(0, true);
    app->setAnimationStripVisible(1, false);
    app->setAnimationStripVisible(2, true);
    DocumentController controller;
    QVERIFY(controller.saveFile(path));
    const QByteArray saved = contents(path);
    const QString written = stripsOf(path);
    if (!written.isEmpty())
      QCOMPARE(written, QStringLiteral("visible=\"1\" visible=\"0\" visible=\"1\""));

    auto timeLine = std::make_unique<TimeLine>();
    app->setTimeLine(timeLine.get());
    const auto noTimeLine = qScopeGuard([app] { app->setTimeLine(nullptr); });
    QVERIFY(controller.loadFile(path));
    QCOMPARE(app->getAnimationStripVisibility(), (QList<bool>{true, false, true}));
    QStringList shown;
    for (int i = 0; TimeLineStrip *strip = timeLine->getStrip(i); ++i)
      if (strip->getType() == TimeLineStrip::AnimationType)
        shown << QString::number(strip->getAnimationNumber()) + (strip->isHidden() ? "-" : "+");
    shown.sort();
    QCOMPARE(shown.join(' '), QStringLiteral("1+ 2- 3+"));
    QVERIFY(controller.saveFile(path));
    QCOMPARE(contents(path), saved);
  }

  // A save that fails says so with no progress box in sight or still to come over the window: a
  // progress box coming up over the warning would take the keys and clicks that close it.
  void failedSaveShowsNoProgressBox() {
    QTemporaryDir dir;
    MainWindow window;
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    fixture::addScene(currentStoryBoard(), {5, 5});
    const FileOps::StepHook previous =
        FileOps::setStepHook([](FileOps::Step step, const QString &path, QString *error) {
          if (step != FileOps::Step::Write || !path.endsWith(".plv.new")) return true;
          *error = QStringLiteral("No space left on device");
          return false;
        });
    QStringList messages;
    QList<bool> progressUp;
    setMsgBoxHandler([&](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      messages << text;
      progressUp << fixture::progressBoxUp();
      return 1;
    });
    DocumentController controller;
    const bool saved = controller.saveFile(dir.filePath("Full.plv"));
    setMsgBoxHandler({});
    FileOps::setStepHook(previous);
    QVERIFY(!saved);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("No space left on device"), qPrintable(messages[0]));
    QCOMPARE(progressUp, QList<bool>{false});
  }

  // A document that does not read is said once and refused before anything is given up: the
  // storyboard, its animation strips, the current file, the stack and the cursor stay as they
  // were.
  void failedLoadKeepsTheStoryBoard() {
    QTemporaryDir dir;
    copyFixtures(dir.path());
    const QString path = dir.filePath("Broken.plv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Storyboard version=\"3.4P\"><Scene number=\"1\">"
               "<Panel number=\"1\"/></Scene><AnimationStrip index=\"1\" visible=\"1\"/><Broken>");
    file.close();
    DocumentController controller;
    QVERIFY(controller.loadFile(dir.filePath("Story.plv")));
    Larkmere::StoryBoard *before = currentStoryBoard();
    TApp::instance()->setAnimationStripVisible(2, true);
    const QList<bool> strips = TApp::instance()->getAnimationStripVisibility();
    MessageLog log;
    QVERIFY(!controller.loadFile(path));
    QCOMPARE(int(log.messages.size()), 1);
    QCOMPARE(currentStoryBoard(), before);
    QCOMPARE(before->getSceneCount(), 1);
    QCOMPARE(TApp::instance()->getAnimationStripVisibility(), strips);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), before->getPanel(0));
    QCOMPARE(controller.currentFile(), dir.filePath("Story.plv"));
    QVERIFY(!m_stack.signalsBlocked());
    QVERIFY(!QGuiApplication::overrideCursor());
  }
};

PLOTVANE_TEST_MAIN(TestDocumentController)
#include "test_documentcontroller.moc"
