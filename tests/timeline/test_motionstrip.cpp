/*
 * Checks how dragging the handles of a motion bar changes a timing's four offsets, first as plain
 * arithmetic, then by mouse, and how the bar is painted. The movers test calls static functions on
 * a bare MotionTiming; the others build a Board, work on a strip of its shown time line and read
 * the outcome from the model, the undo stack or a grabbed image. Pixel positions rest on the
 * Board's 10 px a frame, so changing its panel length or offsets shifts both probes and expected
 * strings.
 */
#include "testmain.h"

#include "stripfixture.h"

#include "app/storyboardhandle.h"
#include "model/palette.h"
#include "timeline/motionstrip.h"

using fixture::ShownTimeLine;

namespace {
using Mover = void (*)(MotionTiming &, int, int);

QString sioe(const MotionTiming &m) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(m.startOffset)
      .arg(m.easeIn)
      .arg(m.easeOut)
      .arg(m.endOffset);
}

// One 20-frame panel (200 px) whose camera moves with S 2, I 5, O 5, E 2, and a layer likewise.
struct Board {
  // Has to stay the first member: members are initialised in declaration order, and the pointers
  // below are taken from the time line and storyboard it sets up.
  ShownTimeLine scope{{20, 20}};
  TimeLine *t = scope.timeLine();
  Larkmere::StoryBoard *sb = currentStoryBoard();
  Camera *camera = fixture::movingCamera(2, 2, 5, 5);
  Layer *layer = fixture::movingLayer();

  Board() {
    Sketch *sketch = sb->getPanel(0)->getSketch();
    sketch->setCamera(camera);
    sketch->addLayer(layer);
    // Gives the layer the camera's 2,5,5,2, so the expected strings of both strips start from the
    // same values.
    layer->motionTiming() = camera->motionTiming();
    t->reset(true);
  }
};
} // namespace

class TestMotionStrip : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // A 20-frame panel with S 2, I 5, O 5, E 2; values written S,I,O,E.
  void movers_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("result");
    const int start = MotionStrip::StartHandle, in = MotionStrip::EaseInHandle;
    const int whole = MotionStrip::WholeMotion, end = MotionStrip::EndHandle;
    QTest::newRow("start +4 keeps the ease distance") << start << QList<int>{4} << "6,9,5,2";
    // Parentheses mean count and value, so this is nine steps of one frame; with braces it would
    // be two steps, 9 and 1.
    QTest::newRow("ease-in walks to 14") << in << QList<int>(9, 1) << "2,14,5,2";
    // The ease-out point stays at least one frame after the ease-in point. At I 14 it is still at
    // 20 - 5 = 15; I 15, 16 and 17 then push O to 4, 3 and 2. There O equals E, so the two extra
    // steps of the next row change nothing.
    QTest::newRow("ease-in pushes the ease-out") << in << QList<int>(12, 1) << "2,17,2,2";
    QTest::newRow("ease-in stops at the end point") << in << QList<int>(14, 1) << "2,17,2,2";
    QTest::newRow("ease-in -5 refused") << in << QList<int>{-5} << "2,5,5,2";
    QTest::newRow("ease-in down takes the start along") << in << QList<int>(5, -1) << "0,0,5,2";
    QTest::newRow("whole +1") << whole << QList<int>{1} << "3,6,4,1";
    QTest::newRow("whole stops at end offset 0") << whole << QList<int>(3, 1) << "4,7,3,0";
    // Steps are positive to the right, so E and O, counted from the panel's end, change against
    // the sign: -3 turns 2 into 5 and 5 into 8.
    QTest::newRow("end -3") << end << QList<int>{-3} << "2,5,8,5";
  }
  void movers() {
    QFETCH(int, handle);
    QFETCH(QList<int>, moves);
    MotionTiming m;
    m.startOffset = 2;
    m.easeIn = 5;
    m.easeOut = 5;
    m.endOffset = 2;
    // Each step starts from what the previous one left, so limits apply step by step and not to
    // the sum.
    for (int d : moves) {
      switch (handle) {
      case MotionStrip::StartHandle: MotionStrip::moveStartOffset(m, 20, d); break;
      case MotionStrip::EaseInHandle: MotionStrip::moveEaseIn(m, 20, d); break;
      case MotionStrip::EndHandle: MotionStrip::moveEndOffset(m, 20, d); break;
      case MotionStrip::WholeMotion: MotionStrip::moveWhole(m, 20, d); break;
      }
    }
    QTEST(sioe(m), "result");
  }

  // The same by mouse on the camera and the animation strip, undone and redone.
  void dragHandles_data() {
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("result");
    // At 10 px a frame the points lie at x 20, 50, 150 and 180; x 100, between the eases, takes
    // the whole bar.
    QTest::newRow("camera start +4") << true << 22 << 3 << QList<int>{4} << "6,9,5,2";
    QTest::newRow("camera whole +1") << true << 100 << 3 << QList<int>{1} << "3,6,4,1";
    QTest::newRow("camera end -3") << true << 178 << 3 << QList<int>{-3} << "2,5,8,5";
    QTest::newRow("layer ease-in +2") << false << 50 << 3 << QList<int>{2} << "2,7,5,2";
    QTest::newRow("layer ease-out -1") << false << 150 << 3 << QList<int>{-1} << "2,5,6,2";
  }
  void dragHandles() {
    QFETCH(bool, camera);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QList<int>, moves);
    Board b;
    QWidget *strip = camera ? static_cast<QWidget *>(b.t->getCameraStrip())
                            : static_cast<QWidget *>(b.t->getAnimationStrip(0));
    strip->show();
    const MotionTiming &m = camera ? b.camera->motionTiming() : b.layer->motionTiming();
    // The snapshots cover the document's times and not just the dragged timing, so undo and redo
    // are held to more than the one strip.
    const QString before = fixture::documentTimes();
    fixture::dragAlong(strip, y, fixture::steps(x, moves));
    QTEST(sioe(m), "result");
    QCOMPARE(b.scope.stack()->count(), 1);
    const QString after = fixture::documentTimes();
    b.scope.stack()->undo();
    QCOMPARE(fixture::documentTimes(), before);
    b.scope.stack()->redo();
    QCOMPARE(fixture::documentTimes(), after);
    // The strip became the current one: camera A + 1, animation strip k A + 2 + k.
    QCOMPARE(b.t->getCurrentStripIndex(), camera ? 1 : 2);
  }

  void upperHalfStartLowerHalfEaseIn() {
    Board b;
    b.camera->easeIn = b.camera->startOffset; // I = S = 2: both at x 20
    MotionStrip *strip = b.t->getCameraStrip();
    // Both x values find a handle, also 8 px right of the shared point, so the height alone
    // decides which one.
    for (int x : {20, 28}) {
      fixture::mouse(strip, QEvent::MouseMove, QPoint(x, 2), Qt::NoButton);
      QCOMPARE(strip->getHoveredHandle(), int(MotionStrip::StartHandle));
      fixture::mouse(strip, QEvent::MouseMove, QPoint(x, 12), Qt::NoButton);
      QCOMPARE(strip->getHoveredHandle(), int(MotionStrip::EaseInHandle));
    }
  }

  void pressWithoutMoveRecordsNothing() {
    Board b;
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    fixture::dragAlong(b.t->getCameraStrip(), 3, {22});
    QCOMPARE(b.scope.stack()->count(), 0);
    QVERIFY(!TApp::instance()->getStoryBoardHandle()->isModified());
  }

  void cameraWithOneFramingHasNoBar() {
    Board b;
    b.camera->hasEnd = false;
    MotionStrip *strip = b.t->getCameraStrip();
    // In dragHandles x 22 grabs the start handle, so finding none here comes from hasEnd alone.
    fixture::mouse(strip, QEvent::MouseMove, QPoint(22, 3), Qt::NoButton);
    QCOMPARE(strip->getHoveredHandle(), int(MotionStrip::NoHandle));
    const QImage image = strip->grab().toImage();
    QCOMPARE(image.pixelColor(100, 3), grey120);
  }

  void ignoredWhilePlaying() {
    Board b;
    b.t->setPlaying(true);
    // The same drag gives 6,9,5,2 in dragHandles when nothing is playing.
    fixture::dragAlong(b.t->getCameraStrip(), 3, fixture::steps(22, {4}));
    QCOMPARE(sioe(*b.camera), QStringLiteral("2,5,5,2"));
    b.t->setPlaying(false);
  }

  // The bar from S to N - E, its ease phases grey, the plain run in the strip's colour.
  void paintsTheBarWithItsEases() {
    Board b;
    const QImage image = b.t->getCameraStrip()->grab().toImage();
    QCOMPARE(image.pixelColor(10, 3), grey120);            // before the start point
    QCOMPARE(image.pixelColor(35, 10), grey210);           // ease-in phase
    QCOMPARE(image.pixelColor(100, 10), cameraStripColor); // between the eases
    QCOMPARE(image.pixelColor(165, 10), grey210);          // ease-out phase
    QCOMPARE(image.pixelColor(50, 10), cameraEaseColor);   // the ease-in marker
    QCOMPARE(image.pixelColor(190, 10), grey120);          // after the end point
    QCOMPARE(image.pixelColor(200, 5), QColor(Qt::black)); // the next panel's start
  }
};

PLOTVANE_TEST_MAIN(TestMotionStrip)
#include "test_motionstrip.moc"
