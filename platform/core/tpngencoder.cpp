#include "tpngencoder.h"

#include <QImage>
#include <QRgb>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

// The PNG is written chunk by chunk here rather than through libpng: libdeflate compresses the
// whole filtered picture in one call several times faster than zlib's streaming deflate at a
// like size, and libpng cannot hand its IDAT data to another compressor.
namespace {
// libdeflate's level 2 keeps a sketch layer within a tenth of the size zlib's default level
// gives, in about a third of the time.
constexpr int kLevel = 2;

void appendU32(QByteArray *bytes, quint32 value) {
  const quint32 big = qToBigEndian(value);
  bytes->append(reinterpret_cast<const char *>(&big), 4);
}

// Length, type, data, then the CRC of type and data.
void appendChunk(QByteArray *bytes, const char type[4], const char *data, size_t length) {
  appendU32(bytes, quint32(length));
  const qsizetype start = bytes->size();
  bytes->append(type, 4);
  bytes->append(data, qsizetype(length));
  const quint32 crc =
      libdeflate_crc32(0, bytes->constData() + start, size_t(bytes->size() - start));
  appendU32(bytes, crc);
}

// The rows as PNG's "sub" filter gives them, each after its filter type byte: every byte less
// the same channel of the pixel on its left. Cheap, and it turns the flat runs of a sketch into
// zeros. The colours come out of premultiplication as Qt's own conversion takes them out.
void filterRows(const QImage &image, uchar *out) {
  const int width = image.width(), height = image.height();
  const size_t rowBytes = size_t(width) * 4;
  // Rows converted at once: a strip of a wide layer stays in the cache and under the size the
  // allocator maps fresh from the system.
  const int kStrip = std::max(1, 16384 / std::max(1, width));
  for (int y0 = 0; y0 < height; y0 += kStrip) {
    const int rows = std::min(kStrip, height - y0);
    const QImage strip =
        QImage(image.constScanLine(y0), width, rows, image.bytesPerLine(), image.format())
            .convertToFormat(QImage::Format_RGBA8888);
    for (int r = 0; r < rows; ++r, out += 1 + rowBytes) {
      const uchar *in = strip.constScanLine(r);
      out[0] = 1; // sub
      std::copy(in, in + std::min<size_t>(4, rowBytes), out + 1);
      for (size_t i = 4; i < rowBytes; ++i)
        out[1 + i] = uchar(in[i] - in[i - 4]);
    }
  }
}

struct CompressorFree {
  void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
} // namespace

namespace TPngEncoder {

bool encode(const QImage &source, QByteArray *bytes, QString *error) {
  QImage image = source;
  if (image.format() != QImage::Format_ARGB32_Premultiplied &&
      image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width(), height = image.height();
  if (width <= 0 || height <= 0) {
    if (error) *error = QStringLiteral("The picture is empty");
    return false;
  }
  // The filtered rows and the compressed stream go through buffers each thread keeps: a layer's
  // worth of fresh memory per save costs more in page faults than the compression itself.
  thread_local std::vector<uchar> rows, idat;
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(kLevel));
  const size_t rowsSize = size_t(height) * (1 + size_t(width) * 4);
  try {
    rows.resize(rowsSize);
    if (compressor) idat.resize(libdeflate_zlib_compress_bound(compressor.get(), rowsSize));
  } catch (const std::bad_alloc &) {
    compressor.reset();
  }
  if (!compressor) {
    if (error) *error = QStringLiteral("Out of memory");
    return false;
  }
  filterRows(image, rows.data());
  const size_t packed =
      libdeflate_zlib_compress(compressor.get(), rows.data(), rowsSize, idat.data(), idat.size());
  if (packed == 0) {
    // Cannot happen with a buffer of the bound's size.
    if (error) *error = QStringLiteral("The picture could not be encoded");
    return false;
  }

  constexpr size_t kChunk = 1 << 20;
  bytes->reserve(bytes->size() + qsizetype(packed + 64 + 12 * (packed / kChunk)));
  bytes->append("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  appendU32(&header, quint32(width));
  appendU32(&header, quint32(height));
  header.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, filter set 0, no interlace
  appendChunk(bytes, "IHDR", header.constData(), size_t(header.size()));
  // The stream in chunks of at most 1 MiB: a chunk's length must stay under 2^31, and readers
  // join any split.
  for (size_t at = 0; at < packed; at += kChunk)
    appendChunk(bytes, "IDAT", reinterpret_cast<const char *>(idat.data()) + at,
                std::min(kChunk, packed - at));
  appendChunk(bytes, "IEND", nullptr, 0);
  // A picture far larger than a layer does not keep its buffers.
  constexpr size_t kKeep = size_t(64) << 20;
  if (rows.capacity() > kKeep || idat.capacity() > kKeep) {
    std::vector<uchar>().swap(rows);
    std::vector<uchar>().swap(idat);
  }
  return true;
}

} // namespace TPngEncoder
