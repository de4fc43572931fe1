/*
 * Checks how a sketch keeps its layers, objects and camera, and how it turns them into pictures.
 * Most cases build a small scene on a fresh 64 by 48 canvas, change a panel's sketch, then compare
 * rectangles, matrices or single pixels with values worked out by hand. A few use a sketch without
 * a panel instead, where layer bookkeeping can be tested alone. Cases with a twin ending in _data
 * run once per row of that twin. The expected numbers depend on the canvas size and on panels of
 * 10 and 8 frames, so changing either in the shared setup breaks many of them at once.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "model/arrow.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "model/transition.h"

#include "easeinout.h"

#include <QPainter>

#include <cmath>
#include <tuple>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
using LayerP = TSmartPointerT<Layer>;
using SketchP = TSmartPointerT<Sketch>;

// Gives a placement that is a plain shift. The matrix is brought up to date after pos is set, so
// that the placement carries the new position and not the default one.
Placement at(QPointF pos) {
  Placement p;
  p.pos = pos;
  p.updateMatrix();
  return p;
}

// A layer of the given size filled with one colour (premultiplied).
Layer *filled(const QSize &size, QColor c, bool background = false) {
  // The bare pointer is meant to go straight into addLayer: the sketch's reference is then what
  // keeps the layer alive, and no caller here deletes it.
  auto *l = new Layer(size, background);
  l->getImage().fill(c);
  return l;
}

// The tolerance holds for x and y separately and includes its limit. A NaN coordinate makes the
// comparison false, so it counts as not near.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-9) {
  return std::fabs(a.x() - b.x()) <= eps && std::fabs(a.y() - b.y()) <= eps;
}

// Comparing two opposite corners covers position and size together. For QRectF the bottom right
// corner is x + width, without the one pixel that QRect takes off.
bool nearRect(const QRectF &a, const QRectF &b, double eps = 1e-9) {
  return near(a.topLeft(), b.topLeft(), eps) && near(a.bottomRight(), b.bottomRight(), eps);
}

// Mixes the four edges evenly: e = 0 gives a, e = 1 gives b. Between (0, 0, 64, 48) and (116, 12,
// 32, 24) at 0.5 the left edge is 58 and the right one 106, so the width is 48, halfway between 64
// and 32.
QRectF blend(const QRectF &a, const QRectF &b, double e) {
  return QRectF(
      QPointF(a.left() * (1 - e) + b.left() * e, a.top() * (1 - e) + b.top() * e),
      QPointF(a.right() * (1 - e) + b.right() * e, a.bottom() * (1 - e) + b.bottom() * e));
}

// pixelColor returns the colour with premultiplication undone, so a half-transparent blue reads as
// blue with its alpha and not as a darker blue. Text is compared because a failing QCOMPARE then
// prints both colours.
QString rgba(const QImage &image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Looks at the six affine entries and leaves out the projective column. One NaN or infinite entry
// is enough to fail, which is how a division by zero in the framing would show.
bool finite(const QTransform &m) {
  for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
    if (!std::isfinite(v)) return false;
  return true;
}
} // namespace

Q_DECLARE_METATYPE(QRectF)

class TestSketch : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // Replaced by init() before a test runs, so panels and sketches taken from it must not be kept
  // from one test to the next.
  StoryBoard *m_sb = nullptr;
  // The literals in the tests derive from this size: (32, 24) is its centre, and a camera box at
  // scale 1 around that point covers it exactly.
  const QSize m_canvas{64, 48};

  // Two panels of 10 and 8 frames in one scene.
  QPair<Panel *, Panel *> twoPanels() {
    Scene *scene = fixture::addScene(m_sb, {10, 8});
    return {scene->getPanel(0), scene->getPanel(1)};
  }

  // The panel's camera moving from the whole canvas to a half-size box 100 pixels to the right.
  static Camera *movingCamera(Panel *panel) {
    // Changes the panel's own camera in place. At scale 1 around (32, 24) the start box is (0, 0,
    // 64, 48); at scale 0.5 around (132, 24) the end box is 32 by 24 with its corner at (132 - 16,
    // 24 - 12) = (116, 12).
    Camera *c = panel->getSketch()->getCamera();
    c->setStartPos(QPointF(32, 24));
    c->setEndPos(QPointF(132, 24));
    c->startScale = 1;
    c->endScale = 0.5;
    return c;
  }

private Q_SLOTS:
  // Qt Test calls this before each test function and again before each data row, so no row sees
  // the layers or camera settings of the one before it.
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    // Canvas and camera get the same size, which is what lets a camera box at scale 1 match the
    // canvas edge for edge.
    h->setCanvasSize(m_canvas);
    h->setCameraSize(m_canvas);
    h->setCameraVerticalFit(true);
  }

  // --- Layers

  void firstLayerBecomesTheBackground() {
    SketchP s(new Sketch());
    auto *first = new Layer(QSize(4, 4), false);
    // Both placements are moved away from identity first, so that the checks below show addLayer
    // resetting them and not merely finding them unset.
    first->setPlacement(at({3, 3}), Layer::StartMatrix);
    first->setPlacement(at({5, 5}), Layer::EndMatrix);
    s->addLayer(first);
    QVERIFY(first->isBackground());
    QVERIFY(first->getPlacement(Layer::StartMatrix).isIdentity());
    QVERIFY(first->getPlacement(Layer::EndMatrix).isIdentity());
    auto *second = new Layer(QSize(4, 4), false);
    second->setPlacement(at({3, 3}), Layer::StartMatrix);
    s->addLayer(second);
    QVERIFY(!second->isBackground());
    QCOMPARE(second->getPlacement(Layer::StartMatrix).pos, QPointF(3, 3));
    // The sketch holds the one reference: the test took none of its own through the bare pointer.
    QCOMPARE(first->getRefCount(), 1);

    // Inserting follows no background rule and accepts the end of the list only.
    LayerP third(new Layer(QSize(4, 4), false));
    // Two layers are present, so 2 would be the last valid index and 3 is refused. The smart
    // pointer keeps the layer alive through the refusal, ready for the next attempt.
    s->insertLayer(3, third.getPointer());
    QCOMPARE(s->getLayerCount(), 2);
    // Inserting at 0 pushes the background up to index 1. It stays the background there, while the
    // new bottom layer does not become one.
    s->insertLayer(0, third.getPointer());
    QCOMPARE(s->getLayer(0), third.getPointer());
    QVERIFY(!third->isBackground());
    QCOMPARE(s->getLayerIndex(first), 1);
  }

  void insertLayerDropsTimingThatDoesNotFit_data() {
    QTest::addColumn<bool>("animated");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<bool>("kept");
    // The holds are added and compared with the panel's length: 6 + 5 = 11 is more than 10 frames,
    // while 5 + 5 = 10 in the next row just fits. A still layer keeps even holds that are too
    // long.
    QTest::newRow("moving, holds exceed 10 frames") << true << 6 << 5 << false;
    QTest::newRow("moving, holds fill the panel") << true << 5 << 5 << true;
    QTest::newRow("still, holds exceed") << false << 6 << 5 << true;
  }
  void insertLayerDropsTimingThatDoesNotFit() {
    QFETCH(bool, animated);
    QFETCH(int, startOffset);
    QFETCH(int, endOffset);
    QFETCH(bool, kept);
    Panel *p = twoPanels().first;
    LayerP l(new Layer(QSize(4, 4), false));
    // An end placement that differs from the start is what makes the layer count as moving.
    if (animated) l->setPlacement(at({10, 0}), Layer::EndMatrix);
    l->startOffset = startOffset;
    l->endOffset = endOffset;
    l->easeIn = 1;
    l->easeOut = 2;
    p->getSketch()->insertLayer(1, l.getPointer());
    // All four values are compared at once because they are dropped together: the easing of 1 and
    // 2 frames goes too, although it would fit by itself.
    const QList<int> timing{l->startOffset, l->endOffset, l->easeIn, l->easeOut};
    QCOMPARE(timing, kept ? QList<int>({startOffset, endOffset, 1, 2}) : QList<int>({0, 0, 0, 0}));
  }

  void removeAndMoveLayers() {
    SketchP s(new Sketch());
    LayerP a(new Layer(QSize(4, 4), false)), b(new Layer(QSize(4, 4), false));
    s->addLayer(a.getPointer());
    s->addLayer(b.getPointer());
    // With two layers the valid targets are 0 and 1. This move and the next, from -1, are ignored,
    // so the first layer is still in place at the check after them.
    s->moveLayer(0, 2);
    s->moveLayer(-1, 0);
    QCOMPARE(s->getLayer(0), a.getPointer());
    s->moveLayer(1, 0);
    QCOMPARE(s->getLayer(0), b.getPointer());
    // An index equal to the count and a layer that belongs to no sketch are both ignored, which
    // leaves the count at 2.
    s->removeLayer(2);
    LayerP stranger(new Layer(QSize(4, 4), false));
    s->removeLayer(stranger.getPointer());
    QCOMPARE(s->getLayerCount(), 2);
    s->removeLayer(a.getPointer());
    // The reference left is the test's own, so the sketch gave up its share on removal.
    QCOMPARE(a->getRefCount(), 1);
    s->removeLayer(0);
    QCOMPARE(s->getLayerCount(), 0);
    QVERIFY(!s->getLayer(0) && !s->getLayer(-1));
  }

  void currentLayerOutOfRangeIsNeutral() {
    SketchP s(new Sketch());
    auto *bg = new Layer(QSize(4, 4), false);
    s->addLayer(bg);
    auto *top = new Layer(QSize(4, 4), false);
    // The shift gives this layer a matrix other than identity. Without it, the matrix check below
    // could not tell the real matrix from the neutral one used for a bad index.
    top->setPlacement(at({7, 0}), Layer::StartMatrix);
    s->addLayer(top);
    QSignalSpy changed(s.getPointer(), &Sketch::layerChanged);
    s->setCurrentLayerIndex(1);
    s->setCurrentLayerIndex(1);
    QCOMPARE(changed.count(), 2); // announced also when unchanged
    QCOMPARE(s->getCurrentLayer(), top);
    QCOMPARE(s->getCurrentLayerMatrix(), top->getCurrentMatrix());
    QVERIFY(!s->getCurrentImage().isNull());

    s->setCurrentLayerIndex(5); // any index is stored
    QCOMPARE(s->getCurrentLayerIndex(), 5);
    QVERIFY(!s->getCurrentLayer());
    // A missing layer yields an identity matrix and null images, so callers can go on without
    // checking the index first. In the next lines -1 lies below the list and 2 is one past its
    // end.
    QVERIFY(s->getCurrentLayerMatrix().isIdentity());
    QVERIFY(s->getLayerCurrentMatrix(-1).isIdentity());
    QVERIFY(s->getCurrentImage().isNull() && s->getCurrentImageCopy().isNull());
    QVERIFY(s->getImage(-1).isNull() && s->getImageCopy(2).isNull());
    s->startDrawing(); // nothing to enlarge
  }

  void startDrawingEnlargesTheCurrentLayer() {
    SketchP s(new Sketch());
    s->addLayer(new Layer(true));
    auto *l = new Layer(false);
    // One opaque pixel at column 6 of row 5 gives the layer something to be cropped to. Cropping
    // in the next line leaves it smaller than the canvas, which is the state startDrawing has to
    // undo.
    l->getRaster(true)->pixels(5)[6] = TPixelRGBM32::Black;
    l->updatePixmapBBox();
    s->addLayer(l);
    QVERIFY(!l->isEnlarged());
    s->setCurrentLayerIndex(1);
    s->startDrawing();
    QVERIFY(l->isEnlarged());
    // Drawing needs room over the whole canvas, so the cropped layer grows back to its full size
    // and not just around the pixel.
    QCOMPARE(l->getSize(), m_canvas);
  }

  void statusAndClear() {
    SketchP s(new Sketch());
    s->addLayer(filled(m_canvas, Qt::red, true));
    s->addLayer(filled(QSize(4, 4), Qt::red));
    s->setLayersStatus(Layer::Loaded);
    QCOMPARE(s->getLayer(1)->getStatus(), Layer::Loaded);
    QSignalSpy modified(s.getPointer(), &Sketch::sketchModified);
    // Two layers are emptied but one signal is sent for the whole sketch. The background returns
    // to opaque white, the layer above it to full transparency.
    s->clear();
    QCOMPARE(modified.count(), 1);
    QCOMPARE(rgba(s->getImage(0), 1, 1), QString("255,255,255,255"));
    QCOMPARE(rgba(s->getImage(1), 1, 1), QString("0,0,0,0"));
    s->notifySketchModified();
    QCOMPARE(modified.count(), 2);
  }

  void exposureSheetLayers() {
    SketchP s(new Sketch());
    // A sketch made without a panel counts as an exposure sheet sketch, and getPanel() is null, so
    // code that handles both kinds must not rely on the panel.
    QVERIFY(s->isXSheetSketch() && !s->getPanel());
    s->createXSheetLayer(QSize(365, 1300));
    // Given a path, the layer is added without its picture being loaded, as its status shows
    // below. Neither overload makes the first layer the background, unlike addLayer.
    s->createXSheetLayer(QStringLiteral(PLOTVANE_TEST_DATA "/rows-rgba.png"));
    QCOMPARE(s->getLayerCount(), 2);
    QCOMPARE(s->getLayer(0)->getName(), QString("XSHBG"));
    QVERIFY(!s->getLayer(0)->isBackground());
    QCOMPARE(s->getLayer(0)->getSize(), QSize(365, 1300));
    QCOMPARE(s->getLayer(1)->getName(), QString("XSHBG"));
    QCOMPARE(s->getLayer(1)->getStatus(), Layer::NotLoaded);
  }

  // Numbers start at 1 and skip both still layers and the background. Here layers 0, 2 and 4 move,
  // so layer 2 is number 1, layer 4 is number 2, and asking for 0 or 3 gives null.
  void animatedLayersAreNumberedAboveTheBackground() {
    SketchP s(new Sketch());
    QList<Layer *> layers;
    for (int i = 0; i < 5; ++i) {
      layers << new Layer(QSize(4, 4), false);
      s->addLayer(layers.last());
    }
    // The placements are set after the layers are added, because addLayer resets those of the
    // first layer. Set earlier, layer 0 would not move and leaving it out would prove nothing.
    for (int i : {0, 2, 4}) // the background's own motion never counts
      layers[i]->setPlacement(at({10, 0}), Layer::EndMatrix);
    QCOMPARE(s->getAnimationCount(), 2);
    QVERIFY(!s->getAnimatedLayer(0));
    QCOMPARE(s->getAnimatedLayer(1), layers[2]);
    QCOMPARE(s->getAnimatedLayer(2), layers[4]);
    QVERIFY(!s->getAnimatedLayer(3));
    QCOMPARE(s->getAnimationNumber(layers[2]), 1);
    QCOMPARE(s->getAnimationNumber(layers[4]), 2);
  }

  // --- Objects

  void objectsInOrder() {
    // Arrows and texts share one list, so an index counts both kinds. The removal by kind at the
    // end relies on this: an index that holds the other kind is left alone.
    SketchP s(new Sketch());
    Arrow *arrow = s->addArrow(QPointF(1, 2), QPointF(30, 40));
    Text *text = s->addText(QPointF(15, 25));
    QCOMPARE(text->boundingRect().topLeft(), QPointF(15, 25));
    QCOMPARE(s->getVectorObjectCount(), 2);
    QCOMPARE(s->getArrowIndex(arrow), 0);
    QCOMPARE(s->getVectorObjectIndex(text), 1);
    QCOMPARE(arrow->getRefCount(), 1);

    auto *second = static_cast<Arrow *>(arrow->clone());
    QVERIFY(s->overlapWithAnotherObject(second)); // a paste exactly over the original
    // After a shift of 5 pixels the two arrows' boxes still intersect, yet no overlap is reported.
    // The test is for an object lying in the same place, not for touching areas.
    second->move(QPointF(5, 5));
    QVERIFY(!s->overlapWithAnotherObject(second));
    s->insertArrow(3, second); // beyond the end: nothing
    QCOMPARE(s->getVectorObjectCount(), 2);
    // Goes between the arrow and the text, which moves the text from index 1 to 2. The removals by
    // index below depend on that order.
    s->insertArrow(1, second);
    QCOMPARE(s->getVectorObject(1), second);
    const TSmartPointerT<Text> refused(new Text());
    s->insertText(-1, refused.getPointer()); // nothing; the text stays the caller's
    QCOMPARE(s->getVectorObjectCount(), 3);

    s->removeObject(3); // index equal to the count: nothing
    s->removeArrow(2);  // a text box there: nothing
    s->removeText(0);   // an arrow there: nothing
    QCOMPARE(s->getVectorObjectCount(), 3);
    s->removeText(text);
    s->removeArrow(second);
    QCOMPARE(s->getVectorObjectCount(), 1);
    s->removeObject(arrow);
    QCOMPARE(s->getVectorObjectCount(), 0);
    QVERIFY(!s->getVectorObject(0));
    QCOMPARE(s->getArrowIndex(arrow), -1);
  }

  void cameraReplacement() {
    Panel *p = twoPanels().first; // 10 frames
    Sketch *s = p->getSketch();
    // The test's own reference keeps the old camera alive after it is replaced, so that its count
    // can still be read. The held count below includes this reference.
    TSmartPointerT<Camera> old(s->getCamera());
    QVERIFY(old);
    const int held = old->getRefCount();
    s->setCamera(old.getPointer()); // the same camera: nothing
    QCOMPARE(old->getRefCount(), held);

    TSmartPointerT<Camera> tooLong(new Camera());
    // Holds of 6 + 5 = 11 frames do not fit into 10. The camera is still accepted, but its holds
    // and its easing are all set to zero, in the caller's object itself.
    tooLong->startOffset = 6;
    tooLong->endOffset = 5;
    tooLong->easeIn = 7;
    tooLong->easeOut = 8;
    s->setCamera(tooLong.getPointer());
    QCOMPARE(s->getCamera(), tooLong.getPointer());
    QCOMPARE(
        QList<int>({tooLong->startOffset, tooLong->endOffset, tooLong->easeIn, tooLong->easeOut}),
        QList<int>({0, 0, 0, 0}));
    QCOMPARE(old->getRefCount(), held - 1); // the sketch let the old one go

    TSmartPointerT<Camera> fits(new Camera());
    // 5 + 5 = 10 fills the panel exactly and is kept: the limit is the panel's length, not one
    // frame less.
    fits->startOffset = 5;
    fits->endOffset = 5;
    s->setCamera(fits.getPointer());
    QCOMPARE(fits->startOffset, 5);
  }

  void cloneForAnotherPanel() {
    auto [p, q] = twoPanels();
    Sketch *s = p->getSketch();
    s->addLayer(filled(QSize(4, 4), Qt::blue));
    s->addArrow(QPointF(0, 0), QPointF(20, 20));
    s->addText(QPointF(5, 5));
    s->setMainMatrix(QTransform::fromTranslate(3, 4));
    // The current index is moved off 0 so that the clone's 0 can be told apart from a copied
    // value. The main matrix, by contrast, is carried over.
    s->setCurrentLayerIndex(1);
    movingCamera(p);
    SketchP c(s->clone(q));
    QCOMPARE(c->getPanel(), q);
    QVERIFY(!c->isXSheetSketch());
    QCOMPARE(c->getMainMatrix(), s->getMainMatrix());
    QCOMPARE(c->getCurrentLayerIndex(), 0);
    QCOMPARE(c->getLayerCount(), 2);
    QVERIFY(c->getLayer(0)->isBackground() && !c->getLayer(1)->isBackground());
    QVERIFY(c->getLayer(1) != s->getLayer(1));
    QCOMPARE(c->getLayer(1)->getStatus(), Layer::Modified);
    QVERIFY(c->getCamera() && c->getCamera() != s->getCamera());
    QCOMPARE(c->getCamera()->getEndPos(), QPointF(132, 24));
    QCOMPARE(c->getVectorObjectCount(), s->getVectorObjectCount());
    // The pointers must differ while type and bounding box agree, which shows real copies. Shared
    // objects would let an edit in one panel change the other.
    for (int i = 0; i < s->getVectorObjectCount(); ++i) {
      QVERIFY(c->getVectorObject(i) != s->getVectorObject(i));
      QCOMPARE(c->getVectorObject(i)->getType(), s->getVectorObject(i)->getType());
      QCOMPARE(c->getVectorObject(i)->boundingRect(), s->getVectorObject(i)->boundingRect());
    }
  }

  // --- Camera framing

  void cameraRectAndAngle_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("rectFraction");
    QTest::addColumn<double>("angleFraction");
    // Start offset 2, end offset 0, 10 frames, no easing: the frame moves over frames 3 to 9,
    // the angle, whose motion ends at the duration, up to frame 10.
    QTest::newRow("before the panel") << -1 << 0.0 << 0.0;
    QTest::newRow("frame 0") << 0 << 0.0 << 0.0;
    QTest::newRow("end of the hold") << 2 << 0.0 << 0.0;
    // One frame after the hold the box has done (3 - 2) / (9 - 2) = 1/7 of its way and the angle
    // (3 - 2) / (10 - 2) = 1/8, which is 11.25 of the 90 degrees.
    QTest::newRow("frame 3") << 3 << 1.0 / 7 << 1.0 / 8;
    QTest::newRow("frame 6") << 6 << 4.0 / 7 << 4.0 / 8;
    QTest::newRow("last frame") << 9 << 1.0 << 7.0 / 8;
    QTest::newRow("frame 10") << 10 << 1.0 << 1.0;
    QTest::newRow("frame 11") << 11 << 1.0 << 1.0;
  }
  void cameraRectAndAngle() {
    QFETCH(int, frame);
    QFETCH(double, rectFraction);
    QFETCH(double, angleFraction);
    Panel *p = twoPanels().first;
    Camera *c = movingCamera(p);
    c->startOffset = 2;
    // An ease-in as long as the hold leaves the even pace of the rows unchanged: frame 3 still
    // gives exactly 1/7.
    c->easeIn = 2;
    c->endAngle = 90;
    const QRectF start(0, 0, 64, 48), end(116, 12, 32, 24);
    QVERIFY(nearRect(c->getStartRect(), start));
    QVERIFY(nearRect(c->getEndRect(), end));
    const Sketch *s = p->getSketch();
    const QRectF r = s->getCameraRect(frame);
    QVERIFY2(
        nearRect(r, blend(start, end, rectFraction)),
        qPrintable(QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    QVERIFY(std::fabs(s->getCameraAngle(frame) - 90 * angleFraction) < 1e-9);

    // Without an end box the camera never moves.
    c->hasEnd = false;
    QVERIFY(nearRect(s->getCameraRect(frame), start));
    // endAngle is still 90 here, so a zero angle shows that a missing end box stops the turn as
    // well as the travel.
    QCOMPARE(s->getCameraAngle(frame), 0.0);
  }

  void easedAndCurvedCameraPaths() {
    Panel *p = twoPanels().first; // 10 frames
    Camera *c = movingCamera(p);
    c->easeIn = 4;
    c->easeOut = 3;
    const Sketch *s = p->getSketch();
    // The arguments are the frame, the start, the end of the ease-in, the start of the ease-out
    // and the end. The box finishes on the last frame, 9, not at the duration of 10, so the
    // ease-out of 3 begins at 9 - 3 = 6.
    const double e = easeInOut(2, 0, 4, 9 - 3, 9);
    QVERIFY(nearRect(s->getCameraRect(2), blend(c->getStartRect(), c->getEndRect(), e)));
    QVERIFY(e < 2.0 / 9); // eased in: behind the even pace

    // Curved: the centre follows the quadratic curve through the control point, the size eases
    // as on the straight path.
    c->easeIn = c->easeOut = 0;
    c->hasLinearPath = false;
    // The control point lies midway between the two centres and 100 pixels below them, so a path
    // that ignored it would miss by tens of pixels.
    c->curveControlPoint = QPointF(82, 124);
    const QRectF half = p->getSketch()->getCameraRect(4); // 10 frames: frame 4.5 would be half
    const double t = easeInOut(4, 0, 0, 9, 9);
    const QPointF s0(32, 24), q(82, 124), s2(132, 24);
    // This is the quadratic Bézier formula. At the even pace t is 4/9, which puts the centre near
    // (76.4, 73.4) where a straight path would stay at y = 24, and makes the box about 49.8 wide.
    const QPointF centre = (1 - t) * (1 - t) * s0 + 2 * t * (1 - t) * q + t * t * s2;
    QVERIFY(near(half.center(), centre, 1e-6));
    QVERIFY(std::fabs(half.width() - (64 * (1 - t) + 32 * t)) < 1e-9);
  }

  void cameraMatrixFillsThePicture() {
    Panel *p = twoPanels().first;
    Camera *c = p->getSketch()->getCamera(); // a start box over the whole canvas
    const Sketch *s = p->getSketch();
    const QSize out(32, 24);
    QTransform m = s->getCameraMatrix(0, out);
    // Two opposite corners fix the mapping: the 64 by 48 box lands on the 32 by 24 picture, a
    // factor of 0.5 on both axes.
    QVERIFY(near(m.map(QPointF(0, 0)), QPointF(0, 0)));
    QVERIFY(near(m.map(QPointF(64, 48)), QPointF(32, 24)));
    QCOMPARE(s->getCameraScale(0, out), qMakePair(0.5, 0.5));

    // Turned: canvas points turn by minus the angle about the frame's centre, then scale.
    c->startAngle = 90;
    m = s->getCameraMatrix(0, out);
    QVERIFY(near(m.map(QPointF(32, 24)), QPointF(16, 12), 1e-9));
    // The point is 10 pixels right of the centre. Turned by -90 degrees, with y pointing down, it
    // lies 10 above; halved, that is 5 above the picture's centre (16, 12), hence (16, 7).
    QVERIFY(near(m.map(QPointF(42, 24)), QPointF(16, 7), 1e-9));

    // A frame without area leaves the picture unframed rather than dividing by zero.
    c->startScale = 0;
    QVERIFY(s->getCameraMatrix(0, out).isIdentity());
    QCOMPARE(s->getCameraScale(0, out), qMakePair(1.0, 1.0));
    // A sketch without a panel gives no camera box to frame by, so the rectangle is null and the
    // matrix stays identity.
    SketchP bare(new Sketch());
    QVERIFY(bare->getCameraRect(3).isNull());
    QVERIFY(bare->getCameraMatrix(3, out).isIdentity());
  }

  // Tries 6 values for each of four timings, 1296 combinations per panel length, on frames from
  // one before the panel to one past its duration. The one-frame panel matters most: its first and
  // last frames coincide, which leaves no span to divide by.
  void cameraFramingIsAlwaysFinite() {
    Scene *scene = fixture::addScene(m_sb, {1, 2, 3, 5});
    for (int i = 0; i < scene->getPanelCount(); ++i) {
      Panel *p = scene->getPanel(i);
      Camera *c = movingCamera(p);
      c->endAngle = 45;
      const int d = p->getTime();
      for (int so = 0; so <= 5; ++so)
        for (int eo = 0; eo <= 5; ++eo)
          for (int ei = 0; ei <= 5; ++ei)
            for (int ee = 0; ee <= 5; ++ee) {
              // The fields are written directly, which goes round the check in setCamera. Holds of
              // 5 + 5 on a one-frame panel therefore reach the framing code, and it has to cope
              // with them.
              c->startOffset = so;
              c->endOffset = eo;
              c->easeIn = ei;
              c->easeOut = ee;
              // Odd sums take the curved path and even ones the straight path, so both are covered
              // without another loop.
              c->hasLinearPath = (so + ee) % 2 == 0;
              for (int f = -1; f <= d + 1; ++f) {
                const QRectF r = p->getSketch()->getCameraRect(f);
                QVERIFY(std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
                        std::isfinite(r.height()));
                QVERIFY(std::isfinite(p->getSketch()->getCameraAngle(f)));
                QVERIFY(finite(p->getSketch()->getCameraMatrix(f, QSize(32, 24))));
              }
            }
    }
  }

  // --- Transitions

  void dissolveOpacity_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("opacity");
    // Start and end durations 3 between panels of 10 and 8 frames: one ramp over 6 frames.
    QTest::newRow("first, frame 6") << true << 6 << 0.0;
    QTest::newRow("first, frame 7") << true << 7 << 0.0;
    // The ramp starts at frame 10 - 3 = 7 and is 3 + 3 = 6 frames long, so frame 8 gives (8 - 7) /
    // 6. In the second panel it falls again from the cut: frame 1 gives (3 - 1) / 6.
    QTest::newRow("first, frame 8") << true << 8 << 1.0 / 6;
    QTest::newRow("first, frame 9") << true << 9 << 2.0 / 6;
    QTest::newRow("second, frame 0") << false << 0 << 3.0 / 6;
    QTest::newRow("second, frame 1") << false << 1 << 2.0 / 6;
    QTest::newRow("second, frame 2") << false << 2 << 1.0 / 6;
    QTest::newRow("second, frame 3") << false << 3 << 0.0;
    QTest::newRow("second, frame 4") << false << 4 << 0.0;
  }
  void dissolveOpacity() {
    QFETCH(bool, first);
    QFETCH(int, frame);
    QFETCH(double, opacity);
    auto [p, q] = twoPanels();
    // No durations are set, so the rows depend on a new transition between these panels having 3
    // and 3.
    TSmartPointerT<DissolveTransition> t(new DissolveTransition(p, q));
    Sketch *s = (first ? p : q)->getSketch();
    QVERIFY(std::fabs(s->getDissolveOpacity(frame, t.getPointer()) - opacity) < 1e-12);
    QCOMPARE(s->getDissolveOpacity(frame, nullptr), 0.0);
  }

  void wipe_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("first");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("x1");
    // Durations 3 and 3 between panels of 10 and 8 frames, a picture 640 wide.
    QTest::newRow("left, first, frame 8") << true << true << 8 << 1.0 / 6 << 0 << 105;
    QTest::newRow("left, first, frame 5") << true << true << 5 << 0.0 << 0 << -1;
    QTest::newRow("left, second, frame 0") << true << false << 0 << 0.5 << 320 << 639;
    // Unlike the dissolve, the factor goes on rising after the cut: (3 + 2) / 6. Left edge 533 and
    // width 106 are rounded down separately, so the clip ends at 638 and not at 639.
    QTest::newRow("left, second, frame 2") << true << false << 2 << 5.0 / 6 << 533 << 638;
    // Past the transition the factor is 0 again but the clip spans the full width. The clip alone
    // therefore does not tell whether a wipe is under way.
    QTest::newRow("left, second, frame 4") << true << false << 4 << 0.0 << 0 << 639;
    QTest::newRow("right, first, frame 8") << false << true << 8 << 1.0 / 6 << 533 << 638;
    QTest::newRow("right, second, frame 0") << false << false << 0 << 0.5 << 0 << 319;
  }
  void wipe() {
    QFETCH(bool, left);
    QFETCH(bool, first);
    QFETCH(int, frame);
    QFETCH(double, factor);
    QFETCH(int, x0);
    QFETCH(int, x1);
    auto [p, q] = twoPanels();
    TSmartPointerT<WipeTransition> t(new WipeTransition(p, q, left));
    Sketch *s = (first ? p : q)->getSketch();
    QVERIFY(std::fabs(s->getWipeFactor(frame, t.getPointer()) - factor) < 1e-12);
    const QRect r = s->getWipeClipRect(frame, t.getPointer(), QSize(640, 480));
    QCOMPARE(r.left(), x0);
    QCOMPARE(r.right(), x1);
    QCOMPARE(r.top(), 0);
    QCOMPARE(r.bottom(), 479);
    QVERIFY(s->getWipeClipRect(frame, nullptr, QSize(640, 480)).isNull());
    QCOMPARE(s->getWipeFactor(frame, nullptr), 0.0);
  }

  void transitionsWithoutLength() {
    auto [p, q] = twoPanels();
    TSmartPointerT<WipeTransition> t(new WipeTransition(p, q, true));
    // With both durations zero the ramp has no length to divide by, so the factors must come out
    // as 0 on all frames of both panels. The same wipe is passed to the dissolve function, which
    // takes other kinds of transition too.
    t->setStartDuration(0);
    t->setEndDuration(0);
    for (Panel *panel : {p, q})
      for (int f = 0; f < panel->getTime(); ++f) {
        Sketch *s = panel->getSketch();
        QCOMPARE(s->getDissolveOpacity(f, t.getPointer()), 0.0);
        QCOMPARE(s->getWipeFactor(f, t.getPointer()), 0.0);
        // A zero-length wipe may give an empty or a full clip, but a negative width would mean its
        // edges had crossed.
        QVERIFY(s->getWipeClipRect(f, t.getPointer(), QSize(640, 480)).width() >= 0);
      }
  }

  void dissolveCameraMatrixIsTheOtherPanelsBoundary() {
    auto [p, q] = twoPanels();
    // Both cameras are moved away from the default, so that picking the wrong panel or the wrong
    // end of the right one gives a different matrix.
    movingCamera(p);
    q->getSketch()->getCamera()->setStartPos(QPointF(10, 10));
    TSmartPointerT<DissolveTransition> t(new DissolveTransition(p, q));
    const QSize out(32, 24);
    // In the first panel: the second panel's opening framing, at any frame.
    QCOMPARE(p->getSketch()->getDissolveCameraMatrix(7, out, t.getPointer()),
             q->getSketch()->getCameraMatrix(0, out));
    // In the second: the first panel's closing framing.
    QCOMPARE(q->getSketch()->getDissolveCameraMatrix(0, out, t.getPointer()),
             p->getSketch()->getCameraMatrix(10, out));
    // Guards the check above it: were the opening and closing framings equal, it could not tell
    // which one was used. Frame 10 is the duration, where the angle would have finished turning as
    // well.
    QVERIFY(p->getSketch()->getCameraMatrix(10, out) != p->getSketch()->getCameraMatrix(0, out));
    QVERIFY(p->getSketch()->getDissolveCameraMatrix(7, out, nullptr).isIdentity());
  }

  // --- Composition

  void hiddenBackgroundGivesWhite() {
    Panel *p = twoPanels().first;
    Sketch *s = p->getSketch();
    // Writing to the image from getImage reaches the layer itself, as the red results below show.
    // Several tests prepare their pictures this way.
    s->getImage(0).fill(Qt::red);
    s->getLayer(0)->setHidden(true);
    const QString white("255,255,255,255"), red("255,0,0,255");
    QCOMPARE(rgba(s->getOverallImage(QRect(0, 0, 10, 10)), 5, 5), white);
    // Black is passed as the background colour, yet the result is white: a hidden background is
    // replaced by white paper, not by the colour meant for the area around the sketch.
    QCOMPARE(rgba(s->getOverallImage(false, false, Qt::black, 1, false), 5, 5), white);
    QCOMPARE(rgba(s->getOverallImage(3, false, false, nullptr), 5, 5), white);
    // The merged picture and the background picture ignore the hidden flag and still use the
    // layer's own pixels.
    QCOMPARE(rgba(s->getMergedImage(), 5, 5), red);
    QCOMPARE(rgba(s->getBGImage(false), 5, 5), red);
  }

  void placedLayerLandsWhereExpected() {
    Panel *p = twoPanels().first;
    Sketch *s = p->getSketch();
    // A blue 4x4 square at (10, 10), cropped to its box, then doubled about its middle (11, 11):
    // it covers pixels 9 to 16.
    auto *l = new Layer(false);
    {
      // The inner block ends the painter before the layer is cropped, so that no painter is still
      // open on its pixels at that point.
      QImage image = l->getImage();
      QPainter painter(&image);
      painter.fillRect(10, 10, 4, 4, Qt::blue);
    }
    l->updatePixmapBBox();
    QCOMPARE(l->getBBox(), QRect(10, 10, 4, 4));
    // The square's edges at 10 and 14 move to 11 - 2 = 9 and 11 + 6 = 17, so the last pixel
    // covered is 16. Start and end are scaled alike to keep the layer still for the first probes.
    l->scale(2, 2, Layer::StartMatrix);
    l->scale(2, 2, Layer::EndMatrix);
    s->addLayer(l);

    const QString blue("0,0,255,255"), white("255,255,255,255");
    // Tests two opposite corners inside the square and the pixels just outside on the left and
    // right, so an error of one pixel in place or size is caught. The shift says where the square
    // should have gone.
    auto probe = [&](const QImage &image, QPoint shift, const char *what) {
      for (auto [x, y, c] : {std::tuple(9, 9, blue), std::tuple(16, 16, blue),
                             std::tuple(8, 9, white), std::tuple(17, 12, white)})
        QVERIFY2(rgba(image, x + shift.x(), y + shift.y()) == c,
                 qPrintable(QString("%1 at %2,%3").arg(what).arg(x).arg(y)));
    };
    probe(s->getOverallImage(false, false, Qt::white, 1, false), {}, "current placements");
    probe(s->getOverallImage(5, false, false, nullptr), {}, "frame");
    probe(s->getMergedImage(), {}, "merged");
    // The area picture has its origin at canvas point (4, 6), so canvas pixel (9, 9) is read at
    // (5, 3).
    probe(s->getOverallImage(QRect(4, 6, 20, 20)), {-4, -6}, "area");
    QCOMPARE(s->getOverallImage(QRect(4, 6, 20, 20)).size(), QSize(20, 20));

    // Moving layer: at its end placement, 20 pixels further right, from frame 10 on.
    l->move(QPointF(20, 0), Layer::EndMatrix);
    probe(s->getOverallImage(10, false, false, nullptr), {20, 0}, "end of the move");
    probe(s->getOverallImage(0, false, false, nullptr), {}, "start of the move");
    // A hidden layer is not drawn.
    l->setHidden(true);
    QCOMPARE(rgba(s->getOverallImage(0, false, false, nullptr), 12, 12), white);
  }

  void loneLayerIsNotCopied() {
    Panel *p = twoPanels().first;
    Sketch *s = p->getSketch();
    // Addresses are compared, not colours: a copy would look the same, and the point is that a
    // single plain layer is handed out without one.
    const uchar *pixels = s->getImage(0).constBits();
    QCOMPARE(s->getOverallImage(0, false, false, nullptr).constBits(), pixels);
    QCOMPARE(s->getOverallImage(false, false, Qt::white, 1, false).constBits(), pixels);
    // A transition paints over the picture: then it is a copy.
    TSmartPointerT<FadeOutTransition> fade(new FadeOutTransition(p, Qt::black));
    const QImage tinted = s->getOverallImage(9, false, false, fade.getPointer());
    QVERIFY(tinted.constBits() != pixels);
    QCOMPARE(rgba(s->getImage(0), 3, 3), QString("255,255,255,255"));
  }

  void scaledPictureWithObjects() {
    Panel *p = twoPanels().first;
    Sketch *s = p->getSketch();
    {
      QImage image = s->getImage(0);
      QPainter painter(&image);
      painter.fillRect(40, 30, 2, 2, Qt::red);
    }
    const QColor seeThroughGreen(0, 255, 0, 0);
    // Not the view: the sketch unscaled in the top-left quarter of a picture twice the size, on
    // the background colour made opaque.
    const QImage plain = s->getOverallImage(false, true, seeThroughGreen, 2, true);
    QCOMPARE(plain.size(), m_canvas * 2);
    QCOMPARE(rgba(plain, 40, 30), QString("255,0,0,255"));
    QCOMPARE(rgba(plain, 50, 40), QString("255,255,255,255"));
    QCOMPARE(rgba(plain, 100, 80), QString("0,255,0,255"));
    // The view: scaled, then through the main matrix.
    s->setMainMatrix(QTransform::fromTranslate(5, 0));
    // The shift counts in canvas pixels and is doubled with the picture: the red square starts at
    // (40 + 5) * 2 = 90 and ends at 93. The first 10 columns are uncovered, so (2, 2) shows the
    // background colour.
    const QImage view = s->getOverallImage(true, false, seeThroughGreen, 2, false);
    QCOMPARE(rgba(view, 90, 60), QString("255,0,0,255"));
    QCOMPARE(rgba(view, 93, 63), QString("255,0,0,255"));
    QCOMPARE(rgba(view, 80, 60), QString("255,255,255,255"));
    QCOMPARE(rgba(view, 2, 2), QString("0,255,0,255"));
    // Objects are drawn over the picture.
    s->addArrow(QPointF(5, 5), QPointF(60, 45));
    QVERIFY(s->getOverallImage(false, true, Qt::white, 1, false) !=
            s->getOverallImage(false, false, Qt::white, 1, false).copy());
    QVERIFY(s->getOverallImage(3, false, true, nullptr) != s->getMergedImage());
  }

  // A picture drawn into a reused buffer is the one getOverallImage gives, whatever the buffer
  // held; a buffer another image shares is left to that image.
  void overallImageIntoABuffer_data() {
    QTest::addColumn<QSize>("bufferSize");
    QTest::addColumn<bool>("shared");
    QTest::newRow("null") << QSize() << false;
    QTest::newRow("the picture's size") << QSize(32, 24) << false;
    QTest::newRow("another size") << QSize(7, 90) << false;
    QTest::newRow("the picture's size, shared") << QSize(32, 24) << true;
  }
  void overallImageIntoABuffer() {
    QFETCH(QSize, bufferSize);
    QFETCH(bool, shared);
    Sketch *s = twoPanels().first->getSketch();
    {
      QImage image = s->getImage(0);
      QPainter painter(&image);
      painter.fillRect(20, 10, 9, 7, Qt::red);
    }
    s->addLayer(filled(m_canvas / 2, QColor(0, 0, 255, 128)));
    s->setMainMatrix(QTransform::fromTranslate(3, 2));
    s->addArrow(QPointF(5, 5), QPointF(60, 45));
    QImage buffer;
    if (bufferSize.isValid()) {
      buffer = QImage(bufferSize, QImage::Format_ARGB32_Premultiplied);
      // Magenta appears nowhere in the sketch, so any part of the old buffer that is not painted
      // over fails the comparison.
      buffer.fill(Qt::magenta);
    }
    const QImage sharer = buffer;
    // sharer has just taken a share of the pixels. Detaching gives the buffer its own again, and
    // without it the unshared rows would test the shared case as well.
    if (!shared) buffer.detach();
    s->drawOverallImage(buffer, true, true, QColor(190, 190, 190), 0.5, false);
    QCOMPARE(buffer, s->getOverallImage(true, true, QColor(190, 190, 190), 0.5, false));
    // The image that shared the buffer must still be magenta, so the drawing went into other
    // memory.
    if (shared) QCOMPARE(rgba(sharer, 0, 0), QString("255,0,255,255"));
  }

  // A small picture drawn straight at its size is the overall picture scaled down smoothly,
  // within the rounding of resampling each layer apart: layers cut at the canvas edge, a hidden
  // background, the main matrix, the camera and an arrow; a line one pixel thin stays visible.
  void smallImage_data() {
    QTest::addColumn<bool>("hiddenBackground");
    QTest::addColumn<QPointF>("layerPos");
    QTest::addColumn<QPointF>("mainShift");
    QTest::newRow("inside") << false << QPointF(10, 8) << QPointF();
    QTest::newRow("reaching past the canvas") << false << QPointF(50, 30) << QPointF();
    QTest::newRow("hidden background") << true << QPointF(10, 8) << QPointF();
    QTest::newRow("main matrix, layer reaching past the canvas")
        << false << QPointF(50, 30) << QPointF(-6, -4);
  }
  void smallImage() {
    QFETCH(bool, hiddenBackground);
    QFETCH(QPointF, layerPos);
    QFETCH(QPointF, mainShift);
    Sketch *s = twoPanels().first->getSketch();
    {
      QImage image = s->getImage(0);
      QPainter painter(&image);
      painter.fillRect(20, 10, 9, 7, Qt::red);
      painter.fillRect(0, 40, 64, 1, Qt::black); // one pixel thin
    }
    s->getLayer(0)->setHidden(hiddenBackground);
    auto *layer = filled(QSize(24, 20), QColor(0, 0, 255, 128));
    s->addLayer(layer);
    layer->setPlacement(at(layerPos), Layer::StartMatrix);
    layer->setPlacement(at(layerPos), Layer::EndMatrix);
    s->setMainMatrix(QTransform::fromTranslate(mainShift.x(), mainShift.y()));
    s->addArrow(QPointF(5, 5), QPointF(60, 45));
    const QColor grey(190, 190, 190);
    const QImage big = s->getOverallImage(true, true, grey, 0.5, true);
    QImage small;
    // The box allows 32 / 64 = 0.5 by width and over 2 by height. The smaller factor wins, giving
    // 32 by 24, the size of the reference picture at 0.5.
    s->drawSmallImage(small, QSize(32, 100), grey); // fitted by its width
    QCOMPARE(small.size(), big.size());
    int worst = 0;
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) {
        const QRgb a = small.pixel(x, y), b = big.pixel(x, y);
        // Keeps the largest difference found in any channel of any pixel, so one badly wrong spot
        // cannot be averaged away by the rest.
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
    if (!hiddenBackground) {
      int darkest = 255;
      // The thin line on canvas row 40 falls on row 20 at half size. A main shift of -4 moves it
      // up by 2, to row 18.
      const int row = 20 + int(mainShift.y() / 2);
      for (int x = 8; x < 24; ++x)
        darkest = std::min(darkest, qGray(small.pixel(x, row)));
      // Halving mixes the black line with a white neighbour to about 127, below the limit of 160.
      // If rows were skipped instead of mixed, the line could vanish and leave 255. The line is on
      // the background, so a hidden one is left out.
      QVERIFY2(darkest < 160, qPrintable(QString::number(darkest)));
    }
    // Nothing to draw: no layers, or a box with no room.
    s->drawSmallImage(small, QSize(0, 10), grey);
    // The buffer still held the last picture, so failing to draw has to clear it and not leave
    // stale content for the caller.
    QVERIFY(small.isNull());
    SketchP empty(new Sketch());
    empty->drawSmallImage(small, QSize(32, 24), grey);
    QVERIFY(small.isNull());
  }

  // A snapshot taken for another thread draws the sketch as it was taken, whatever changes after:
  // its layers outlive their removal and its objects are copies. A text box, whose document
  // belongs to the sketch's thread, keeps the snapshot at home.
  void snapshotKeepsWhatItTook() {
    Sketch *s = twoPanels().first->getSketch();
    auto *layer = filled(QSize(24, 20), QColor(0, 0, 255, 255));
    s->addLayer(layer);
    s->addArrow(QPointF(5, 5), QPointF(60, 45));
    const Sketch::Snapshot snapshot = s->takeSnapshot();
    QVERIFY(snapshot.portable);
    QImage before;
    // This overload is static and takes the snapshot in place of a sketch, so nothing it draws can
    // come from the live one.
    Sketch::drawSmallImage(snapshot, before, QSize(64, 48), Qt::white);
    QVERIFY(!before.isNull());
    QImage live;
    s->drawSmallImage(live, QSize(64, 48), Qt::white);
    QCOMPARE(before, live);

    s->getCamera()->setStartPos(QPointF(10, 10));
    s->setMainMatrix(QTransform::fromTranslate(8, 8));
    s->removeLayer(layer); // the snapshot's reference is the last one
    // The remaining reference is the snapshot's. Reading the count through the bare pointer works
    // here because the snapshot is still in scope.
    QCOMPARE(layer->getRefCount(), 1);
    QImage after;
    Sketch::drawSmallImage(snapshot, after, QSize(64, 48), Qt::white);
    QCOMPARE(after, before);
    s->drawSmallImage(live, QSize(64, 48), Qt::white);
    // Shows that the changes do alter the live picture; otherwise the unchanged snapshot would
    // prove nothing.
    QVERIFY(live != before);

    s->addText(QPointF(4, 4));
    QVERIFY(!s->takeSnapshot().portable);

    // The camera keeps the view of the canvas that drew it last, not the small picture's.
    s->getCamera()->viewMatrix = QTransform::fromScale(2, 2);
    s->drawSmallImage(live, QSize(32, 24), Qt::white);
    QCOMPARE(s->getCamera()->viewMatrix, QTransform::fromScale(2, 2));
  }

  void fadeTints_data() {
    QTest::addColumn<bool>("fadeIn");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QList<int>>("grey"); // the white canvas under a black tint
    QTest::newRow("fade out over 3")
        << false << 3 << QList<int>{5, 6, 7, 8, 9} << QList<int>{255, 255, 170, 85, 0};
    QTest::newRow("fade in over 3")
        << true << 3 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 85, 170, 255, 255};
    // With no length there is no frame to tint and nothing to divide by, so the canvas stays white
    // even on frame 0.
    QTest::newRow("fade without length")
        << true << 0 << QList<int>{0, 1, 9} << QList<int>{255, 255, 255};
  }
  void fadeTints() {
    QFETCH(bool, fadeIn);
    QFETCH(int, duration);
    QFETCH(QList<int>, frames);
    QFETCH(QList<int>, grey);
    Panel *p = twoPanels().first; // 10 frames
    Sketch *s = p->getSketch();
    TSmartPointerT<Transition> t(fadeIn
                                     ? static_cast<Transition *>(new FadeInTransition(p, Qt::black))
                                     : new FadeOutTransition(p, Qt::black));
    t->setDuration(duration);
    for (int i = 0; i < frames.size(); ++i) {
      for (bool view : {false, true}) {
        const QColor c =
            s->getOverallImage(frames[i], view, false, t.getPointer()).pixelColor(3, 3);
        // One step of rounding is allowed, since thirds of 255 pass through blending. Red must
        // equal blue so that a coloured tint is not taken for grey.
        QVERIFY2(std::abs(c.red() - grey[i]) <= 1 && c.red() == c.blue(),
                 qPrintable(QString("frame %1: %2").arg(frames[i]).arg(c.red())));
      }
    }
    QCOMPARE(rgba(s->getImage(0), 3, 3), QString("255,255,255,255")); // never on the layer
  }

  void backgroundPictureOverWhite() {
    SketchP s(new Sketch());
    s->addLayer(new Layer(QSize(8, 6), false)); // transparent, made the background
    s->getImage(0).setPixel(1, 1, qRgba(0, 0, 255, 255));
    // The background picture is laid over white, so unpainted pixels come out opaque white. The
    // merged picture below keeps the same pixel fully transparent.
    const QImage bg = s->getBGImage(false);
    QCOMPARE(bg.size(), QSize(8, 6));
    QCOMPARE(rgba(bg, 0, 0), QString("255,255,255,255"));
    QCOMPARE(rgba(bg, 1, 1), QString("0,0,255,255"));
    QCOMPARE(rgba(s->getMergedImage(), 0, 0), QString("0,0,0,0"));
    SketchP empty(new Sketch());
    // Without layers there is no size to give a picture, so these functions return a null image
    // and not a blank one.
    QVERIFY(empty->getBGImage(true).isNull() && empty->getMergedImage().isNull());
    QVERIFY(empty->getOverallImage(0, true, true, nullptr).isNull());
  }

  void dissolveImageIsTheOtherPanel() {
    auto [p, q] = twoPanels();
    q->getSketch()->getImage(0).fill(Qt::green);
    auto *moving = filled(QSize(4, 4), Qt::red);
    moving->setPlacement(at({30, 0}), Layer::EndMatrix);
    p->getSketch()->addLayer(moving);
    TSmartPointerT<DissolveTransition> t(new DissolveTransition(p, q));
    // Asked from the first panel, the dissolve picture is the second panel's, recognised by its
    // green background.
    QCOMPARE(rgba(p->getSketch()->getDissolveImage(t.getPointer(), false, false), 5, 5),
             QString("0,255,0,255"));
    // From the second panel: the first at its end, the layer moved all the way.
    const QImage end = q->getSketch()->getDissolveImage(t.getPointer(), false, false);
    // The red square has travelled from (0, 0) to (30, 0), so (31, 1) lies inside it and its old
    // place at (1, 1) is white again.
    QCOMPARE(rgba(end, 31, 1), QString("255,0,0,255"));
    QCOMPARE(rgba(end, 1, 1), QString("255,255,255,255"));
    QVERIFY(p->getSketch()->getDissolveImage(nullptr, false, false).isNull());
    // A transition can lose one of its panels. With no other side to draw, the result is null,
    // just as with no transition at all.
    t->forgetPanel(q);
    QVERIFY(p->getSketch()->getDissolveImage(t.getPointer(), false, false).isNull());
  }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it is included
// below, after the full class definition it needs.
PLOTVANE_TEST_MAIN(TestSketch)
#include "test_sketch.moc"
