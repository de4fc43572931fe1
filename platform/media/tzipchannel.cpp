/*
 * Inflates one zlib stream a row at a time, keeping the inflater's state between calls so that a
 * row starts where the last one ended. The row counter only moves forward, and once a row comes up
 * short the failed flag stays set and later calls return false at once.
 */
#include "tzipchannel.h"

#include <zlib.h>

#include <climits>
#include <vector>

struct TZipChannel::Stream {
  z_stream z{};
  bool open = false;
};

TZipChannel::TZipChannel(const QByteArray &data, qint64 rowBytes, int bytesPerSample,
                         bool prediction)
    : m_stream(std::make_unique<Stream>()), m_data(data), m_rowBytes(rowBytes),
      m_bytesPerSample(bytesPerSample), m_prediction(prediction) {
  // zlib counts in unsigned ints; a channel or row past that cannot be a real one.
  if (rowBytes <= 0 || rowBytes > qint64(UINT_MAX) || qint64(data.size()) > qint64(UINT_MAX)) {
    m_failed = true;
    return;
  }
  z_stream &z = m_stream->z;
  // The input pointer aims into the member array, which must stay unchanged while rows are read.
  z.next_in = reinterpret_cast<Bytef *>(m_data.data());
  z.avail_in = uInt(m_data.size());
  // inflateEnd() may only follow a successful inflateInit(), so the destructor goes by this flag.
  m_stream->open = inflateInit(&z) == Z_OK;
  m_failed = !m_stream->open;
}

TZipChannel::~TZipChannel() {
  if (m_stream->open) inflateEnd(&m_stream->z);
}

bool TZipChannel::row(int row, unsigned char *out) {
  if (m_failed || row < m_nextRow) return false;
  std::vector<unsigned char> skipped;
  while (m_nextRow < row) {
    skipped.resize(size_t(m_rowBytes));
    if (!inflateRow(skipped.data())) return false;
  }
  return inflateRow(out);
}

bool TZipChannel::inflateRow(unsigned char *out) {
  z_stream &z = m_stream->z;
  z.next_out = out;
  z.avail_out = uInt(m_rowBytes);
  while (z.avail_out > 0) {
    const int ret = inflate(&z, Z_NO_FLUSH);
    // The stream's end, damage, or no input left to make progress with: the row stays short.
    if (ret != Z_OK || (z.avail_out > 0 && z.avail_in == 0)) break;
  }
  // Only the space left decides, so a stream that ends exactly with the row's last byte still
  // gives a full row.
  if (z.avail_out > 0) {
    m_failed = true;
    return false;
  }
  if (m_prediction) undoPrediction(out);
  ++m_nextRow;
  return true;
}

void TZipChannel::undoPrediction(unsigned char *out) const {
  if (m_bytesPerSample == 2) {
    // Big-endian 16-bit samples, summed modulo 65536.
    unsigned prev = 0;
    for (qint64 i = 0; i + 1 < m_rowBytes; i += 2) {
      // Stored samples 0x0100 and 0xFFFF give 256 and then 255, as the sum wraps.
      prev = (prev + ((unsigned(out[i]) << 8) | out[i + 1])) & 0xffffu;
      out[i] = (unsigned char)(prev >> 8);
      out[i + 1] = (unsigned char)(prev & 0xffu);
    }
    return;
  }
  for (qint64 i = 1; i < m_rowBytes; ++i)
    out[i] = (unsigned char)(out[i] + out[i - 1]);
}
