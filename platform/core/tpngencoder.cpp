#include "tpngencoder.h"

#include <QImage>
#include <QRgb>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {
struct Output {
  QByteArray *bytes;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<Output *>(png_get_io_ptr(png));
  out->bytes->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void flushBytes(png_structp) {}

void onError(png_structp png, png_const_charp message) {
  auto *why = static_cast<QString *>(png_get_error_ptr(png));
  if (why) *why = QString::fromLatin1(message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// One row as straight RGBA bytes, with the colours taken out of premultiplication as Qt does.
void toRgba(const QRgb *in, int width, bool premultiplied, png_byte *out) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = premultiplied ? qUnpremultiply(in[x]) : in[x];
    out[4 * x] = png_byte(qRed(p));
    out[4 * x + 1] = png_byte(qGreen(p));
    out[4 * x + 2] = png_byte(qBlue(p));
    out[4 * x + 3] = png_byte(qAlpha(p));
  }
}
} // namespace

namespace TPngEncoder {

bool encode(const QImage &source, QByteArray *bytes, QString *error) {
  QString why;
  QImage image = source;
  if (image.format() != QImage::Format_ARGB32_Premultiplied &&
      image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  const int width = image.width(), height = image.height();
  if (width <= 0 || height <= 0) {
    if (error) *error = QStringLiteral("The picture is empty");
    return false;
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, onError, onWarning);
  if (!png) {
    if (error) *error = QStringLiteral("Out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  Output out{bytes};
  const qsizetype start = bytes->size();
  std::vector<png_byte> row(size_t(width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    bytes->truncate(start);
    if (error) *error = why.isEmpty() ? QStringLiteral("The picture could not be encoded") : why;
    return false;
  }
  png_set_write_fn(png, &out, writeBytes, flushBytes);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 2);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    toRgba(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, premultiplied,
           row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace TPngEncoder
