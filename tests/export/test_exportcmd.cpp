/*
 * Checks how export pictures are converted, labelled and reported to the user. The conversion
 * tests build tiny rasters with known pixels and look at size, format, row order, alpha and
 * whether memory is shared. The label test paints on a white frame, repeats the layout arithmetic
 * from the font metrics and probes one pixel per box. The viewer test swaps the document opener
 * for a lambda and compares the warning with the closing message that contains it; the last test
 * builds that message directly from its fields.
 */
#include "testmain.h"

#include "export/exportcmd.h"

#include "trop.h"

#include <QPainter>

namespace {

// Whether the pixel shows the label box over white, not white and not text white.
bool isBox(const QImage &image, int x, int y) {
  // White (255) fails the upper bound, and equal channels rule out coloured edges. Both bounds are
  // exclusive: a grey of 170 passes, 140 and 200 do not.
  const QColor c = image.pixelColor(x, y);
  return c.red() < 200 && c.red() > 140 && c.red() == c.green() && c.green() == c.blue();
}

} // namespace

class TestExportCmd : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void rasterImageToImage() {
    // 2x3, row 0 red, row 1 half-transparent green (premultiplied), row 2 transparent.
    TRaster32P r(2, 3);
    for (int x = 0; x < 2; ++x) {
      r->pixels(0)[x] = TPixelRGBM32(255, 0, 0, 255);
      // Full green at alpha 128 is stored as 255 * 128 / 255 = 128; the straight image expected
      // below divides the alpha out again and gets 255.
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

  // Rows keep their order both ways; results never share memory with what they came from.
  void rasterImageRoundTrip() {
    TRaster32P r(2, 3);
    r->fill(TPixelRGBM32::White);
    // Only row 0 is red, so a vertical flip in either direction would show in the pixels checked
    // below.
    r->pixels(0)[0] = r->pixels(0)[1] = TPixelRGBM32(255, 0, 0);
    const QImage image = ExportCmd::rasterToImage(r);
    QCOMPARE(image.size(), QSize(2, 3));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image.pixel(1, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(1, 2), qRgb(255, 255, 255));
    QVERIFY(image.constBits() != r->getRawData());
    QCOMPARE(ExportCmd::rasterToPixmap(r).size(), QSize(2, 3));

    const TRaster32P back = ExportCmd::imageToRaster(image);
    QCOMPARE(back->getSize(), TDimension(2, 3));
    QVERIFY(back->pixels(0)[1] == TPixelRGBM32(255, 0, 0));
    QVERIFY(back->pixels(2)[0] == TPixelRGBM32::White);
    QVERIFY(back->getRawData() != image.constBits());
    // Straight-alpha pictures come in premultiplied.
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(255, 0, 0, 128));
    QVERIFY(ExportCmd::imageToRaster(straight)->pixels(0)[0] == TPixelRGBM32(128, 0, 0, 128));
    QVERIFY(!ExportCmd::imageToRaster(QImage()));
    QVERIFY(!ExportCmd::pixmapToRaster(QPixmap()));
  }

  void otherPixelTypes_data() {
    QTest::addColumn<int>("type"); // 8 grey, 64 deep
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("grey") << 8 << qRgb(77, 77, 77);
    QTest::newRow("64-bit") << 64 << qRgb(255, 128, 0);
  }
  void otherPixelTypes() {
    QFETCH(int, type);
    QFETCH(QRgb, expected);
    TRasterP raster;
    if (type == 8) {
      TRasterGR8P grey(3, 2);
      grey->fill(TPixelGR8(77));
      // The counted pointer keeps the pixels alive after grey leaves this block.
      raster = TRasterP(grey.getPointer());
    } else {
      TRaster64P deep(3, 2);
      // 16-bit channels are 257 times the 8-bit ones: 65535 / 257 = 255 and 32896 / 257 = 128, the
      // colour expected.
      deep->fill(TPixelRGBM64(65535, 32896, 0, 65535));
      raster = TRasterP(deep.getPointer());
    }
    const QImage image = ExportCmd::rasterImageToImage(TRasterImageP(new TRasterImage(raster)));
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.pixel(2, 1), expected);
    // A converter refuses rasters of unequal size.
    QVERIFY(!TRop::convert(TRaster32P(2, 2), raster));
  }

  // Where each box stands, by the layout of the labels, for a frame 720 x 576.
  void labels_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<bool>>("show");
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QList<bool>>("boxes"); // time code, scene, episode, scene time code
    const QList<bool> all{true, true, true, true};
    QTest::newRow("bottom, all") << 0 << all << "EP1" << all;
    QTest::newRow("top, all") << 1 << all << "EP1" << all;
    QTest::newRow("no episode code, no box")
        << 0 << all << "" << QList<bool>{true, true, false, true};
    // The episode box is placed from the scene number's position even when that number is hidden,
    // so it does not slide to the right.
    QTest::newRow("scene number off leaves its gap")
        << 1 << QList<bool>{false, false, true, false} << "EP1"
        << QList<bool>{false, false, true, false};
    QTest::newRow("all off") << 0 << QList<bool>{false, false, false, false} << "EP1"
                             << QList<bool>{false, false, false, false};
  }
  void labels() {
    QFETCH(int, position);
    QFETCH(QList<bool>, show);
    QFETCH(QString, episode);
    QFETCH(QList<bool>, boxes);
    const QSize size(720, 576);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter p(&frame);
    QFont font;
    // int(0.04 * 576) = 23 pixels; the small font below is int(0.7 * 23) = 16.
    font.setPixelSize(int(0.04 * size.height()));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    const QString tc = "00:00:01:05", scene = " 12 ", stc = "00:00:00:03";
    ExportCmd::drawLabels(&p, size, short(position), tc, scene, episode, stc, show[0], show[1],
                          show[2], show[3]);
    // drawLabels() ends the painter itself, so the caller cannot go on drawing with p.
    QVERIFY(!p.isActive());

    // The expected boxes, from the fonts' metrics.
    const QFontMetrics big(font);
    QFont smallFont(font);
    smallFont.setPixelSize(int(0.7 * font.pixelSize()));
    const QFontMetrics small(smallFont);
    // Margins are truncated fractions of the line height: h0 = 27 would give m = int(5.4) = 5.
    const int h0 = big.height(), m = int(0.2 * h0);
    const int h = small.height(), pp = int(0.3 * h), q = int(0.25 * h);
    const bool bottom = position == 0;
    // Bottom labels are measured up from the lower edge, top ones start at the margin. With h0 =
    // 27 and m = 5 the time code begins at row 544 or at row 5.
    const int top0 = bottom ? 576 - h0 - m : m, top = bottom ? 576 - h - q : q;
    const int x1 = (720 - big.horizontalAdvance(tc)) >> 1;
    // Laid out from the right: the scene text ends h pixels before the edge, and the episode text
    // ends 2 * q before the scene text.
    const int w2 = small.horizontalAdvance(scene), x2 = 720 - w2 - h;
    const int x3 = x2 - (small.horizontalAdvance(episode) + 2 * q);
    // One probe per box, a pixel in from its top left corner. The box reaches m or pp to the left
    // of its text, so the probe meets the grey and not a letter.
    const QList<QPoint> corners{{x1 - m + 1, top0 + 1},
                                {x2 - pp + 1, top + 1},
                                {x3 - pp + 1, top + 1},
                                {h - pp + 1, top + 1}};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(isBox(frame, corners[i].x(), corners[i].y()) == boxes[i],
               qPrintable(QString::number(i)));
    // Nothing on the other half, nothing outside the boxes' rows.
    const int clear = bottom ? 0 : 575;
    for (int x = 0; x < 720; x += 7)
      QCOMPARE(frame.pixel(x, clear), qRgb(255, 255, 255));
    // At the top the time code box starts at row m, so row m - 1 has to be white still.
    if (position == 1 && show[0]) QCOMPARE(frame.pixel(x1 - m + 1, m - 1), qRgb(255, 255, 255));
  }

  // A font of 0 pixels is never asked for, even for frames a few pixels high.
  void labelsOnATinyFrame() {
    QImage frame(40, 10, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter p(&frame);
    QFont font;
    // By the 0.7 used in labels(), the small font would come to int(0.7) = 0 pixels, which QFont
    // does not accept.
    font.setPixelSize(1);
    p.setFont(font);
    ExportCmd::drawLabels(&p, frame.size(), 0, "a", "b", "c", "d", true, true, true, true);
    QVERIFY(!p.isActive());
  }

  void noViewer_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("opened") << "a.mov" << true << "";
    QTest::newRow("swf") << "a.swf" << false << "Flash player";
    QTest::newRow("mov") << "a.mov" << false << "QuickTime player";
    QTest::newRow("3gp") << "a.3gp" << false << "QuickTime player";
    QTest::newRow("avi") << "a.avi" << false << "AVI player";
    QTest::newRow("pdf") << "a.pdf" << false << "PDF reader";
    QTest::newRow("other") << "a.png" << false << "";
  }
  void noViewer() {
    QFETCH(QString, file);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QStringList asked;
    // Stands in for the system viewer: it notes the path and gives the row's answer, so no program
    // starts.
    ExportCmd::setDocumentOpener([&](const QString &path) {
      asked << path;
      return opens;
    });
    const QString warning = ExportCmd::showDocument(TFilePath("/tmp/" + file));
    // What an export just wrote: its closing says where it went, by its clean full path, unless
    // the viewer shows it.
    const ExportClosing written = ExportCmd::showWrittenDocument("/tmp//sub/../" + file);
    // Taken out before asked and opens go out of scope, as the opener holds them by reference.
    ExportCmd::setDocumentOpener({});
    // One entry per call. The second path came in as /tmp//sub/../ plus the name and was cleaned
    // before it reached the opener.
    QCOMPARE(asked, (QStringList{"/tmp/" + file, "/tmp/" + file}));
    QCOMPARE(written.shown, opens);
    if (opens) {
      QVERIFY(warning.isEmpty());
      QVERIFY(written.message().isEmpty());
    } else if (message.isEmpty()) {
      // The png row has no player to name, so there is no warning, yet the closing message still
      // tells the place.
      QVERIFY(warning.isEmpty());
      QCOMPARE(written.message(), "It was written to /tmp/" + file + ".");
    } else {
      QVERIFY2(warning.contains(message) && warning.startsWith("It is not possible to display"),
               qPrintable(warning));
      QCOMPARE(written.message(), warning + "\nIt was written to /tmp/" + file + ".");
    }
    QCOMPARE(written.isWarning(), !message.isEmpty());
  }

  // The one closing message: the no-viewer warning, where it wrote, then each notice.
  void closingMessage_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file") << "/out/a.mov"
                            << "" << false << QStringList() << "It was written to /out/a.mov.";
    QTest::newRow("a folder, cleaned")
        << "/out//pictures/./"
        << "" << false << QStringList() << "It was written to /out/pictures.";
    QTest::newRow("a file and its files")
        << "/out/cut.xml"
        << "/out/cut_bin" << false << QStringList()
        << "It was written to /out/cut.xml, its files to /out/cut_bin.";
    QTest::newRow("shown") << "/out/a.mov"
                           << "" << true << QStringList() << "";
    // Notices bring the place back into the message even though the viewer shows the file.
    QTest::newRow("shown with notices")
        << "/out/a.mov"
        << "" << true << QStringList{"one", "two"} << "It was written to /out/a.mov.\none\ntwo";
  }
  void closingMessage() {
    QFETCH(QString, written);
    QFETCH(QString, files);
    QFETCH(bool, shown);
    QFETCH(QStringList, notices);
    QFETCH(QString, message);
    ExportClosing closing(written, files);
    // Set after construction, so message() and isWarning() have to work from the fields as they
    // stand when called.
    closing.shown = shown;
    closing.notices = notices;
    QCOMPARE(closing.message(), message);
    QCOMPARE(closing.isWarning(), !notices.isEmpty());
  }
};

PLOTVANE_TEST_MAIN(TestExportCmd)
#include "test_exportcmd.moc"
