#include "testmain.h"

#include "storyboardfixture.h"

#include "frames/timedisplays.h"

// The two time displays of the frames' bottom tool bars: where the current panel ends and the
// running time of the storyboard, always as H:MM:SS:FF.
class TestTimeDisplays : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void cleanup() {
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    TApp::instance()->setUndoStack(nullptr);
    m_stack.reset();
  }

  void emptyWithoutStoryboard() {
    QWidget frame;
    CurrentTime current(&frame);
    TotalTime total(&frame);
    QCOMPARE(current.getText(), QString());
    QCOMPARE(total.getText(), QString());
    current.updateCurrentTime();
    total.onStoryBoardChanged();
    QCOMPARE(current.getText(), QString());
  }

  // The current display shows the end of the current panel, after a panel switch; the total
  // follows every change of the document.
  void currentAndTotal_data() {
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("totalText");
    QTest::newRow("second of three") << QList<int>{24, 36, 12} << 24 << 1 << "0:00:02:12"
                                     << "0:00:03:00";
    QTest::newRow("one panel") << QList<int>{30} << 25 << 0 << "0:00:01:05"
                               << "0:00:01:05";
    QTest::newRow("an hour") << QList<int>{24 * 3600, 1} << 24 << 1 << "1:00:00:01"
                             << "1:00:00:01";
    QTest::newRow("ten hours") << QList<int>{24 * 3600 * 5, 24 * 3600 * 5} << 24 << 0
                               << "5:00:00:00"
                               << "10:00:00:00";
  }
  void currentAndTotal() {
    QFETCH(QList<int>, durations);
    QFETCH(int, fps);
    QFETCH(int, current);
    QFETCH(QString, currentText);
    QFETCH(QString, totalText);
    QWidget frame;
    CurrentTime currentTime(&frame);
    TotalTime totalTime(&frame);
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    sb->setFPS(fps);
    fixture::addScene(sb, durations);
    TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
    QCOMPARE(totalTime.getText(), totalText);
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(current));
    QCOMPARE(currentTime.getText(), currentText);
  }

  // The current time never lies past the end: a storyboard replaced without a current panel (as
  // a screenplay import leaves it) shows the start, a shortened current panel its new end.
  void currentStaysInsideTheStoryBoard_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("totalText");
    QTest::newRow("replaced") << true << "0:00:00:00"
                              << "0:00:01:03";
    QTest::newRow("current panel shortened") << false << "0:00:04:10"
                                             << "0:00:04:10";
  }
  void currentStaysInsideTheStoryBoard() {
    QFETCH(bool, replace);
    QFETCH(QString, currentText);
    QFETCH(QString, totalText);
    QWidget frame;
    CurrentTime current(&frame);
    TotalTime total(&frame);
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    sb->setFPS(24);
    fixture::addScene(sb, {48, 48, 36});
    handle->notifyStoryBoardChanged();
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(2));
    QCOMPARE(current.getText(), QString("0:00:05:12"));
    if (replace) {
      sb = fixture::freshStoryBoard(m_stack);
      fixture::addScene(sb, {10, 10, 8});
      handle->notifyStoryBoardChanged();
      handle->setFPS(25);
    } else {
      sb->getPanel(2)->setTime(10);
      handle->notifyStoryBoardChanged();
    }
    QCOMPARE(total.getText(), totalText);
    QCOMPARE(current.getText(), currentText);
  }

  // A new frame rate shows the same counts anew; the time-code preference changes nothing.
  void frameRateAndPreference() {
    QWidget frame;
    TotalTime total(&frame);
    CurrentTime current(&frame);
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(sb, {30});
    TApp::instance()->getStoryBoardHandle()->setFPS(24);
    total.onStoryBoardChanged();
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(0));
    QCOMPARE(total.getText(), QString("0:00:01:06"));
    TApp::instance()->getStoryBoardHandle()->setFPS(25);
    QCOMPARE(total.getFrameCount(), 30);
    QCOMPARE(total.getText(), QString("0:00:01:05"));
    QCOMPARE(current.getText(), QString("0:00:01:05"));
    const TApp::TimeCode before = TApp::instance()->getTimeCode();
    TApp::instance()->setTimeCode(TApp::Frames);
    QCOMPARE(total.getText(), QString("0:00:01:05"));
    TApp::instance()->setTimeCode(before);
  }
};

PLOTVANE_TEST_MAIN(TestTimeDisplays)
#include "test_timedisplays.moc"
