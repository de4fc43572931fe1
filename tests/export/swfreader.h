/*
 * Loads a whole uncompressed movie file into memory and turns it into a plain record that tests
 * can compare. The read walks the tags in file order, giving each tag body its own bit cursor and
 * folding the result into the record. One running frame carries placement and matrix along, and a
 * copy of it is stored whenever a frame is shown. Pictures are kept by id and reached through the
 * shape that uses them as fill. The success flag is set only at the end tag, so an early return
 * leaves a partly filled record with the flag false.
 */
#pragma once

// A small SWF reader of the tests' own: the header, the tags, the frames with their placements,
// the lossless bitmaps inflated, the sound stream. Bounds-checked: a malformed file gives ok false.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QtEndian>

namespace swf {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1; // x' = a x + c y + tx, y' = b x + d y + ty
  double tx = 0, ty = 0;             // twips
  QPointF map(const QPointF &p) const {
    return QPointF(a * p.x() + c * p.y() + tx, b * p.x() + d * p.y() + ty);
  }
};

struct Frame {
  int character = 0; // what depth 1 shows
  Matrix matrix;
  bool stop = false;
  int soundBytes = 0;
};

struct Movie {
  bool ok = false;
  int version = 0;
  quint32 length = 0;
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0; // twips
  int rate = 0;                               // 8.8
  int frameCount = 0;
  QRgb background = 0;
  bool soundHead = false;
  int soundRateCode = -1, soundFormat = -1, soundBits = 0, soundChannels = 0;
  QList<Frame> frames;          // shown
  QHash<int, QImage> bitmaps;   // id to picture
  QHash<int, int> shapeBitmaps; // shape id to its fill's bitmap id
  QByteArray sound;             // all stream blocks
  int tagCount = 0;
  // Goes from frame to shape to bitmap. A frame out of range or an id not found yields a default
  // value instead of failing, normally ending in a null image.
  QImage shownPicture(int frame) const {
    return bitmaps.value(shapeBitmaps.value(frames.value(frame).character));
  }
};

// Reads bits from the highest of each byte down. It holds a reference to the bytes, so the array
// must outlive the reader.
class Bits {
public:
  Bits(const QByteArray &data, int at = 0) : m_data(data), m_byte(at) {}
  bool ok() const { return m_ok; }
  quint32 ub(int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) {
      if (m_byte >= m_data.size()) {
        // The failure sticks: later good reads don't clear it, so one check after a group of reads
        // is enough.
        m_ok = false;
        return 0;
      }
      const int bit = (uchar(m_data[m_byte]) >> (7 - m_bit)) & 1;
      v = (v << 1) | quint32(bit);
      if (++m_bit == 8) m_bit = 0, ++m_byte;
    }
    return v;
  }
  qint32 sb(int n) {
    const quint32 v = ub(n);
    if (n == 0) return 0;
    // Extends the sign bit upwards. With n = 5, the bits 11110 read as 30; bit 16 is set, so the
    // bits above the low five are filled and the result is -2.
    return (v & (1u << (n - 1))) ? qint32(v | ~((1u << (n - 1)) * 2 - 1)) : qint32(v);
  }
  void align() {
    if (m_bit) m_bit = 0, ++m_byte;
  }
  int u8() {
    align();
    return int(ub(8));
  }
  int u16() {
    const int lo = u8();
    return lo | (u8() << 8);
  }
  quint32 u32() {
    const quint32 lo = quint32(u16());
    return lo | (quint32(u16()) << 16);
  }
  int pos() const { return m_byte; }
  void rect(int &x0, int &x1, int &y0, int &y1) {
    align();
    const int n = int(ub(5));
    x0 = sb(n), x1 = sb(n), y0 = sb(n), y1 = sb(n);
    align();
  }
  Matrix matrix() {
    align();
    Matrix m;
    if (ub(1)) {
      const int n = int(ub(5));
      // Fixed point with 16 fraction bits: a raw 32768 gives 0.5. The commas keep the reads in
      // file order.
      m.a = sb(n) / 65536.0, m.d = sb(n) / 65536.0;
    }
    if (ub(1)) {
      const int n = int(ub(5));
      m.b = sb(n) / 65536.0, m.c = sb(n) / 65536.0;
    }
    const int n = int(ub(5));
    m.tx = sb(n), m.ty = sb(n);
    align();
    return m;
  }

private:
  const QByteArray &m_data;
  int m_byte = 0, m_bit = 0;
  bool m_ok = true;
};

inline QImage inflateBitmap(const QByteArray &body, int format, bool alpha) {
  Bits b(body);
  b.u16();
  if (b.u8() != format) return QImage();
  const int w = b.u16(), h = b.u16();
  if (!b.ok() || w <= 0 || h <= 0) return QImage();
  // Skips the id (2 bytes), format (1), width (2) and height (2), leaving the zlib data.
  QByteArray z = body.mid(7);
  QByteArray sized(4, 0);
  // qUncompress expects the unpacked size in front as four big-endian bytes, which the tag lacks.
  // A 2 by 3 picture gives 24.
  qToBigEndian<quint32>(quint32(w) * quint32(h) * 4, sized.data());
  const QByteArray raw = qUncompress(sized + z);
  if (raw.size() != qsizetype(w) * h * 4) return QImage();
  QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
    const auto *p = reinterpret_cast<const uchar *>(raw.constData()) + qsizetype(y) * w * 4;
    // Each pixel is stored as alpha, red, green, blue.
    for (int x = 0; x < w; ++x, p += 4)
      line[x] = qRgba(p[1], p[2], p[3], alpha ? p[0] : 255);
  }
  return img;
}

inline Movie read(const QString &path) {
  Movie m;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return m;
  const QByteArray data = f.readAll();
  if (data.size() < 8 || !data.startsWith("FWS")) return m;
  Bits b(data, 3);
  m.version = b.u8();
  m.length = b.u32();
  b.rect(m.xmin, m.xmax, m.ymin, m.ymax);
  m.rate = b.u16();
  m.frameCount = b.u16();
  if (!b.ok() || m.length != quint32(data.size())) return m;
  int at = b.pos();
  Frame current;
  while (true) {
    if (at + 2 > data.size()) return m;
    const int head = uchar(data[at]) | (uchar(data[at + 1]) << 8);
    // The low six bits hold the length, the rest the code: 0x0043 is code 1 with 3 bytes. A length
    // of 0x3f means that a 32-bit one follows.
    const int code = head >> 6;
    qint64 len = head & 0x3f;
    at += 2;
    if (len == 0x3f) {
      if (at + 4 > data.size()) return m;
      len = qFromLittleEndian<quint32>(data.constData() + at);
      at += 4;
    }
    if (at + len > data.size()) return m;
    const QByteArray body = data.mid(at, len);
    at += int(len);
    ++m.tagCount;
    Bits t(body);
    switch (code) {
    case 0: m.ok = at == data.size(); return m;
    case 1:
      m.frames << current;
      // Character and matrix stay for the next frame; the stop flag and sound count belong to one
      // frame.
      current.stop = false, current.soundBytes = 0;
      break;
    case 9: m.background = qRgb(uchar(body[0]), uchar(body[1]), uchar(body[2])); break;
    case 12: current.stop = current.stop || body.startsWith('\x07'); break;
    case 19:
      current.soundBytes += int(body.size());
      m.sound += body;
      break;
    case 45: {
      m.soundHead = true;
      t.u8();
      t.ub(0);
      m.soundFormat = int(t.ub(4)), m.soundRateCode = int(t.ub(2));
      m.soundBits = t.ub(1) ? 16 : 8, m.soundChannels = t.ub(1) ? 2 : 1;
      break;
    }
    case 20:
    case 36: {
      const int id = t.u16();
      m.bitmaps.insert(id, inflateBitmap(body, 5, code == 36));
      break;
    }
    case 2: {
      const int id = t.u16();
      int x0, x1, y0, y1;
      t.rect(x0, x1, y0, y1);
      if (t.u8() >= 1 && (t.u8() & 0x40)) m.shapeBitmaps.insert(id, t.u16());
      break;
    }
    case 26: {
      const int flags = t.u8();
      t.u16(); // depth
      // A field whose flag is unset isn't in the tag, so the running frame keeps its earlier
      // value.
      if (flags & 0x02) current.character = t.u16();
      if (flags & 0x04) current.matrix = t.matrix();
      break;
    }
    default: break;
    }
  }
}

} // namespace swf
