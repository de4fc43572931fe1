#include "testmain.h"

#include "timagecache.h"
#include "timageio.h"
#include "trop.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <unistd.h>

namespace {
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);

// Decodes with stb_image, a PNG decoder independent of Qt's. Rows top first, straight RGBA.
QVector<quint32> decodeWithStb(const QString &path, int &w, int &h) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  int n = 0;
  unsigned char *px = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.constData()),
                                            int(bytes.size()), &w, &h, &n, 4);
  QVector<quint32> out;
  if (!px) return out;
  for (int i = 0; i < w * h; ++i)
    out.append(qRgba(px[4 * i], px[4 * i + 1], px[4 * i + 2], px[4 * i + 3]));
  stbi_image_free(px);
  return out;
}
} // namespace

class TestImageIO : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void savedPngIsUprightWithStraightAlpha() {
    // Top row: red at half matte, premultiplied in memory (128, 0, 0, 128). Bottom row: blue.
    TRaster32P r(5, 4);
    r->fill(TPixelRGBM32(0, 0, 255, 255));
    for (int x = 0; x < 5; ++x)
      r->pixels(0)[x] = TPixelRGBM32(128, 0, 0, 128);
    QTemporaryDir tmp;
    const TFilePath path(tmp.path() + QStringLiteral("/layer ü.png"));
    QString error;
    QVERIFY2(TImageWriter::save(path, r, &error), qPrintable(error));

    // Qt's decoder.
    const QImage qt = QImage(path.getQString()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qt.size(), QSize(5, 4));
    QCOMPARE(qt.pixel(2, 0), qRgba(255, 0, 0, 128));
    QCOMPARE(qt.pixel(2, 3), qRgba(0, 0, 255, 255));

    // A second decoder.
    int w = 0, h = 0;
    const QVector<quint32> stb = decodeWithStb(path.getQString(), w, h);
    QCOMPARE(w, 5);
    QCOMPARE(h, 4);
    QCOMPARE(stb[2], qRgba(255, 0, 0, 128));
    QCOMPARE(stb[3 * 5 + 2], qRgba(0, 0, 255, 255));

    // The raster itself is untouched by the save.
    QVERIFY(r->pixels(0)[0] == TPixelRGBM32(128, 0, 0, 128));
  }

  // Layers are written by our own PNG encoder: a checker and three other decoders (Qt's on libpng,
  // stb_image, ImageMagick) read each picture's straight pixels back exactly. The noise is too
  // big for one data chunk and its matte takes every value.
  void savedPngIsReadByOtherReaders_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("noise");
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("one column") << QSize(1, 300) << true;
    QTest::newRow("soft strokes") << QSize(640, 360) << false;
    QTest::newRow("noise over several chunks") << QSize(900, 700) << true;
  }
  void savedPngIsReadByOtherReaders() {
    QFETCH(QSize, size);
    QFETCH(bool, noise);
    TRaster32P r(size.width(), size.height());
    QImage wrapped = wrapAsQImage(r);
    if (noise) {
      QRandomGenerator rng(5);
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
          const int a = rng.bounded(256);
          r->pixels(y)[x] =
              TPixelRGBM32(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a);
        }
    } else {
      wrapped.fill(Qt::transparent);
      QPainter p(&wrapped);
      p.setRenderHint(QPainter::Antialiasing);
      for (int i = 0; i < 20; ++i) {
        p.setPen(QPen(QColor::fromHsv(i * 17, 200, 220, 40 + 10 * i), 1 + i % 7));
        p.drawLine(QPointF(i * 31 % 640, i * 7), QPointF(640 - i * 13, 360 - i * 11));
      }
    }
    const QImage expected = wrapped.convertToFormat(QImage::Format_ARGB32);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("layer.png");
    QString error;
    QVERIFY2(TImageWriter::save(TFilePath(path), r, &error), qPrintable(error));

    QProcess check;
    check.start("pngcheck", {"-q", path});
    QVERIFY2(check.waitForFinished(), "pngcheck did not run");
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());

    QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), expected);
    int w = 0, h = 0;
    const QVector<quint32> stb = decodeWithStb(path, w, h);
    QCOMPARE(QSize(w, h), size);
    QProcess magick;
    magick.start("convert", {path, "-depth", "8", "rgba:-"});
    QVERIFY2(magick.waitForFinished(), "ImageMagick did not run");
    const QByteArray rgba = magick.readAllStandardOutput();
    QCOMPARE(rgba.size(), qsizetype(size.width()) * size.height() * 4);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QRgb want = expected.pixel(x, y);
        const int i = y * size.width() + x;
        const auto *m = reinterpret_cast<const uchar *>(rgba.constData()) + 4 * i;
        if (stb[i] != want || qRgba(m[0], m[1], m[2], m[3]) != want)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 wanted, stb %4, ImageMagick %5")
                               .arg(x)
                               .arg(y)
                               .arg(want, 8, 16)
                               .arg(stb[i], 8, 16)
                               .arg(qRgba(m[0], m[1], m[2], m[3]), 8, 16)));
      }
  }

  void pictureMadeByAnotherToolLoadsUpright() {
    const QString path = dataDir + QStringLiteral("/rows-rgba.png");
    TLevelReader reader{TFilePath(path)};
    QVERIFY(reader.isValid());
    QCOMPARE(reader.getImageSize(), TDimension(4, 3));

    TRaster32P r = TRaster32Factory::fromQImage(QImage(path));
    QVERIFY(r);
    QVERIFY(r->pixels(0)[1] == TPixelRGBM32(128, 0, 0, 128)); // premultiplied red, top row
    QVERIFY(r->pixels(1)[1] == TPixelRGBM32(0, 255, 0, 255));
    QVERIFY(r->pixels(2)[1] == TPixelRGBM32(0, 0, 255, 255));

    // Written back, a second decoder sees the file's pixels again.
    QTemporaryDir tmp;
    const TFilePath out(tmp.path() + QStringLiteral("/again.png"));
    QVERIFY(TImageWriter::save(out, r));
    int w = 0, h = 0;
    const QVector<quint32> stb = decodeWithStb(out.getQString(), w, h);
    QCOMPARE(stb.size(), 12);
    QCOMPARE(stb[0], qRgba(255, 0, 0, 128));
    QCOMPARE(stb[4], qRgba(0, 255, 0, 255));
    QCOMPARE(stb[8], qRgba(0, 0, 255, 255));
  }

  // A photo keeps its pixels as the camera took them and says in a tag how to turn them: 16x8
  // stored, red left and blue right, tagged "rotate 90 degrees clockwise".
  void readerTurnsPicturesUpright() {
    QString error;
    const QImage image = TImageReader::load(dataDir + "/exif-orient6.jpg", &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(8, 16));
    const QColor top = image.pixelColor(4, 3), bottom = image.pixelColor(4, 12);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
  }

  // Qt refuses pictures over 128 MB unless told otherwise: an 8000 x 6000 photo needs 192 MB.
  void readerLoadsLargePhotos() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("48 megapixels.png");
    {
      QImage big(8000, 6000, QImage::Format_RGB888);
      big.fill(QColor(10, 20, 30));
      QImageWriter writer(path, "png");
      writer.setCompression(1);
      QVERIFY(writer.write(big));
    }
    QString error;
    const QImage image = TImageReader::load(path, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(8000, 6000));
    QCOMPARE(image.pixel(7999, 5999), qRgb(10, 20, 30));
  }

  // A picture larger than a raster may hold is refused from its header, with its size named.
  void readerRefusesPicturesTooLargeToHold() {
    // A PNG header saying 30000 x 20000, and no pixels behind it.
    const QString path = dataDir + "/huge-header.png";
    QCOMPARE(TLevelReaderP(new TLevelReader(TFilePath(path)))->getImageSize(),
             TDimension(30000, 20000));
    QString error;
    QVERIFY(TImageReader::load(path, &error).isNull());
    QVERIFY2(error.contains("30000 x 20000") && error.contains("too large"), qPrintable(error));

    QVERIFY(TImageReader::load(dataDir + "/missing.png", &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(TImageReader::load(dataDir + "/truncated.png", &error).isNull());
    QVERIFY(!error.isEmpty());
  }

  void badFilesAndPathsAreReported() {
    QTemporaryDir tmp;
    TRaster32P r(2, 2);
    QString error;
    QVERIFY(!TImageWriter::save(TFilePath(), r, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path()), r, &error)); // a folder, no suffix
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path() + "/no/such/dir/x.png"), r, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path() + "/x.unknownformat"), r));
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path() + "/empty.png"), TRaster32P(0, 0)));
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path() + "/null.png"), TRasterP()));
    QVERIFY(!QFile::exists(tmp.path() + "/empty.png"));

    // A folder where the picture should go is not replaced.
    QVERIFY(QDir(tmp.path()).mkdir("dir.png"));
    QVERIFY(!TImageWriter::save(TFilePath(tmp.path() + "/dir.png"), r));
    QVERIFY(QFileInfo(tmp.path() + "/dir.png").isDir());

    QVERIFY(!TLevelReader(TFilePath(tmp.path() + "/missing.png")).isValid());
    QVERIFY(!TLevelReader(TFilePath()).isValid());
    QVERIFY(!TLevelReader(TFilePath(tmp.path())).isValid());
    QVERIFY(QImage(dataDir + "/truncated.png").isNull());
    QVERIFY(!TRaster32Factory::fromQImage(QImage(dataDir + "/truncated.png")));
  }

  void failedSaveKeepsThePreviousFile() {
    QTemporaryDir tmp;
    const TFilePath path(tmp.path() + QStringLiteral("/keep.png"));
    TRaster32P good(3, 3);
    good->fill(TPixelRGBM32::White);
    QVERIFY(TImageWriter::save(path, good));
    const QByteArray before = [&] {
      QFile f(path.getQString());
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    QVERIFY(!TImageWriter::save(path, TRaster32P(0, 0)));
    QFile f(path.getQString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }

  // A file system too small for the picture: the save fails with the system's reason and the
  // previous file stays whole (a failed write once still let the file be committed empty).
  void fullFileSystemKeepsThePreviousFile() {
    if (geteuid() != 0) QSKIP("Mounting a small file system needs root.");
    QTemporaryDir tmp;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", tmp.path()}) != 0)
      QSKIP("A small tmpfs cannot be mounted here.");
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", tmp.path()}); });
    const TFilePath path(tmp.path() + QStringLiteral("/keep.png"));
    TRaster32P small(3, 3);
    small->fill(TPixelRGBM32::White);
    QVERIFY(TImageWriter::save(path, small));
    const qint64 before = QFileInfo(path.getQString()).size();
    // Noise does not compress: far more than the file system holds.
    TRaster32P noise(400, 400);
    QRandomGenerator rng(3);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x)
        noise->pixels(y)[x] = TPixelRGBM32(rng.bounded(256), rng.bounded(256), rng.bounded(256));
    QString error;
    QVERIFY(!TImageWriter::save(path, noise, &error));
    QVERIFY2(error.contains("No space left on device"), qPrintable(error));
    QCOMPARE(QFileInfo(path.getQString()).size(), before);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.png"});
  }
};

PLOTVANE_TEST_MAIN(TestImageIO)
#include "test_imageio.moc"
