#include "testmain.h"

#include "storyboardfixture.h"

#include "app/panelhandle.h"
#include "playback/playbackclock.h"
#include "timeline/previewer.h"

#include <QSignalSpy>

namespace {

// A storyboard of one scene with panels of the durations at the frame rate.
Larkmere::StoryBoard *storyBoard(std::unique_ptr<QUndoStack> &stack, const QList<int> &durations,
                                 int fps) {
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  sb->setFPS(fps);
  fixture::addScene(sb, durations);
  return sb;
}

QList<int> frames(const QSignalSpy &spy) {
  QList<int> out;
  for (const QList<QVariant> &args : spy)
    out.append(args.at(0).toInt());
  return out;
}

QList<int> span(int from, int to) {
  QList<int> out;
  for (int f = from; f <= to; ++f)
    out.append(f);
  return out;
}

// A previewer on a clock moved by hand, one frame interval per tick.
struct Player {
  Previewer previewer;
  ManualClock *clock = nullptr;
  Player() {
    auto c = std::make_unique<ManualClock>();
    clock = c.get();
    previewer.setClock(std::move(c));
  }
  // Ticks until playback stops or the tick limit, each a whole frame later.
  void play(int maxTicks = 1000) {
    previewer.setIsPlaying(true);
    const qint64 frameUs = 1000000 / previewer.getFps();
    for (int i = 0; i < maxTicks && previewer.isPlaying(); ++i) {
      clock->setElapsedUs(clock->elapsedUs() + frameUs);
      previewer.onTimeOut();
    }
  }
};

} // namespace

class TestPreviewer : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void cleanup() {
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Each mode plays its range once, frame after frame, then goes back to its start and stops.
  void playsTheRangeOfEachMode_data() {
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<int>("mode"); // 0 whole storyboard, 1 listed panels, 2 current panel
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("whole, 48 frames")
        << QList<int>{24, 24} << 0 << QList<int>() << -1 << span(1, 47) + QList<int>{0};
    // Unlisted panels are skipped, and the listed ones lose no frame.
    QTest::newRow("panels 2 and 5") << QList<int>{10, 10, 10, 10, 10, 10} << 1 << QList<int>{5, 2}
                                    << -1 << span(21, 29) + span(50, 59) + QList<int>{20};
    QTest::newRow("neighbouring panels 1 and 2")
        << QList<int>{10, 10, 10} << 1 << QList<int>{2, 1} << -1 << span(11, 29) + QList<int>{10};
    QTest::newRow("current panel 30..41")
        << QList<int>{30, 12, 10} << 2 << QList<int>() << 1 << span(31, 41) + QList<int>{30};
  }
  void playsTheRangeOfEachMode() {
    QFETCH(QList<int>, durations);
    QFETCH(int, mode);
    QFETCH(QList<int>, listed);
    QFETCH(int, current);
    QFETCH(QList<int>, shown);
    Larkmere::StoryBoard *sb = storyBoard(m_stack, durations, 25);
    if (current >= 0) TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(current));
    Player player;
    Previewer &p = player.previewer;
    p.init(true);
    if (mode == 1) p.setSelectedPanels(listed);
    if (mode == 2) {
      p.setSelectedPanelsOnly(true);
      p.resetSelectedPanels();
    }
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    QSignalSpy started(&p, &Previewer::playStarted);
    QSignalSpy finished(&p, &Previewer::playFinished);
    player.play();
    QCOMPARE(frames(changed), shown);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!p.isPlaying());
  }

  // Looping starts again at the range's start without stopping.
  void loops() {
    storyBoard(m_stack, {5}, 25);
    Player player;
    Previewer &p = player.previewer;
    p.init(true);
    p.setLooping(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    QSignalSpy finished(&p, &Previewer::playFinished);
    player.play(12);
    QCOMPARE(frames(changed), span(1, 4) + span(0, 4) + span(0, 2));
    QVERIFY(p.isPlaying());
    QCOMPARE(finished.count(), 0);
    p.setIsPlaying(false);
    QCOMPARE(finished.count(), 1);
  }

  // Stepping stays inside the range and always announces the frame.
  void stepsAtTheEnds_data() {
    QTest::addColumn<int>("mode"); // 0 whole storyboard, 2 current panel (panel 1)
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("panelFrame");
    QTest::newRow("whole: previous at the start") << 0 << "p" << QList<int>{0} << 0;
    QTest::newRow("whole: end, next") << 0 << "en" << QList<int>{51, 51} << 9;
    QTest::newRow("whole: start, next, next") << 0 << "snn" << QList<int>{0, 1, 2} << 2;
    QTest::newRow("current: end") << 2 << "e" << QList<int>{41} << 11;
    QTest::newRow("current: end, next, previous") << 2 << "enp" << QList<int>{41, 41, 40} << 10;
    QTest::newRow("current: start, previous, next") << 2 << "spn" << QList<int>{30, 30, 31} << 1;
  }
  void stepsAtTheEnds() {
    QFETCH(int, mode);
    QFETCH(QString, steps);
    QFETCH(QList<int>, shown);
    QFETCH(int, panelFrame);
    Larkmere::StoryBoard *sb = storyBoard(m_stack, {30, 12, 10}, 24);
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(1));
    Previewer p;
    p.setSelectedPanelsOnly(mode == 2);
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    for (QChar c : steps) {
      if (c == 's') p.goToStartFrame();
      if (c == 'e') p.goToEndFrame();
      if (c == 'n') p.goToNextFrame();
      if (c == 'p') p.goToPreviousFrame();
    }
    QCOMPARE(frames(changed), shown);
    QCOMPARE(p.getPanelFrame(), panelFrame);
  }

  // setCurrentFrame keeps to the range and says nothing.
  void setCurrentFrameInsideTheRange() {
    storyBoard(m_stack, {10, 10}, 24);
    Previewer p;
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    p.setCurrentFrame(15);
    QCOMPARE(p.getCurrentFrame(), 15);
    QCOMPARE(p.getPanelFrame(), 5);
    p.setCurrentFrame(20);
    p.setCurrentFrame(-1);
    QCOMPARE(p.getCurrentFrame(), 15);
    QCOMPARE(changed.count(), 0);
    // An empty list only leaves the mode; the range stays until init.
    p.setSelectedPanels({1});
    QCOMPARE(p.getFirstFrame(), 10);
    p.setSelectedPanels({});
    QVERIFY(!p.isSelectedPanelsOnly());
    QCOMPARE(p.getFirstFrame(), 10);
    p.init(false);
    QCOMPARE(p.getFirstFrame(), 0);
  }

  // The burned-in time code counts hours on past 9, at any frame rate (a rate of 0 counts as 1).
  void timeCodes_data() {
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("1572 at 24") << 24 << 1572 << "0:01:05:12";
    QTest::newRow("one hour at 25") << 25 << 25 * 3600 << "1:00:00:00";
    QTest::newRow("nine hours at 25") << 25 << 25 * 3600 * 9 << "9:00:00:00";
    QTest::newRow("ten hours at 25") << 25 << 25 * 3600 * 10 + 3 << "10:00:00:03";
    QTest::newRow("negative") << 24 << -1 << "";
    QTest::newRow("rate 0") << 0 << 61 << "0:01:01:00";
  }
  void timeCodes() {
    QFETCH(int, fps);
    QFETCH(int, frame);
    QFETCH(QString, text);
    storyBoard(m_stack, {10}, fps);
    Previewer p;
    p.init(true);
    QCOMPARE(p.getTimeCodeString(frame), text);
    QVERIFY(p.getFps() >= 1);
  }

  // Without a storyboard nothing steps, paints or names a time.
  void withoutAStoryBoard() {
    Previewer p;
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    p.goToNextFrame();
    p.goToEndFrame();
    QCOMPARE(changed.count(), 0);
    QVERIFY(p.currentFrameImage().isNull());
    QCOMPARE(p.getTimeCodeString(10), QString());
    QCOMPARE(p.getCameraAspectRatio(), 1.33);
  }
};

PLOTVANE_TEST_MAIN(TestPreviewer)
#include "test_previewer.moc"
