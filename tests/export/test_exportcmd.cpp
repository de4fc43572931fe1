#include "testmain.h"

#include "export/exportcmd.h"

class TestExportCmd : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void rasterImageToImage() {
    // 2x3, row 0 red, row 1 half-transparent green (premultiplied), row 2 transparent.
    TRaster32P r(2, 3);
    for (int x = 0; x < 2; ++x) {
      r->pixels(0)[x] = TPixelRGBM32(255, 0, 0, 255);
      r->pixels(1)[x] = TPixelRGBM32(0, 128, 0, 128);
    }
    const QImage image = ExportCmd::rasterImageToImage(TRasterImageP(new TRasterImage(r)));
    QCOMPARE(image.size(), QSize(2, 3));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.pixel(1, 0), qRgba(255, 0, 0, 255)); // upright: row 0 stays on top
    QCOMPARE(image.pixel(0, 1), qRgba(0, 255, 0, 128)); // straight alpha, not darkened
    QCOMPARE(qAlpha(image.pixel(0, 2)), 0);
    // Its own pixels.
    QVERIFY(image.constBits() != r->getRawData());
    r->pixels(0)[0] = TPixelRGBM32::Black;
    QCOMPARE(image.pixel(0, 0), qRgba(255, 0, 0, 255));

    QVERIFY(ExportCmd::rasterImageToImage(TRasterImageP()).isNull());
    QVERIFY(ExportCmd::rasterImageToImage(TRasterImageP(new TRasterImage())).isNull());
    QVERIFY(
        ExportCmd::rasterImageToImage(TRasterImageP(new TRasterImage(TRaster32P(0, 0)))).isNull());
  }
};

PLOTVANE_TEST_MAIN(TestExportCmd)
#include "test_exportcmd.moc"
