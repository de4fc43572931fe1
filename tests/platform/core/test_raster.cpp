/*
 * Checks 32-bit rasters and the operations on them, from filling, mirroring and alpha scaling to
 * bounding boxes and exchange with QImage. Several slots turn on who shares pixel memory: a clone
 * has its own, while an extracted view and a wrapped image use the source's and keep it alive. The
 * slots share no state.
 */
#include "testmain.h"

#include "traster.h"
#include "trop.h"

#include <QPainter>

class TestRaster : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void newRasterIsTransparentAndFillable() {
    TRaster32P r(3, 2);
    QCOMPARE(r->getLx(), 3);
    QCOMPARE(r->getLy(), 2);
    QVERIFY(r->pixels(1)[2] == TPixelRGBM32::Transparent);
    r->fillRawData(TPixelRGBM32::White);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        QVERIFY(r->pixels(y)[x] == TPixelRGBM32::White);
  }

  void cloneIsDeepExtractIsAView() {
    TRaster32P r(4, 4);
    r->fill(TPixelRGBM32::Transparent);
    TRaster32P c = r->clone();
    // Columns 1 to 2 and rows 1 to 3 make a view of 2 by 3 pixels.
    TRaster32P v = r->extract(1, 1, 2, 3); // inclusive corners
    QCOMPARE(v->getLx(), 2);
    QCOMPARE(v->getLy(), 3);
    v->fill(TPixelRGBM32::Black);
    QVERIFY(r->pixels(1)[1] == TPixelRGBM32::Black);
    QVERIFY(r->pixels(3)[2] == TPixelRGBM32::Black);
    // Row 0 and column 3 border the view, so these two checks catch a fill that runs past its
    // edge.
    QVERIFY(r->pixels(0)[1] == TPixelRGBM32::Transparent);
    QVERIFY(r->pixels(1)[3] == TPixelRGBM32::Transparent);
    QVERIFY(c->pixels(1)[1] == TPixelRGBM32::Transparent);
    // Clipped to the raster; nothing inside gives null.
    QCOMPARE(r->extract(-5, -5, 1, 0)->getLx(), 2);
    QVERIFY(!r->extract(10, 10, 12, 12));
    // The view keeps the memory alive after the raster is gone.
    r = TRaster32P();
    QVERIFY(v->pixels(0)[0] == TPixelRGBM32::Black);
  }

  void yMirrorReversesRows() {
    TRaster32P r(2, 3);
    for (int y = 0; y < 3; ++y)
      r->pixels(y)[0] = TPixelRGBM32(y, 0, 0, 255);
    // Row y carries y in red, so after the flip rows 0, 1 and 2 read 2, 1 and 0.
    r->yMirror();
    for (int y = 0; y < 3; ++y)
      QCOMPARE(int(r->pixels(y)[0].r), 2 - y);
  }

  void premultiplyRoundTrip() {
    TRaster32P r(1, 1);
    r->pixels()[0] = TPixelRGBM32(200, 100, 50, 128);
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is about 100.4 and is stored as 100.
    TRop::premultiply(r);
    QCOMPARE(int(r->pixels()[0].r), 100);
    QCOMPARE(int(r->pixels()[0].g), 50);
    QCOMPARE(int(r->pixels()[0].b), 25);
    TRop::depremultiply(r);
    // The way back cannot be exact, since the fraction was lost: 100 * 255 / 128 is about 199.2,
    // hence the tolerance.
    QVERIFY(qAbs(int(r->pixels()[0].r) - 200) <= 1);
    QVERIFY(qAbs(int(r->pixels()[0].g) - 100) <= 1);
    QVERIFY(qAbs(int(r->pixels()[0].b) - 50) <= 2);
    // With alpha 0 there is nothing to divide by, so the leftover colour must be cleared.
    r->pixels()[0] = TPixelRGBM32(10, 10, 10, 0);
    TRop::depremultiply(r);
    QVERIFY(r->pixels()[0] == TPixelRGBM32::Transparent);
  }

  void copyNeedsEqualSizes() {
    TRaster32P a(2, 2), b(2, 2), c(3, 2);
    b->fill(TPixelRGBM32::White);
    QVERIFY(TRop::copy(a, b));
    QVERIFY(a->pixels(1)[1] == TPixelRGBM32::White);
    QVERIFY(!TRop::copy(c, b));
    QVERIFY(c->pixels(0)[0] == TPixelRGBM32::Transparent);
    QVERIFY(!TRop::copy(TRaster32P(), b));
  }

  void computeBBox_data() {
    QTest::addColumn<QList<QPoint>>("visible");
    QTest::addColumn<QRect>("box"); // empty QRect for "empty"
    QTest::newRow("empty") << QList<QPoint>{} << QRect();
    QTest::newRow("one pixel") << QList<QPoint>{{3, 2}} << QRect(QPoint(3, 2), QPoint(3, 2));
    QTest::newRow("corners") << QList<QPoint>{{0, 0}, {9, 7}} << QRect(QPoint(0, 0), QPoint(9, 7));
    QTest::newRow("spread") << QList<QPoint>{{5, 1}, {2, 4}, {7, 6}}
                            << QRect(QPoint(2, 1), QPoint(7, 6));
  }
  void computeBBox() {
    QFETCH(QList<QPoint>, visible);
    QFETCH(QRect, box);
    TRaster32P r(10, 8);
    // Alpha 1 is the faintest a pixel can have without being fully transparent, and it must still
    // count as visible.
    for (const QPoint &p : visible)
      r->pixels(p.y())[p.x()] = TPixelRGBM32(0, 0, 0, 1);
    const TRect b = TRop::computeBBox(r);
    if (box.isNull()) {
      QVERIFY(b.isEmpty());
    } else {
      // Both corners lie inside the box, so the single pixel (3, 2) has x0 = x1 = 3 and y0 = y1 =
      // 2.
      QCOMPARE(QRect(QPoint(b.x0, b.y0), QPoint(b.x1, b.y1)), box);
    }
  }

  void zeroSizedRasterIsHarmless() {
    // A negative width must act as an empty raster, just as a zero width or height does.
    for (const QSize s : {QSize(0, 0), QSize(0, 5), QSize(-3, 4)}) {
      TRaster32P r(s.width(), s.height());
      QVERIFY(r->isEmpty());
      r->fill(TPixelRGBM32::White);
      r->yMirror();
      QVERIFY(r->clone()->isEmpty());
      QVERIFY(!r->extract(0, 0, 1, 1));
      QVERIFY(TRop::computeBBox(r).isEmpty());
      TRop::premultiply(r);
      QVERIFY(wrapAsQImage(r).isNull());
    }
    QVERIFY(TRop::computeBBox(TRaster32P()).isEmpty());
  }

  void qimageWrapsRasterMemory() {
    // Declared outside the inner scope so that the image outlives the raster handle.
    QImage img;
    TPixelRGBM32 *memory = nullptr;
    {
      TRaster32P r(4, 4);
      memory = r->pixels(0);
      img = wrapAsQImage(r);
    }
    // The raster lives on inside the image; painting goes straight into its memory.
    QVERIFY(img.constBits() == reinterpret_cast<const uchar *>(memory));
    {
      QPainter p(&img);
      p.fillRect(QRect(0, 0, 1, 1), QColor(255, 0, 0));
    }
    QVERIFY(memory[0] == TPixelRGBM32(255, 0, 0, 255));
  }

  void fromQImagePremultipliesAndKeepsTopRow() {
    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Format_ARGB32 holds colour not yet scaled by alpha, so red must arrive as 100. The pixel
    // sits in the top row and must land in row 0, which shows that the rows are not flipped.
    img.setPixel(0, 0, qRgba(200, 0, 0, 128));
    TRaster32P r = TRaster32Factory::fromQImage(img);
    QVERIFY(r);
    QCOMPARE(int(r->pixels(0)[0].m), 128);
    QCOMPARE(int(r->pixels(0)[0].r), 100);
    QVERIFY(r->pixels(1)[0] == TPixelRGBM32::Transparent);
    QVERIFY(!TRaster32Factory::fromQImage(QImage()));
  }
};

PLOTVANE_TEST_MAIN(TestRaster)
#include "test_raster.moc"
