/*
 * Drives the application-wide StoryBoardHandle through storyboard replacement, edits, time code
 * text and scene labels, and checks both the results and the signals it sends. init() puts a fresh
 * storyboard and undo stack in place before each test function and each data row, so a test may
 * drop or replace the storyboard freely. SignalLog notes the order of signals and the modified
 * flag at that moment, while QSignalSpy is used where a count is enough. The time code and
 * numbering modes live in TApp and outlast a test, so tests that change them put the old value
 * back.
 */
#include "testmain.h"

#include "storyboardfixture.h"

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so both enums are
// declared to it before the data tables use them as column types.
Q_DECLARE_METATYPE(TApp::TimeCode)
Q_DECLARE_METATYPE(TApp::SceneNumbering)

namespace {
// Records the handle's signals in the order they arrive, with the modified flag each listener
// saw and whether the handle then held the expected storyboard.
struct SignalLog : QObject {
  // One entry per signal: its short name, then "+" if the handle was modified on arrival or "-" if
  // it was not.
  QStringList entries;
  // Connects five signals with this object as context, so the connections end when the log is
  // destroyed. The flag is read inside the slot, which shows its state in the middle of a call
  // rather than after it.
  void attach(StoryBoardHandle *h) {
    auto log = [this, h](const char *name) {
      return
          [this, h, name] { entries << QString::fromLatin1(name) + (h->isModified() ? "+" : "-"); };
    };
    connect(h, &StoryBoardHandle::storyBoardHasToDelete, this, log("hasToDelete"));
    connect(h, &StoryBoardHandle::storyBoardSwitched, this, log("switched"));
    connect(h, &StoryBoardHandle::cameraSizeChanged, this, log("cameraSize"));
    connect(h, &StoryBoardHandle::storyBoardChanged, this, log("changed"));
    connect(h, &StoryBoardHandle::FPSChanged, this, log("fps"));
  }
};
} // namespace

class TestStoryBoardHandle : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // The handle belongs to the TApp singleton, so all tests here share it; connections left on it
  // would carry over to later tests.
  StoryBoardHandle *m_handle = TApp::instance()->getStoryBoardHandle();

private Q_SLOTS:
  void init() { fixture::freshStoryBoard(m_stack); }

  // Follows the handle from null to a first storyboard, the same one again, a second one and back
  // to null.
  void setStoryBoardSignalsInOrder() {
    // Starts from no storyboard. The log is attached afterwards, so dropping the fixture's
    // storyboard leaves no entry in it.
    m_handle->setStoryBoard(nullptr);
    SignalLog log;
    log.attach(m_handle);
    QSignalSpy hasToDelete(m_handle, &StoryBoardHandle::storyBoardHasToDelete);
    QSignalSpy switched(m_handle, &StoryBoardHandle::storyBoardSwitched);
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);

    // The old one is still current while listeners hear it is going.
    StoryBoard *seenBeforeDelete = reinterpret_cast<StoryBoard *>(1);
    // The connection is kept because the lambda writes to a local variable; it has to be cut
    // before that variable goes out of scope.
    auto c = connect(m_handle, &StoryBoardHandle::storyBoardHasToDelete,
                     [&] { seenBeforeDelete = m_handle->getStoryBoard(); });
    auto *first = new StoryBoard();
    m_handle->setStoryBoard(first);
    // The variable started as the address 1, so finding null here proves that the listener ran and
    // that the handle still held nothing.
    QCOMPARE(seenBeforeDelete, nullptr);
    // The flag is clear at the announcement, set while the switch and the camera size are
    // reported, and clear again once setStoryBoard() returns.
    QCOMPARE(log.entries, QStringList({"hasToDelete-", "switched+", "cameraSize+"}));
    QCOMPARE(hasToDelete.count(), 1);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(cameraSize.count(), 1);
    QVERIFY(!m_handle->isModified());

    // The same storyboard again: nothing at all.
    log.entries.clear();
    m_handle->setStoryBoard(first);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(m_handle->getStoryBoard(), first);

    // A second one: the first is seen while it is announced, then deleted.
    m_handle->setModified(true);
    auto *second = new StoryBoard();
    m_handle->setStoryBoard(second);
    // Only the address is compared; the first storyboard must not be dereferenced after the
    // switch.
    QCOMPARE(seenBeforeDelete, first);
    // "hasToDelete+" shows that the flag set above is still standing when the old storyboard is
    // announced, so listeners can see that it had changes.
    QCOMPARE(log.entries, QStringList({"hasToDelete+", "switched+", "cameraSize+"}));
    QVERIFY(!m_handle->isModified());

    // Null: only the announcement, and the flag is cleared.
    log.entries.clear();
    m_handle->setModified(true);
    m_handle->setStoryBoard(nullptr);
    QCOMPARE(log.entries, QStringList({"hasToDelete+"}));
    QVERIFY(!m_handle->getStoryBoard());
    QVERIFY(!m_handle->isModified());
    disconnect(c);
  }

  void undoStackIndexMarksModified() {
    // The test makes this link itself: adding a scene moves the stack's index, and the index
    // change reaches the handle as a changed storyboard.
    connect(m_stack.get(), &QUndoStack::indexChanged, m_handle,
            &StoryBoardHandle::notifyStoryBoardChanged);
    QSignalSpy changed(m_handle, &StoryBoardHandle::storyBoardChanged);
    QVERIFY(!m_handle->isModified());
    m_handle->getStoryBoard()->addScene();
    QVERIFY(m_handle->isModified());
    QCOMPARE(changed.count(), 1);
  }

  // Without a storyboard the getters answer with fixed fallbacks, and the setters called here do
  // nothing.
  void gettersWithoutStoryBoard() {
    m_handle->setStoryBoard(nullptr);
    QCOMPARE(m_handle->getPanelCount(), 0);
    QCOMPARE(m_handle->getCameraSize(), QSize(-1, -1));
    QCOMPARE(m_handle->getCanvasSize(), QSize(-1, -1));
    QCOMPARE(m_handle->getCameraVerticalFit(), true);
    QCOMPARE(m_handle->getDefaultCameraSize(), 1.0);
    // The rounded number itself is expected: 4.0 / 3 differs in the sixth decimal, which is more
    // than QCOMPARE tolerates for doubles.
    QCOMPARE(m_handle->getCameraAspectRatio(), 1.33333);
    QVERIFY(!m_handle->getPanel(0));
    QCOMPARE(m_handle->getSceneIndex(nullptr), -1);
    QVERIFY(!m_handle->addScene());
    QVERIFY(m_handle->getTimeCodeString(5, TApp::SSFF).isNull());
    QVERIFY(m_handle->getSceneNumber(nullptr).isNull());
    QSignalSpy fps(m_handle, &StoryBoardHandle::FPSChanged);
    m_handle->setFPS(24);
    m_handle->setCameraSize(QSize(1, 1));
    QCOMPARE(fps.count(), 0);
    QVERIFY(!m_handle->isModified());
  }

  void settersMarkModifiedEveryTime() {
    SignalLog log;
    log.attach(m_handle);
    m_handle->setFPS(24);
    // Clearing the flag makes the second call with the same rate set it again by itself, which it
    // does although 24 is already stored.
    m_handle->setModified(false);
    m_handle->setFPS(24);
    QVERIFY(m_handle->isModified());
    m_handle->setCameraSize(QSize(1920, 1080));
    m_handle->setCanvasSize(QSize(800, 600));
    m_handle->setCameraVerticalFit(false);
    // Canvas size and vertical fit have no signal of their own here: both are announced as
    // cameraSizeChanged, like the camera size, which gives three such entries.
    QCOMPARE(log.entries,
             QStringList({"fps+", "fps+", "cameraSize+", "cameraSize+", "cameraSize+"}));
    StoryBoard *sb = m_handle->getStoryBoard();
    QCOMPARE(sb->getFPS(), 24);
    QCOMPARE(m_handle->getCameraSize(), QSize(1920, 1080));
    QCOMPARE(sb->getCanvasAspect(), 800.0 / 600.0);
    QVERIFY(!m_handle->getCameraVerticalFit());
    QCOMPARE(m_handle->getCameraAspectRatio(), 1920.0 / 1080.0);
    m_handle->setModified(false);
    log.entries.clear();
    m_handle->setDefaultCameraSize(0.25);
    // 2.0 is not taken over and 0.25 stays. Unlike the setters above, this one neither signals nor
    // marks the storyboard modified.
    m_handle->setDefaultCameraSize(2.0);
    QCOMPARE(m_handle->getDefaultCameraSize(), 0.25);
    QVERIFY(log.entries.isEmpty());
    QVERIFY(!m_handle->isModified());
  }

  void cameraAspectWithoutHeight() {
    // A height of 0 cannot be divided by, so the ratio falls back to the value used without a
    // storyboard.
    m_handle->setCameraSize(QSize(640, 0));
    QCOMPARE(m_handle->getCameraAspectRatio(), 1.33333);
  }

  void timeCodes_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("fps");
    QTest::addColumn<TApp::TimeCode>("mode");
    QTest::addColumn<QString>("text");
    // 90 frames at 24 are 3 whole seconds (72 frames) and 18 frames over; the next rows show the
    // same position with fewer leading parts.
    QTest::newRow("90@24 HH") << 90 << 24 << TApp::HHMMSSFF << "0:00:03:18";
    QTest::newRow("90@24 MM") << 90 << 24 << TApp::MMSSFF << "00:03:18";
    QTest::newRow("90@24 SS") << 90 << 24 << TApp::SSFF << "03:18";
    QTest::newRow("90@24 frames") << 90 << 24 << TApp::Frames << "FF: 90";
    QTest::newRow("frame 0 HH") << 0 << 24 << TApp::HHMMSSFF << "0:00:00:00";
    QTest::newRow("frame 0 frames") << 0 << 24 << TApp::Frames << "FF: 0";
    // 60 seconds at 25 take 1500 frames, which leaves 24, the highest frame number before the
    // seconds move on.
    QTest::newRow("1524@25 HH") << 1524 << 25 << TApp::HHMMSSFF << "0:01:00:24";
    QTest::newRow("8h59m59s") << (9 * 3600 - 1) * 25 << 25 << TApp::HHMMSSFF << "8:59:59:00";
    // Durations and positions show whole: the leading part carries everything above it.
    QTest::newRow("nine hours") << 9 * 3600 * 25 << 25 << TApp::HHMMSSFF << "9:00:00:00";
    QTest::newRow("ten hours") << 10 * 3600 * 25 << 25 << TApp::HHMMSSFF << "10:00:00:00";
    // 3600 seconds become 60 minutes, as there is no hour part to take them, and the 26 extra
    // frames are 1 second and 1 frame.
    QTest::newRow("an hour in MM") << 3600 * 25 + 26 << 25 << TApp::MMSSFF << "60:01:01";
    QTest::newRow("62 seconds in SS") << 62 * 24 << 24 << TApp::SSFF << "62:00";
    QTest::newRow("frames in full") << 1234 << 24 << TApp::Frames << "FF: 1234";
    QTest::newRow("negative HH") << -1 << 24 << TApp::HHMMSSFF << QString();
    QTest::newRow("negative frames") << -1 << 24 << TApp::Frames << QString();
    // 7 stands for a mode outside the known ones; the result is a null string, as for negative
    // frames.
    QTest::newRow("unknown mode") << 5 << 24 << TApp::TimeCode(7) << QString();
    // A document may carry a frame rate of 0: it counts as 1.
    QTest::newRow("rate 0") << 90 << 0 << TApp::SSFF << "90:00";
    // Counted as a rate of 1, each frame is a second, so 61 frames are 1 minute and 1 second.
    QTest::newRow("rate -5") << 61 << -5 << TApp::MMSSFF << "01:01:00";
  }
  void timeCodes() {
    QFETCH(int, frame);
    QFETCH(int, fps);
    QFETCH(TApp::TimeCode, mode);
    QFETCH(QString, text);
    m_handle->setFPS(fps);
    const QString got = m_handle->getTimeCodeString(frame, mode);
    QCOMPARE(got, text);
    // QCOMPARE takes a null and an empty QString as equal, so nullness is compared separately.
    QCOMPARE(got.isNull(), text.isNull());
  }

  void emptyAndPanelTimeCodes_data() {
    QTest::addColumn<TApp::TimeCode>("mode");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("panel");
    QTest::newRow("HH") << TApp::HHMMSSFF << "0:00:00:00"
                        << "0:00:01:02";
    QTest::newRow("MM") << TApp::MMSSFF << "00:00:00"
                        << "00:01:02";
    QTest::newRow("SS") << TApp::SSFF << "00:00"
                        << "01:02";
    // The empty text pads its zeros to three digits, whereas frame 0 in the table above reads "FF:
    // 0".
    QTest::newRow("frames") << TApp::Frames << "FF: 000"
                            << "FF: 14";
  }
  void emptyAndPanelTimeCodes() {
    QFETCH(TApp::TimeCode, mode);
    QFETCH(QString, empty);
    QFETCH(QString, panel);
    TApp *app = TApp::instance();
    // Saved and restored at the end because preferenceChangesAreAnnounced() expects to find SSFF.
    const TApp::TimeCode old = app->getTimeCode();
    app->setTimeCode(mode);
    StoryBoard *sb = m_handle->getStoryBoard();
    // The panel texts rest on the fixture's rate of 12: 14 frames are 1 second and 2 frames.
    fixture::addScene(sb, {14});
    QCOMPARE(m_handle->getEmptyTimeCodeString(), empty);
    QCOMPARE(m_handle->getTimeCodeString(sb->getPanel(0)), panel);
    QVERIFY(m_handle->getTimeCodeString(nullptr).isNull());
    PanelGroup group; // holds a panel that belongs to no scene
    group.addPanel(new Panel(nullptr, false));
    QVERIFY(m_handle->getTimeCodeString(group.getPanel(0)).isNull());
    app->setTimeCode(old);
  }

  // Labels of panel 3 of 4 in scene 2, of the first panel of that scene, and of the only panel
  // of scene 1.
  void sceneLabels_data() {
    QTest::addColumn<TApp::SceneNumbering>("mode");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("single");
    // The blanks around the labels are part of the expected text. A scene with a single panel
    // shows just its number in each of these modes.
    QTest::newRow("scene") << TApp::SceneNumber << " 2 "
                           << " 2 "
                           << " 1 ";
    QTest::newRow("scene.panel") << TApp::ScenePanelNumber << "2.3"
                                 << "2.1"
                                 << " 1 ";
    QTest::newRow("scene.panel/total") << TApp::ScenePanelTotalNumber << " 2.3/4 "
                                       << " 2.1/4 "
                                       << " 1 ";
    // Panels after the first show CONT; the first one still carries the scene number.
    QTest::newRow("cont") << TApp::SceneNumberCont << " CONT "
                          << " 2 "
                          << " 1 ";
    // A mode outside the known ones falls back to the plain scene number, unlike an unknown time
    // code mode, which gives no text.
    QTest::newRow("unknown") << TApp::SceneNumbering(9) << " 2 "
                             << " 2 "
                             << " 1 ";
  }
  void sceneLabels() {
    QFETCH(TApp::SceneNumbering, mode);
    QFETCH(QString, third);
    QFETCH(QString, first);
    QFETCH(QString, single);
    TApp *app = TApp::instance();
    const TApp::SceneNumbering old = app->getSceneNumbering();
    app->setSceneNumbering(mode);
    StoryBoard *sb = m_handle->getStoryBoard();
    Scene *one = fixture::addScene(sb, {1});
    Scene *two = fixture::addScene(sb, {1, 1, 1, 1});
    // The label follows the scene's place, not the number stored in it.
    one->setNumber(7);
    QCOMPARE(m_handle->getSceneNumber(two->getPanel(2)), third);
    QCOMPARE(m_handle->getSceneNumber(two->getPanel(0)), first);
    QCOMPARE(m_handle->getSceneNumber(one->getPanel(0)), single);
    QVERIFY(m_handle->getSceneNumber(nullptr).isNull());
    app->setSceneNumbering(old);
  }

  // The modes are set on TApp but announced by the storyboard handle, and only when the value
  // differs from the current one.
  void preferenceChangesAreAnnounced() {
    TApp *app = TApp::instance();
    QSignalSpy timeCode(m_handle, &StoryBoardHandle::timeCodeChanged);
    QSignalSpy numbering(m_handle, &StoryBoardHandle::sceneNumberingChanged);
    QCOMPARE(app->getTimeCode(), TApp::SSFF);
    app->setTimeCode(TApp::SSFF);
    QCOMPARE(timeCode.count(), 0);
    app->setTimeCode(TApp::Frames);
    QCOMPARE(timeCode.count(), 1);
    // Puts back the mode the test began with; this emits once more, but the count has already been
    // checked.
    app->setTimeCode(TApp::SSFF);
    app->setSceneNumbering(TApp::SceneNumber);
    QCOMPARE(numbering.count(), 0);
    app->setSceneNumbering(TApp::SceneNumberCont);
    app->setSceneNumbering(TApp::SceneNumber);
    // Two real changes, to CONT and back, give two signals; the first call set the mode already in
    // use.
    QCOMPARE(numbering.count(), 2);
  }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
PLOTVANE_TEST_MAIN(TestStoryBoardHandle)
#include "test_storyboardhandle.moc"
