#include "testmain.h"

#include "timelinefixture.h"

#include "app/storyboardhandle.h"
#include "model/palette.h"
#include "timeline/timelinerulerheader.h"

using fixture::ShownTimeLine;

namespace {
QImage rulerPicture(TimeLine *t) {
  return t->getRuler()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

bool hasInk(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}
} // namespace

class TestTimeLineRuler : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void ticks_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("frameX"); // where frame 1's tick would be
    QTest::addColumn<bool>("shortTicks");
    QTest::addColumn<int>("secondX"); // frame 24's long tick
    QTest::newRow("step 0, 10 px a frame") << 0 << 10 << true << 240;
    QTest::newRow("step -9, 2.8 px") << -9 << 2 << true << 67;
    QTest::newRow("step -10, seconds only") << -10 << 2 << false << 48;
  }
  void ticks() {
    QFETCH(int, zoom);
    QFETCH(int, frameX);
    QFETCH(bool, shortTicks);
    QFETCH(int, secondX);
    ShownTimeLine scope({500}, 800, 24);
    TimeLine *t = scope.timeLine();
    t->setZoomFactor(zoom, 0);
    t->setCurrentFrame(70); // the marker out of the probes' way
    t->getRuler()->update();
    const QImage ruler = rulerPicture(t);
    QCOMPARE(ruler.size(), QSize(800, 20));
    // Borders: grey140 on top, grey90 at the bottom.
    QCOMPARE(at(ruler, 400, 0), grey140);
    QCOMPARE(at(ruler, 400, 19), grey90);
    // Frame 0 is a second: a long tick from y 11.
    QCOMPARE(at(ruler, 0, 12), grey90);
    QCOMPARE(at(ruler, 0, 10), grey200);
    QCOMPARE(at(ruler, secondX, 12), grey90);
    QCOMPARE(at(ruler, frameX, 17), shortTicks ? grey90 : grey200);
    QCOMPARE(at(ruler, frameX, 12), grey200); // a frame's tick is short
    if (zoom == 0) QCOMPARE(at(ruler, 5, 17), grey200);
  }

  void handleAtFrame30() {
    ShownTimeLine scope({500}, 800, 24);
    TimeLine *t = scope.timeLine();
    t->setCurrentFrame(30);
    const QImage ruler = rulerPicture(t);
    QCOMPARE(at(ruler, 300, 17), QColor(Qt::white));
    QCOMPARE(at(ruler, 299, 17), grey60);
    QCOMPARE(at(ruler, 301, 17), grey60);
    // The handle's red tab, its left edge 6 px left of the marker.
    const QColor tab = at(ruler, 297, 4);
    QVERIFY2(tab.red() > 150 && tab.green() < 100, qPrintable(tab.name()));
    QCOMPARE(at(ruler, 292, 4), grey200);
  }

  void timeCode_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("playing");
    QTest::newRow("frame 30") << 0 << 30 << "0:00:01:06" << false;
    QTest::newRow("offset 100 at frame 0") << 100 << 0 << "0:00:04:04" << false;
    QTest::newRow("playing: none") << 100 << 0 << QString() << true;
  }
  void timeCode() {
    QFETCH(int, offset);
    QFETCH(int, frame);
    QFETCH(QString, text);
    QFETCH(bool, playing);
    ShownTimeLine scope({500}, 800, 24);
    TimeLine *t = scope.timeLine();
    currentStoryBoard()->setFrameCountOffset(offset);
    t->setCurrentFrame(frame);
    t->setPlaying(playing);
    QCOMPARE(t->getRuler()->getTimeCodeText(), text);
    // Written right of the marker, its baseline at y 12; nothing there while playing.
    const QRect area(frame * 10 + 10, 1, 120, 13);
    QCOMPARE(hasInk(rulerPicture(t).copy(area)), !playing);
  }
};

PLOTVANE_TEST_MAIN(TestTimeLineRuler)
#include "test_timelineruler.moc"
