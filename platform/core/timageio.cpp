/*
 * Reads and writes picture files through Qt and reports failure by the return value and an
 * optional reason. Loading compares the size the file declares with the raster limit before
 * decoding. Saving encodes the whole picture in memory, then writes it through a QSaveFile, which
 * replaces the target only on commit. PNG goes to TPngEncoder, other formats to QImageWriter.
 */
#include "timageio.h"

#include "tpngencoder.h"

#include "tsystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {
// Always returns false, so a caller can store the reason and leave in one statement.
bool fail(QString *error, const QString &why) {
  if (error) *error = why;
  return false;
}

QString trReader(const char *text) { return QCoreApplication::translate("TImageReader", text); }
} // namespace

QImage TImageReader::load(const QString &path, QString *error) {
  if (path.isEmpty()) {
    fail(error, trReader("No file name given."));
    return QImage();
  }
  // Qt refuses pictures above 128 MB by default: a 48-megapixel photo. The limit follows what a
  // raster may hold instead. It is process-wide: set once, before the first reading on any thread.
  static const bool limitSet = [] {
    // Qt takes this limit in megabytes, hence the division.
    QImageReader::setAllocationLimit(int(TRaster::MaxBytes / (1024 * 1024)));
    return true;
  }();
  Q_UNUSED(limitSet);
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // The product is taken in 64 bits, as 30000 x 30000 x 4 is 3.6 billion and passes int. A quarter
  // turn swaps the sides but not the product, so the stored size will do. A file that does not
  // tell its size goes on to the decoder.
  if (size.isValid() && qint64(size.width()) * size.height() * 4 > TRaster::MaxBytes) {
    fail(error, trReader("The picture is %1 x %2 pixels, too large to load: a picture may hold "
                         "at most %3 megapixels.")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(TRaster::MaxBytes / 4 / 1000000));
    return QImage();
  }
  QImage image;
  if (!reader.read(&image)) {
    fail(error, reader.errorString());
    return QImage();
  }
  return image;
}

bool TImageWriter::encode(const TRasterP &raster, const QByteArray &format, QByteArray *bytes,
                          QString *error) {
  const TRaster32P ras32(raster);
  if (!ras32 || ras32->isEmpty())
    return fail(error, QCoreApplication::translate("TImageWriter", "The picture is empty"));
  // A path without a suffix arrives here from save() as an empty format.
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
    return fail(error, QCoreApplication::translate("TImageWriter", "Unsupported picture format"));
  // Shares the raster's pixels and holds a reference to it, so nothing is copied here.
  const QImage image = wrapAsQImage(ras32);
  if (format == "png") return TPngEncoder::encode(image, bytes, error);
  QBuffer buffer(bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Formats without an alpha channel get the picture over white rather than undefined colours.
  QImage out = image;
  if (format == "jpg" || format == "jpeg" || format == "bmp") {
    out = QImage(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the writer reads the picture.
    QPainter(&out).drawImage(0, 0, image);
  }
  if (!writer.write(out)) return fail(error, writer.errorString());
  return true;
}

bool TImageWriter::save(const TFilePath &path, const TRasterP &raster, QString *error) {
  if (path.isEmpty())
    return fail(error, QCoreApplication::translate("TImageWriter", "No file name given"));
  QByteArray bytes;
  // Encoding comes before the file is opened, so a picture that cannot be encoded never touches
  // the disk. Lower case lets "PNG" match the format names.
  if (!encode(raster, path.getType().toLower().toLatin1(), &bytes, error)) return false;
  QSaveFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail(error, file.errorString());
  // A failed write can still leave a file that commits: the device's error is looked at too.
  QString why;
  if (!TSystem::writeAll(file, bytes)) {
    why = file.errorString();
    // After this the new content is discarded and a file already at the path stays as it was.
    file.cancelWriting();
    return fail(error, why);
  }
  return TSystem::commitSaveFile(file, &why) || fail(error, why);
}

bool TImageWriter::save(const TFilePath &path, const TImageP &image, QString *error) {
  const TRasterImageP ri(image);
  // An image without a raster goes on as a null raster, which encode() refuses as an empty
  // picture.
  return save(path, ri ? ri->getRaster() : TRasterP(), error);
}

TLevelReader::TLevelReader(const TFilePath &path) {
  if (path.isEmpty()) return;
  QImageReader reader(path.getQString());
  const QSize size = reader.size();
  // This is the size as stored. For a photo whose tag asks for a quarter turn,
  // TImageReader::load() gives width and height the other way round.
  if (size.isValid()) m_size = TDimension(size.width(), size.height());
}
