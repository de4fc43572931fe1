#include "testmain.h"

#include "storyboardfixture.h"

#include "model/layer.h"
#include "model/sketch.h"

#include "easeinout.h"
#include "timagecache.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);
QString fixturePath(const char *name) { return dataDir + QLatin1Char('/') + QLatin1String(name); }

bool near(const QPointF &a, const QPointF &b, double eps = 1e-9) {
  return std::fabs(a.x() - b.x()) <= eps && std::fabs(a.y() - b.y()) <= eps;
}

Placement at(QPointF pos, double sx = 1, double sy = 1, double angle = 0) {
  Placement p;
  p.pos = pos;
  p.scaleX = sx;
  p.scaleY = sy;
  p.angle = angle;
  p.updateMatrix();
  return p;
}

QString str(const TPixelRGBM32 &p) {
  return QStringLiteral("(%1,%2,%3,%4)").arg(p.r).arg(p.g).arg(p.b).arg(p.m);
}

TPixelRGBM32 pixel(const TRaster32P &r, int x, int y) { return r->pixels(y)[x]; }

QSize sizeOf(const TRaster32P &r) { return r ? QSize(r->getLx(), r->getLy()) : QSize(); }

// Every pixel of the raster equals p.
bool allPixels(const TRaster32P &r, const TPixelRGBM32 &p) {
  for (int y = 0; y < r->getLy(); ++y)
    for (int x = 0; x < r->getLx(); ++x)
      if (r->pixels(y)[x] != p) return false;
  return true;
}

using LayerP = TSmartPointerT<Layer>;
} // namespace

class TestLayer : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  const QSize m_canvas{64, 48};

  // A moving layer: from the origin to (100, 0) with a default box.
  static LayerP movingLayer() {
    LayerP l(new Layer(QSize(4, 4), false));
    l->setPlacement(at({100, 0}), Layer::EndMatrix);
    return l;
  }

private Q_SLOTS:
  void init() {
    fixture::freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(m_canvas);
    Layer::takeUnreadablePictures();
  }

  // --- Motion

  void matrixAtFrame_data() {
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<int>("easeIn");
    QTest::addColumn<int>("easeOut");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("t"); // expected fraction of the move
    QTest::newRow("first frame") << 0 << 0 << 0 << 0 << 10 << 0 << 0.0;
    QTest::newRow("before the panel") << 0 << 0 << 0 << 0 << 10 << -3 << 0.0;
    QTest::newRow("start hold") << 2 << 0 << 2 << 0 << 10 << 2 << 0.0;
    QTest::newRow("straight middle") << 0 << 0 << 0 << 0 << 11 << 5 << 0.5;
    QTest::newRow("frame 1 moves") << 0 << 0 << 0 << 0 << 10 << 1 << 1.0 / 9;
    QTest::newRow("last frame arrives") << 0 << 0 << 0 << 0 << 10 << 9 << 1.0;
    QTest::newRow("past the panel") << 0 << 0 << 0 << 0 << 10 << 10 << 1.0;
    QTest::newRow("end hold") << 0 << 3 << 0 << 3 << 10 << 7 << 1.0;
    QTest::newRow("both holds") << 2 << 2 << 2 << 2 << 14 << 6 << 4.0 / 9;
    // The ease ramps are positions: ease-in ends at frame 4, ease-out starts 4 before the end.
    QTest::newRow("ease in") << 0 << 0 << 4 << 0 << 11 << 2 << easeInOut(2, 0, 4, 10, 10);
    QTest::newRow("ease out") << 0 << 0 << 0 << 4 << 11 << 8 << easeInOut(8, 0, 0, 6, 10);
    QTest::newRow("holds and eases") << 1 << 2 << 3 << 4 << 20 << 9 << easeInOut(9, 1, 3, 15, 17);
  }
  void matrixAtFrame() {
    QFETCH(int, startOffset);
    QFETCH(int, endOffset);
    QFETCH(int, easeIn);
    QFETCH(int, easeOut);
    QFETCH(int, duration);
    QFETCH(int, frame);
    QFETCH(double, t);
    LayerP l = movingLayer();
    l->startOffset = startOffset;
    l->endOffset = endOffset;
    l->easeIn = easeIn;
    l->easeOut = easeOut;
    const QPointF p = l->getMatrix(frame, duration).map(QPointF(0, 0));
    QVERIFY2(near(p, QPointF(100 * t, 0), 1e-9), qPrintable(QString::number(p.x())));
    // The curved path ends where the straight one does.
    l->hasLinearPath = false;
    if (t == 0 || t == 1)
      QVERIFY(near(l->getMatrix(frame, duration).map(QPointF(0, 0)), QPointF(100 * t, 0)));
  }

  void curvedPathFollowsTheDrawnCurve() {
    // The drawn curve runs from the box centre (20, 20) mapped by the start placement, bent
    // by the control point; the layer's position follows it shifted by the start position.
    LayerP l(new Layer(QSize(4, 4), false));
    l->setBBox(QRect(19, 19, 3, 3)); // integer centre (20, 20)
    l->setPlacement(at({0, 0}), Layer::StartMatrix);
    l->setPlacement(at({100, 0}, 3, 3), Layer::EndMatrix);
    l->hasLinearPath = false;
    l->curveControlPoint = QPointF(70, 120);  // (50, 100) away from the drawn start
    const QTransform m = l->getMatrix(5, 11); // half way, no easing
    // Quadratic Bezier at 0.5: P0 / 4 + Q / 2 + P2 / 4 with the origin mapped through scale 2.
    QVERIFY(near(m.map(QPointF(0, 0)), QPointF(50, 50)));
    QCOMPARE(m.m11(), 2.0);
    QCOMPARE(m.m22(), 2.0);
    // A straight move through the same frame lies on the line.
    l->hasLinearPath = true;
    QVERIFY(near(l->getMatrix(5, 11).map(QPointF(0, 0)), QPointF(50, 0)));
  }

  void motionlessLayers() {
    LayerP plain(new Layer(QSize(4, 4), false));
    LayerP placed(new Layer(QSize(4, 4), false));
    placed->setPlacement(at({5, 7}, 2), Layer::StartMatrix);
    placed->setPlacement(at({5, 7}, 2), Layer::EndMatrix);
    QVERIFY(!plain->hasAnimation() && !placed->hasAnimation());
    for (int frame : {-1, 0, 3, 9, 10, 50}) {
      QVERIFY(plain->getMatrix(frame, 10).isIdentity());
      QCOMPARE(placed->getMatrix(frame, 10), placed->getMatrix(Layer::StartMatrix));
    }
  }

  void placementsByPosition() {
    LayerP l(new Layer(QSize(4, 4), false));
    const auto bad = Layer::MatrixPos(2);
    l->move({3, 4}, Layer::EndMatrix);
    l->scale(2, 3, Layer::EndMatrix);
    l->rotate(0.5, Layer::EndMatrix);
    l->rotate(0.25, Layer::EndMatrix);
    const Placement &end = l->getPlacement(Layer::EndMatrix);
    QCOMPARE(end.pos, QPointF(3, 4));
    QCOMPARE(end.scaleX, 2.0);
    QCOMPARE(end.scaleY, 3.0);
    QCOMPARE(end.angle, 0.75);
    QCOMPARE(l->getMatrix(Layer::EndMatrix), end.getMatrix()); // recomputed at once
    l->setScale(5, 6, Layer::EndMatrix);
    QCOMPARE(l->getPlacement(Layer::EndMatrix).scaleY, 6.0);
    QVERIFY(l->getPlacement(Layer::StartMatrix).isIdentity());
    QCOMPARE(&l->getCurrentPlacement(), &l->getPlacement(Layer::StartMatrix));
    l->setCurrentMatrixPos(Layer::EndMatrix);
    QCOMPARE(l->getCurrentMatrix(), l->getMatrix(Layer::EndMatrix));

    // A position that names neither placement changes nothing and reads as the default.
    const Placement before = l->getPlacement(Layer::EndMatrix);
    l->move({1, 1}, bad);
    l->scale(2, 2, bad);
    l->setScale(2, 2, bad);
    l->rotate(1, bad);
    l->setPlacement(at({9, 9}), bad);
    QVERIFY(l->getPlacement(Layer::EndMatrix) == before);
    QVERIFY(l->getPlacement(Layer::StartMatrix).isIdentity());
    QVERIFY(l->getPlacement(bad).isIdentity());
    QVERIFY(l->getMatrix(bad).isIdentity());
  }

  void animationNeedsDifferentPlacements() {
    LayerP l(new Layer(QSize(4, 4), false));
    l->setPlacement(at({1e-7, 0}), Layer::EndMatrix); // both still the identity
    QVERIFY(!l->hasAnimation());
    QVERIFY(!l->areAnimationMatrixEqual());
    l->setPlacement(at({5, 0}), Layer::StartMatrix);
    l->setPlacement(at({5, 0}), Layer::EndMatrix);
    QVERIFY(!l->hasAnimation());
    QVERIFY(l->areAnimationMatrixEqual());
    l->rotate(0.1, Layer::EndMatrix);
    QVERIFY(l->hasAnimation());
  }

  void almostLinearPath_data() {
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("control");
    QTest::addColumn<bool>("almost");
    QTest::newRow("7.9 off the line") << QPointF(100, 0) << QPointF(50, 7.9) << true;
    QTest::newRow("7.9 on the other side") << QPointF(100, 0) << QPointF(30, -7.9) << true;
    QTest::newRow("8.0 off the line") << QPointF(100, 0) << QPointF(50, 8.0) << false;
    QTest::newRow("beyond the end, on the line") << QPointF(100, 0) << QPointF(300, 0) << true;
    QTest::newRow("centres coincide") << QPointF(0, 0) << QPointF(0, 0) << false;
  }
  void almostLinearPath() {
    QFETCH(QPointF, end);
    QFETCH(QPointF, control);
    QFETCH(bool, almost);
    LayerP l(new Layer(QSize(4, 4), false));
    l->setPlacement(at(end), Layer::EndMatrix);
    l->curveControlPoint = control;
    QCOMPARE(l->isAlmostLinearPath(), almost);
  }

  void polygonOfTheBox() {
    LayerP l(new Layer(QSize(4, 4), false));
    l->setBBox(QRect(10, 20, 5, 4));
    l->setPlacement(at({100, 0}), Layer::EndMatrix);
    const QPolygonF start = l->getPolygon(2, Layer::StartMatrix);
    QCOMPARE(start, QPolygonF({{8, 18}, {8, 26}, {17, 26}, {17, 18}}));
    QCOMPARE(l->getPolygon(2, Layer::EndMatrix),
             QPolygonF({{108, 18}, {108, 26}, {117, 26}, {117, 18}}));
  }

  void resetAnimationKeepsTheHolds() {
    LayerP l = movingLayer();
    l->setBBox(QRect(10, 20, 5, 5)); // centre (12, 22)
    l->startOffset = 3;
    l->endOffset = 2;
    l->easeIn = 5;
    l->easeOut = 6;
    l->hasLinearPath = false;
    l->curveControlPoint = QPointF(40, 40);
    l->setCurrentMatrixPos(Layer::EndMatrix);
    l->resetAnimation();
    QCOMPARE(l->startOffset, 3);
    QCOMPARE(l->endOffset, 2);
    QCOMPARE(l->easeIn, 0);
    QCOMPARE(l->easeOut, 0);
    QVERIFY(l->hasLinearPath);
    QCOMPARE(l->curveControlPoint, QPointF(0, 0));
    QCOMPARE(l->getCurrentMatrixPos(), Layer::StartMatrix);
    QVERIFY(!l->hasAnimation());
    for (Layer::MatrixPos pos : {Layer::StartMatrix, Layer::EndMatrix}) {
      QCOMPARE(l->getPlacement(pos).center, QPointF(12, 22));             // pivots about the pixels
      QVERIFY(near(l->getMatrix(pos).map(QPointF(7, 3)), QPointF(7, 3))); // and does not move
    }
  }

  void animationArrowProbes() {
    // A straight move from (0, 0) to (100, 0), drawn shifted by (20, 40) to be seen whole.
    auto *sketch = new Sketch();
    TSmartPointerT<Sketch> keep(sketch);
    LayerP l = movingLayer();
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      p.translate(20, 40);
      l->drawAnimationArrow(p, sketch);
      QCOMPARE(p.pen().style(), Qt::SolidLine); // the head's pen stays set
      QCOMPARE(p.font().pointSize(), 20);
    }
    auto blue = [&](int x, int y) {
      const QColor c = image.pixelColor(x, y);
      return c.blue() > 200 && c.red() < 80 && c.green() < 80;
    };
    // The head's two lines start at (85, 15) and (85, -15) and end at the tip (100, 0).
    QVERIFY(blue(20 + 92, 40 - 8));
    QVERIFY(blue(20 + 92, 40 + 8));
    QVERIFY(!blue(20 + 92, 40 - 20));
    // The dashed shaft: dashes of 20 pixels with gaps of 20 at a width of 4.
    int onShaft = 0;
    for (int x = 20; x <= 100; ++x)
      onShaft += blue(x, 40);
    QVERIFY2(onShaft > 20 && onShaft < 70, qPrintable(QString::number(onShaft)));
    QVERIFY(!blue(20 - 8, 40));

    // Equal integer centres at start and end: nothing at all.
    LayerP still(new Layer(QSize(4, 4), false));
    still->setPlacement(at({0.3, 0}), Layer::EndMatrix);
    QVERIFY(still->hasAnimation());
    QImage blank(40, 40, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    {
      QPainter p(&blank);
      p.translate(20, 20);
      still->drawAnimationArrow(p, sketch);
    }
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        QCOMPARE(blank.pixel(x, y), qRgb(255, 255, 255));
  }

  void curvedArrowDoesNotFillTheBend() {
    LayerP l = movingLayer();
    l->hasLinearPath = false;
    l->curveControlPoint = QPointF(50, 80);
    QImage image(160, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      p.setBrush(Qt::red); // left over by earlier drawing
      p.translate(20, 10);
      l->drawAnimationArrow(p, nullptr);
    }
    // Inside the bend (between the chord and the curve) stays white; the curve itself, well
    // below the chord and the head, is blue.
    QCOMPARE(image.pixel(20 + 50, 10 + 20), qRgb(255, 255, 255));
    int curve = 0, red = 0;
    for (int y = 10 + 25; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        curve += c.blue() > 200 && c.red() < 80;
        red += c.red() > 200 && c.green() < 80;
      }
    QVERIFY(curve > 20);
    QCOMPARE(red, 0);
  }

  // --- Pixels

  void constructorsSetNameStatusAndForm() {
    LayerP sized(new Layer(QSize(5, 3), true));
    QCOMPARE(sized->getName(), QString());
    QCOMPARE(sized->getStatus(), Layer::Loaded);
    QVERIFY(sized->isEnlarged());
    QCOMPARE(sizeOf(sized->getRaster(true)), QSize(5, 3));
    QVERIFY(allPixels(sized->getRaster(true), TPixelRGBM32::White));

    LayerP blank(new Layer(false));
    QCOMPARE(blank->getName(), QString("Layer"));
    QCOMPARE(blank->getStatus(), Layer::Modified);
    QCOMPARE(blank->getCanvasSize(), m_canvas);
    QCOMPARE(sizeOf(blank->getRaster(true)), m_canvas);
    QVERIFY(allPixels(blank->getRaster(true), TPixelRGBM32::Transparent));
    QVERIFY(allPixels(LayerP(new Layer(true))->getRaster(true), TPixelRGBM32::White));

    const TRaster32P r(2, 2);
    LayerP fromImage(new Layer(TImageP(new TRasterImage(r)), at({1, 2}), false));
    QCOMPARE(fromImage->getRaster(true).getPointer(), r.getPointer()); // cached as given
    QCOMPARE(fromImage->getStatus(), Layer::Loaded);
    QCOMPARE(fromImage->getPlacement(Layer::EndMatrix).pos, QPointF(1, 2));

    LayerP fromFile(new Layer(TFilePath(fixturePath("rows-rgba.png")), at({3, 3}), false));
    QCOMPARE(fromFile->getStatus(), Layer::NotLoaded);
    QVERIFY(!fromFile->isEnlarged());
    QCOMPARE(fromFile->getSavedImagePath(), fixturePath("rows-rgba.png"));
    QCOMPARE(fromFile->getPlacement(Layer::StartMatrix).pos, QPointF(3, 3));
  }

  void cacheKeysAreOwnAndRemovedWithTheLayer() {
    std::string idA, idB;
    {
      LayerP a(new Layer(false)), b(new Layer(false));
      idA = a->getCacheId();
      idB = b->getCacheId();
      QVERIFY(idA != idB);
      QVERIFY(QString::fromStdString(idA).startsWith("LAYER#"));
      QVERIFY(TImageCache::instance()->isCached(idA));
    }
    QVERIFY(!TImageCache::instance()->isCached(idA));
    QVERIFY(!TImageCache::instance()->isCached(idB));
  }

  void fileIsReadLazily() {
    LayerP l(new Layer(TFilePath(fixturePath("rows-rgba.png")), Placement(), false));
    QVERIFY(!TImageCache::instance()->isCached(l->getCacheId()));
    QCOMPARE(l->getSize(), QSize(4, 3)); // from the header, nothing read
    QVERIFY(!TImageCache::instance()->isCached(l->getCacheId()));

    const TRaster32P r = l->getRaster(true);
    QCOMPARE(l->getStatus(), Layer::Loaded);
    QCOMPARE(sizeOf(r), QSize(4, 3));
    // Top row first, premultiplied: red at matte 128, then green, then blue.
    QCOMPARE(str(pixel(r, 0, 0)), str(TPixelRGBM32(128, 0, 0, 128)));
    QCOMPARE(str(pixel(r, 3, 1)), str(TPixelRGBM32(0, 255, 0, 255)));
    QCOMPARE(str(pixel(r, 2, 2)), str(TPixelRGBM32(0, 0, 255, 255)));
    QCOMPARE(l->getRaster(true).getPointer(), r.getPointer()); // read once
  }

  void preloadKeepsNotLoaded() {
    LayerP l(new Layer(TFilePath(fixturePath("rows-rgba.png")), Placement(), false));
    const TRaster32P r = l->getRaster(false);
    QVERIFY(r);
    QCOMPARE(l->getStatus(), Layer::NotLoaded);
    QCOMPARE(l->getRaster(true).getPointer(), r.getPointer());
    QCOMPARE(l->getStatus(), Layer::NotLoaded); // the preloaded raster keeps its file
  }

  // Pixels read only to be shown are given back, oldest first, beyond the budget, and read again
  // when next needed; pixels held, edited or reshaped stay (scrolling through 1000 panels kept
  // every picture read).
  void shownPicturesGiveBackTheOldest() {
    const QString file = fixturePath("rows-rgba.png"); // 4x3: 48 bytes of pixels
    Layer::setShownPicturesBudget(100);
    std::vector<LayerP> layers;
    for (int i = 0; i < 6; ++i)
      layers.emplace_back(new Layer(TFilePath(file), Placement(), false));
    const auto cached = [&](int i) {
      return TImageCache::instance()->isCached(layers[i]->getCacheId());
    };

    const TRaster32P first = layers[0]->getRaster(true);
    const QString pixels0 = str(pixel(first, 0, 0));
    layers[1]->getRaster(true);
    layers[2]->getRaster(true);
    // Layer 0 is held by the pointer above: layer 1, the next oldest, goes instead.
    QVERIFY(cached(0));
    QVERIFY(!cached(1));
    QCOMPARE(layers[1]->getStatus(), Layer::NotLoaded);
    QVERIFY(Layer::shownPicturesBytes() <= 100);

    // Edited and reshaped pixels stay whatever their age.
    layers[3]->getRaster(true);
    layers[3]->setStatus(Layer::Modified);
    layers[4]->setRaster(layers[4]->getRaster(true)->clone());
    layers[5]->getRaster(true);
    layers[0]->getRaster(true); // used again: the youngest now
    layers[1]->getRaster(true);
    QVERIFY(cached(3) && cached(4));
    QCOMPARE(layers[3]->getStatus(), Layer::Modified);
    QVERIFY(Layer::shownPicturesBytes() <= 100);

    // Given back and read again: the file's pixels, Loaded again.
    QVERIFY(!cached(2));
    const TRaster32P again = layers[2]->getRaster(true);
    QCOMPARE(layers[2]->getStatus(), Layer::Loaded);
    QCOMPARE(str(pixel(again, 0, 0)), pixels0);
    Layer::setShownPicturesBudget(qint64(256) << 20);
  }

  void otherDepthsBecome32Bit() {
    LayerP l(new Layer(TFilePath(fixturePath("gray8.png")), Placement(), false));
    const TRaster32P r = l->getRaster(true);
    QCOMPARE(sizeOf(r), QSize(3, 2));
    QVERIFY(allPixels(r, TPixelRGBM32(127, 127, 127, 255)));
  }

  void missingFileGivesABlankCanvas_data() {
    QTest::addColumn<bool>("background");
    QTest::newRow("layer") << false;
    QTest::newRow("background") << true;
  }
  void missingFileGivesABlankCanvas() {
    QFETCH(bool, background);
    QTemporaryDir dir;
    LayerP l(new Layer(TFilePath(dir.filePath("gone.png")), Placement(), background));
    QCOMPARE(l->getSize(), background ? m_canvas : QSize(0, 0));
    const TRaster32P r = l->getRaster(true);
    QCOMPARE(sizeOf(r), m_canvas);
    QVERIFY(allPixels(r, background ? TPixelRGBM32::White : TPixelRGBM32::Transparent));
    // The blank stands for pixels the layer does not have: no save may take it for its picture.
    QCOMPARE(l->getStatus(), Layer::NotLoaded);
    QVERIFY(!l->isPictureUnreadable()); // nothing there to keep
    QVERIFY(Layer::takeUnreadablePictures().isEmpty());

    // No file at all, as for layers made in memory.
    LayerP none(new Layer(TFilePath(), Placement(), false));
    QCOMPARE(none->getSize(), QSize(0, 0));
    QCOMPARE(sizeOf(none->getRaster(false)), m_canvas);
    QCOMPARE(none->getStatus(), Layer::NotLoaded);
  }

  void undecodableFileIsKeptAndReportedOnce() {
    const QString file = fixturePath("truncated.png"); // a PNG cut inside its pixels
    LayerP a(new Layer(TFilePath(file), Placement(), false));
    LayerP b(new Layer(TFilePath(file), Placement(), false));
    a->setBBox(QRect(10, 5, 4, 3)); // as the document stores it
    const TRaster32P r = a->getRaster(true);
    // Blank pixels of the stored size and form: nothing moves, nothing claims to be the file.
    QCOMPARE(sizeOf(r), QSize(4, 3));
    QVERIFY(allPixels(r, TPixelRGBM32::Transparent));
    QVERIFY(a->isPictureUnreadable());
    QCOMPARE(a->getStatus(), Layer::NotLoaded);
    QCOMPARE(a->getSavedImagePath(), file);
    b->getRaster(true);
    a->getRaster(true);
    QCOMPARE(Layer::takeUnreadablePictures(), QStringList{file});
    QVERIFY(Layer::takeUnreadablePictures().isEmpty());

    // A save's cropping leaves the stored box alone.
    a->updatePixmapBBox();
    QCOMPARE(a->getBBox(), QRect(10, 5, 4, 3));

    // Renumbering layers (a move in the panel) does not count as an edit of this one...
    auto *sketch = new Sketch();
    TSmartPointerT<Sketch> keep(sketch);
    sketch->addLayer(new Layer(true));
    sketch->addLayer(a.getPointer());
    sketch->setLayersStatus(Layer::Modified);
    QVERIFY(a->isPictureUnreadable());
    QCOMPARE(a->getStatus(), Layer::NotLoaded);
    QCOMPARE(sketch->getLayer(0)->getStatus(), Layer::Modified);
    // ...while drawing on it does: from then on the user's pixels are the layer's.
    a->setStatus(Layer::Modified);
    QVERIFY(!a->isPictureUnreadable());
  }

  void imagesShareOrCopyTheRaster() {
    LayerP l(new Layer(QSize(8, 8), false));
    QImage shared = l->getImage();
    QCOMPARE(shared.format(), QImage::Format_ARGB32_Premultiplied);
    QImage copy = l->getImageCopy();
    shared.setPixel(2, 3, qRgba(255, 0, 0, 255));
    QCOMPARE(str(pixel(l->getRaster(true), 2, 3)), str(TPixelRGBM32(255, 0, 0, 255)));
    QCOMPARE(copy.pixel(2, 3), 0u);
    QCOMPARE(l->getPixmap().size(), QSize(8, 8));

    // A cached image without a 32-bit raster: nothing to give, nothing to clear.
    LayerP empty(new Layer(TImageP(new TRasterImage()), Placement(), false));
    QVERIFY(!empty->getRaster(true));
    QVERIFY(empty->getImage().isNull());
    QVERIFY(empty->getImageCopy().isNull());
    QVERIFY(empty->getPixmap().isNull());
    empty->clear();
  }

  void cropAndEnlargeRoundTrip() {
    LayerP l(new Layer(false));
    l->setPlacement(at({5, -2}, 2, 0.5, 0.3), Layer::StartMatrix);
    l->setPlacement(at({-7, 4}, 1.5), Layer::EndMatrix);
    const QTransform start = l->getMatrix(Layer::StartMatrix);
    const QTransform end = l->getMatrix(Layer::EndMatrix);
    l->getRaster(true)->pixels(20)[10] = TPixelRGBM32(0, 0, 255, 255);

    l->updatePixmapBBox();
    QCOMPARE(l->getBBox(), QRect(10, 20, 1, 1));
    QVERIFY(!l->isEnlarged());
    QCOMPARE(sizeOf(l->getRaster(true)), QSize(1, 1));
    QCOMPARE(l->getTopLeftCorner(), QPoint(10, 20));
    QCOMPARE(str(pixel(l->getRaster(true), 0, 0)), str(TPixelRGBM32(0, 0, 255, 255)));
    QCOMPARE(l->getSize(), QSize(1, 1));
    for (Layer::MatrixPos pos : {Layer::StartMatrix, Layer::EndMatrix}) {
      QCOMPARE(l->getPlacement(pos).center, QPointF(10, 20));
      const QTransform before = pos == Layer::StartMatrix ? start : end;
      for (QPointF q : {QPointF(0, 0), QPointF(10, 20), QPointF(-3, 50)})
        QVERIFY(near(l->getMatrix(pos).map(q), before.map(q), 1e-9));
    }
    l->updatePixmapBBox(); // cropped already: nothing
    QCOMPARE(sizeOf(l->getRaster(true)), QSize(1, 1));

    l->enlargePixmap();
    const TRaster32P whole = l->getRaster(true);
    QCOMPARE(sizeOf(whole), m_canvas);
    QVERIFY(l->isEnlarged());
    QCOMPARE(l->getBBox(), QRect(QPoint(0, 0), m_canvas));
    QCOMPARE(str(pixel(whole, 10, 20)), str(TPixelRGBM32(0, 0, 255, 255)));
    QCOMPARE(str(pixel(whole, 11, 20)), str(TPixelRGBM32::Transparent));
    l->enlargePixmap();
    QCOMPARE(l->getRaster(true).getPointer(), whole.getPointer());
  }

  // A cropped layer whose placements pivot elsewhere than the middle of its pixels (as an older
  // document's may): made whole (a drawing tool over the canvas does it) and cropped again (a
  // save), it keeps its pivot, so no frame of its motion changes; so does a layer whose pixels
  // fill the canvas, which no crop makes smaller. A crop that finds another box, once pixels were
  // added outside it, pivots about the new box's middle; so does one back to the first box after
  // a crop to another (all the pixels cut, then pasted where they were).
  void cropAgainKeepsThePivot_data() {
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<QString>("between");
    const QRect drawn(10, 20, 6, 10);
    QTest::newRow("same box") << drawn << QString();
    QTest::newRow("pixels added outside the box") << drawn << QStringLiteral("grown");
    QTest::newRow("emptied, then the same pixels again") << drawn << QStringLiteral("emptied");
    QTest::newRow("pixels filling the canvas") << QRect(QPoint(0, 0), m_canvas) << QString();
  }
  void cropAgainKeepsThePivot() {
    QFETCH(QRect, drawn);
    QFETCH(QString, between);
    const auto draw = [](Layer *l, const QRect &r) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          l->getRaster(true)->pixels(y)[x] = TPixelRGBM32(0, 0, 255, 255);
    };
    LayerP l(new Layer(false));
    draw(l.getPointer(), drawn);
    l->updatePixmapBBox();
    l->setPlacement(Placement::fromMatrix(QTransform(1, 0, 0, 1, 4, -3)), Layer::StartMatrix);
    l->setPlacement(Placement::fromMatrix(QTransform().rotate(30).scale(1.5, 1.5)),
                    Layer::EndMatrix);
    const QTransform start = l->getMatrix(Layer::StartMatrix);
    const QTransform middle = l->getMatrix(5, 10);
    l->enlargePixmap();
    if (between == "grown") draw(l.getPointer(), QRect(50, 40, 1, 1));
    if (between == "emptied") {
      l->clear();
      l->updatePixmapBBox(); // blank: it stays whole
      draw(l.getPointer(), drawn);
    }
    l->updatePixmapBBox();
    const QRect box = between == "grown" ? QRect(10, 20, 41, 21) : drawn;
    QCOMPARE(l->getBBox(), box);
    QCOMPARE(l->isEnlarged(), box.size() == m_canvas);
    const bool recentred = !between.isEmpty();
    QCOMPARE(l->getPlacement(Layer::EndMatrix).center,
             recentred ? QPointF(box.center()) : QPointF(0, 0));
    QCOMPARE(l->getMatrix(5, 10) == middle, !recentred);
    // Whichever its pivot, the layer stays where it lies.
    QVERIFY(qFuzzyCompare(l->getMatrix(Layer::StartMatrix), start));
  }

  void blankAndFullLayersStayWhole() {
    LayerP blank(new Layer(false));
    const TRaster32P r = blank->getRaster(true);
    blank->updatePixmapBBox();
    QVERIFY(blank->isEnlarged());
    QCOMPARE(blank->getRaster(true).getPointer(), r.getPointer());
    QCOMPARE(blank->getBBox().size(), QSize(0, 0));

    LayerP bg(new Layer(true));
    bg->updatePixmapBBox();
    QVERIFY(bg->isEnlarged());
    QCOMPARE(sizeOf(bg->getRaster(true)), m_canvas);
    QCOMPARE(bg->getBBox(), QRect(QPoint(0, 0), m_canvas));
    bg->setEnlarged(false);
    bg->setBBox(QRect(1, 1, 2, 2));
    bg->enlargePixmap(); // never for a background layer
    QVERIFY(!bg->isEnlarged());
  }

  void enlargeKeepsWhatItCannotPlace() {
    // No box: the raster stays as it is.
    LayerP l(new Layer(TImageP(new TRasterImage(TRaster32P(3, 3))), Placement(), false));
    l->setEnlarged(false);
    const TRaster32P r = l->getRaster(true);
    l->enlargePixmap();
    QCOMPARE(l->getRaster(true).getPointer(), r.getPointer());
    QVERIFY(!l->isEnlarged());
    // A box reaching past the canvas (a hand-edited document): kept cropped, nothing cut off.
    l->setBBox(QRect(62, 10, 3, 3));
    l->enlargePixmap();
    QCOMPARE(l->getRaster(true).getPointer(), r.getPointer());
    QVERIFY(!l->isEnlarged());
    QCOMPARE(l->getBBox(), QRect(62, 10, 3, 3));
  }

  void cloneIsIndependent() {
    LayerP bg(new Layer(true));
    bg->setName("BG");
    bg->setHidden(true);
    bg->setLocked(true);
    bg->setPlacement(at({4, 4}), Layer::EndMatrix);
    bg->setCurrentMatrixPos(Layer::EndMatrix);
    bg->startOffset = 1;
    bg->endOffset = 2;
    bg->easeIn = 3;
    bg->easeOut = 4;
    bg->hasLinearPath = false;
    bg->curveControlPoint = QPointF(9, 9);
    bg->setBBox(QRect(0, 0, 64, 48));
    bg->setStatus(Layer::Loaded);
    LayerP c(bg->clone());
    QVERIFY(!c->isBackground());
    QCOMPARE(c->getStatus(), Layer::Modified);
    QCOMPARE(c->getName(), QString("BG"));
    QVERIFY(c->isHidden() && c->isLocked() && !c->hasLinearPath);
    QVERIFY(c->getPlacement(Layer::EndMatrix) == bg->getPlacement(Layer::EndMatrix));
    QCOMPARE(c->getCurrentMatrixPos(), Layer::EndMatrix);
    QCOMPARE(QList<int>({c->startOffset, c->endOffset, c->easeIn, c->easeOut}),
             QList<int>({1, 2, 3, 4}));
    QCOMPARE(c->curveControlPoint, QPointF(9, 9));
    QCOMPARE(c->getBBox(), bg->getBBox());
    QVERIFY(c->getCacheId() != bg->getCacheId());
    QVERIFY(c->getPath().isEmpty() && c->getSavedImagePath().isEmpty());
    // Own pixels.
    c->getRaster(true)->pixels(0)[0] = TPixelRGBM32::Black;
    QCOMPARE(str(pixel(bg->getRaster(true), 0, 0)), str(TPixelRGBM32::White));
  }

  void concurrentLoadsShareOneRaster() {
    // The GUI thread and preloaders load one layer at once: everybody ends with the raster the
    // cache holds, so strokes painted into it are never lost to a dropped copy.
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    for (int round = 0; round < 20; ++round) {
      LayerP l(new Layer(TFilePath(fixturePath("rows-rgba.png")), Placement(), false));
      QSemaphore go;
      QList<QFuture<TRaster32 *>> futures;
      for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run(&pool, [&go, &l, i]() -> TRaster32 * {
          go.acquire();
          return l->getRaster(i % 2 == 0).getPointer();
        }));
      go.release(8);
      for (auto &f : futures)
        f.waitForFinished();
      const TRaster32P cached(
          TRasterImageP(TImageCache::instance()->get(l->getCacheId()))->getRaster());
      for (auto &f : futures)
        QCOMPARE(f.result(), cached.getPointer());
      QCOMPARE(l->getRaster(true).getPointer(), cached.getPointer());
    }
  }

  // --- LayerGroup

  void layerGroupHoldsReferences() {
    LayerGroup group;
    LayerP a(new Layer(false)), b(new Layer(false));
    group.addLayer(a.getPointer());
    group.insertLayer(b.getPointer(), 0);
    QCOMPARE(group.getLayer(0), b.getPointer());
    group.insertLayer(a.getPointer(), group.getLayerCount()); // appending is addLayer's
    QCOMPARE(group.getLayerCount(), 2);
    QVERIFY(!group.getLayer(2) && !group.getLayer(-1));

    std::unique_ptr<LayerGroup> copy(group.clone());
    QCOMPARE(copy->getLayerCount(), 2);
    QVERIFY(copy->getLayer(0) != b.getPointer());
    QCOMPARE(copy->getLayer(0)->getStatus(), Layer::Modified);

    // Held nowhere else, a removed layer goes.
    auto *only = new Layer(false);
    const std::string id = only->getCacheId();
    group.addLayer(only);
    group.removeLayer(only);
    QVERIFY(!TImageCache::instance()->isCached(id));
    group.removeLayer(5);
    group.removeLayer(a.getPointer());
    QCOMPARE(group.getLayerCount(), 1);
    QCOMPARE(a->getRefCount(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestLayer)
#include "test_layer.moc"
