#include "timageio.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {
// Layer pictures are large and saved often, so speed beats the last few percent of size. Qt spreads
// its 0..100 compression scale over zlib's levels 0..9: 11 is zlib level 1.
constexpr int kPngCompression = 11;

bool fail(QString *error, const QString &why) {
  if (error) *error = why;
  return false;
}
} // namespace

bool TImageWriter::save(const TFilePath &path, const TRasterP &raster, QString *error) {
  if (path.isEmpty())
    return fail(error, QCoreApplication::translate("TImageWriter", "No file name given"));
  const TRaster32P ras32(raster);
  if (!ras32 || ras32->isEmpty())
    return fail(error, QCoreApplication::translate("TImageWriter", "The picture is empty"));
  const QByteArray format = path.getType().toLower().toLatin1();
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
    return fail(error, QCoreApplication::translate("TImageWriter", "Unsupported picture format"));

  const QImage image = wrapAsQImage(ras32);
  QSaveFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
  QImageWriter writer(&file, format);
  if (format == "png") writer.setCompression(kPngCompression);
  // Formats without an alpha channel get the picture over white rather than undefined colours.
  QImage out = image;
  if (format == "jpg" || format == "jpeg" || format == "bmp") {
    out = QImage(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, image);
  }
  if (!writer.write(out)) {
    file.cancelWriting();
    return fail(error, writer.errorString());
  }
  if (!file.commit()) return fail(error, file.errorString());
  return true;
}

bool TImageWriter::save(const TFilePath &path, const TImageP &image, QString *error) {
  const TRasterImageP ri(image);
  return save(path, ri ? ri->getRaster() : TRasterP(), error);
}

TLevelReader::TLevelReader(const TFilePath &path) {
  if (path.isEmpty()) return;
  QImageReader reader(path.getQString());
  const QSize size = reader.size();
  if (size.isValid()) m_size = TDimension(size.width(), size.height());
}
