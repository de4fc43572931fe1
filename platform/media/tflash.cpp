/*
 * Builds a Flash movie in two stages: drawing calls append finished tags to a temporary spool, and
 * writeMovie() writes the header to the device and copies the spool after it. Imp holds the state
 * the calls share, while Bytes and tag() pack numbers into the file format. A frame runs through
 * beginFrame(), multMatrix(), draw() and endFrame(), which adds the sound block and the tag that
 * shows the frame. Alpha, background, sound rate and sound belong before the first frame, because
 * pixels and sound blocks are spooled with the values of that moment.
 */
#include "tflash.h"

#include "tsop.h"
#include "tsound.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <zlib.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

std::mutex g_hookMutex;
TFlash::WriteHook g_writeHook;

QString tr(const char *text) { return QCoreApplication::translate("TFlash", text); }

[[noreturn]] void fail(const QString &why) { throw TImageException(why); }

enum Tag {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  SetBackgroundColor = 9,
  DoAction = 12,
  SoundStreamBlock = 19,
  DefineBitsLossless = 20,
  PlaceObject2 = 26,
  DefineBitsLossless2 = 36,
  SoundStreamHead2 = 45,
};

constexpr int Twips = 20;
constexpr int Version = 6;

// Little-endian bytes and the bit fields SWF packs most significant bit first.
class Bytes {
public:
  QByteArray data;

  // Whole bytes start on a byte boundary: a partly filled byte is padded with zeros first, so bit
  // fields and bytes can follow each other. Data that ends in bit fields needs flushBits(), or its
  // last partial byte stays out of data.
  void u8(int v) { flushBits(), data.append(char(v & 0xff)); }
  void u16(int v) { u8(v), u8(v >> 8); }
  void u32(quint32 v) { u16(int(v & 0xffff)), u16(int(v >> 16)); }
  void bits(quint32 v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      m_byte = (m_byte << 1) | ((v >> i) & 1);
      if (++m_used == 8) {
        data.append(char(m_byte));
        m_byte = m_used = 0;
      }
    }
  }
  // Keeps the n low bits of the two's complement value: -3 in 4 bits is 1101. A width of 32 is
  // handled apart, because shifting a 32-bit value by 32 is undefined.
  void sbits(qint32 v, int n) { bits(quint32(v) & (n >= 32 ? ~0u : ((1u << n) - 1)), n); }
  void flushBits() {
    if (m_used) bits(0, 8 - m_used);
  }
  // Bits a signed field needs to hold every value.
  static int signedBits(std::initializer_list<qint32> values) {
    int n = 1;
    for (qint32 v : values) {
      // Folding a negative v to -v - 1 lets one loop serve both signs, with one bit kept for the
      // sign: 20 gives 6 (010100), while 0 and -1 give 1.
      const qint64 w = v < 0 ? -qint64(v) - 1 : qint64(v);
      int k = 1;
      while ((w >> (k - 1)) != 0)
        ++k;
      n = std::max(n, k);
    }
    return n;
  }
  // The four edges share the width of the widest. A 640 x 480 stage has edges up to 12800 twips,
  // which need 15 bits, so it takes 5 + 4 x 15 = 65 bits, padded to 9 bytes.
  void rect(qint32 x0, qint32 x1, qint32 y0, qint32 y1) {
    const int n = signedBits({x0, x1, y0, y1});
    bits(quint32(n), 5);
    sbits(x0, n), sbits(x1, n), sbits(y0, n), sbits(y1, n);
    flushBits();
  }
  // A matrix: linear part in 16.16 fixed point, translation in twips.
  void matrix(double a, double b, double c, double d, qint32 tx, qint32 ty) {
    const auto fixed = [](double v) { return qint32(std::lround(v * 65536.0)); };
    const qint32 sx = fixed(a), sy = fixed(d), r0 = fixed(b), r1 = fixed(c);
    // Scale and rotation are left out when they change nothing, and a zero translation gets width
    // 0. An identity matrix is thus seven zero bits, padded to one byte.
    const bool scale = sx != 65536 || sy != 65536, rotate = r0 != 0 || r1 != 0;
    bits(scale, 1);
    if (scale) {
      const int n = signedBits({sx, sy});
      bits(quint32(n), 5), sbits(sx, n), sbits(sy, n);
    }
    bits(rotate, 1);
    if (rotate) {
      const int n = signedBits({r0, r1});
      bits(quint32(n), 5), sbits(r0, n), sbits(r1, n);
    }
    const int n = (tx == 0 && ty == 0) ? 0 : signedBits({tx, ty});
    bits(quint32(n), 5);
    if (n) sbits(tx, n), sbits(ty, n);
    flushBits();
  }

private:
  quint32 m_byte = 0;
  int m_used = 0;
};

// A body under 63 bytes has its length in the low six bits of the code word; 63 there announces a
// 32-bit length instead. DoAction with two bytes gives 12 << 6 | 2 = 0x0302, an empty ShowFrame
// 0x0040.
QByteArray tag(int code, const QByteArray &body) {
  Bytes b;
  if (body.size() < 0x3f) {
    b.u16((code << 6) | int(body.size()));
  } else {
    b.u16((code << 6) | 0x3f);
    b.u32(quint32(body.size()));
  }
  return b.data + body;
}

int soundRateCode(int rate) {
  switch (rate) {
  case 5512: return 0;
  case 11025: return 1;
  case 22050: return 2;
  // 44100 and any rate not listed above end up here.
  default: return 3;
  }
}

} // namespace

struct TFlash::Imp {
  int width, height, maxFrames;
  double fps;
  bool alpha = false;
  int soundRate = 11025;
  TPixelRGBM32 background = TPixelRGBM32::White;
  TSoundTrackP sound;

  QTemporaryFile spool;
  int frames = 0;
  int nextId = 1;
  TAffine matrix;
  TRasterImageP placed; // what the current shape shows; held so its address stays unique
  int shapeId = 0;
  bool placedOnce = false;

  // Checked writes: the hook, then the device.
  static void write(QIODevice *dev, const QByteArray &bytes, bool toSpool) {
    QString why;
    {
      // The hook runs with the mutex held, so a hook that calls setWriteHook() would deadlock.
      std::lock_guard<std::mutex> lock(g_hookMutex);
      if (g_writeHook) why = g_writeHook(toSpool, dev->pos());
    }
    if (why.isEmpty() && dev->write(bytes) != bytes.size()) why = dev->errorString();
    if (!why.isEmpty()) fail(why);
  }
  void spoolWrite(const QByteArray &bytes) { write(&spool, bytes, true); }

  int newId() {
    // Bitmaps and shapes draw from one series, two ids for each new picture, so the ids 1 to 65535
    // are enough for 32767 pictures.
    if (nextId > 0xffff) fail(tr("The movie holds more pictures than a Flash file can count."));
    return nextId++;
  }
  int defineBitmap(const TRaster32P &raster);
  void deflateRows(z_stream &z, const TRaster32P &raster);
  int defineShape(int bitmapId, int w, int h);
  void place(const TRasterImageP &image);
  QByteArray soundBlock(int frame) const;
  QByteArray headerTags() const;
};

TFlash::TFlash(int width, int height, int frameCount, double frameRate, const QString &spoolFolder)
    : m_imp(std::make_unique<Imp>()) {
  if (frameCount < 0 || frameCount > MaxFrames)
    fail(tr("A Flash file holds at most %1 frames.").arg(MaxFrames));
  // The stage's edges in twips must fit the header's fields; a picture must fit 16 bits.
  if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
    fail(tr("A Flash stage cannot be %1 x %2 pixels.").arg(width).arg(height));
  // Written as a negation so that a NaN rate is refused too.
  if (!(frameRate > 0) || frameRate >= 256) fail(tr("A Flash movie cannot play at that rate."));
  m_imp->width = width, m_imp->height = height, m_imp->maxFrames = frameCount;
  m_imp->fps = frameRate;
  // The X's are replaced by a unique name, and QTemporaryFile deletes the file when Imp is
  // destroyed, whether or not the movie was written.
  m_imp->spool.setFileTemplate(spoolFolder + QStringLiteral("/.flash.XXXXXX.spool"));
  if (!m_imp->spool.open()) fail(m_imp->spool.errorString());
}

TFlash::~TFlash() = default;

void TFlash::enableAlphaChannelForRaster(bool on) { m_imp->alpha = on; }
void TFlash::setSoundRate(int rate) { m_imp->soundRate = rate; }
void TFlash::setBackgroundColor(const TPixelRGBM32 &color) { m_imp->background = color; }

void TFlash::putSound(const TSoundTrackP &track, int) {
  if (!track || track->getSampleCount() == 0) return;
  try {
    // Converted at the rate set so far, and soundBlock() later cuts by the same field, so
    // setSoundRate() has to come first. An empty track returns above and leaves earlier sound in
    // place.
    m_imp->sound = TSop::convert(track, TSoundTrackFormat(unsigned(m_imp->soundRate), 16, 1, true));
  } catch (const TException &e) {
    fail(e.getMessage());
  }
}

void TFlash::beginFrame(int) { m_imp->matrix = TAffine(); }

// The new matrix goes on the right, so it acts on the picture before those already given: a
// translation followed by a scale scales the picture first, then moves it.
void TFlash::multMatrix(const TAffine &m) { m_imp->matrix = m_imp->matrix * m; }

void TFlash::draw(const TRasterImageP &image, const void *) {
  if (image && TRaster32P(image->getRaster())) m_imp->place(image);
}

void TFlash::endFrame(bool isLast, int, bool) {
  Imp &d = *m_imp;
  if (d.frames >= d.maxFrames) fail(tr("A Flash file holds at most %1 frames.").arg(d.maxFrames));
  // The frame's placements are already in the spool, and ShowFrame must come last because it
  // closes the frame. The count rises only after the write, so a frame whose write failed is not
  // counted.
  QByteArray bytes;
  if (d.sound) bytes += d.soundBlock(d.frames);
  // ActionStop, then the end of the actions.
  if (isLast) bytes += tag(DoAction, QByteArray("\x07\x00", 2));
  bytes += tag(ShowFrame, QByteArray());
  d.spoolWrite(bytes);
  ++d.frames;
}

int TFlash::getFrameCount() const { return m_imp->frames; }

void TFlash::Imp::place(const TRasterImageP &image) {
  const TRaster32P raster = image->getRaster();
  // Only the picture placed last is compared, by address: A, A, B, A defines A twice. Pixels
  // changed inside the same image object are not noticed.
  const bool fresh = image.getPointer() != placed.getPointer();
  if (fresh) {
    const int bitmap = defineBitmap(raster);
    shapeId = defineShape(bitmap, raster->getLx(), raster->getLy());
    placed = image;
  }
  // From our y-up, centred coordinates to SWF's y-down ones from the stage's top-left corner:
  // flip y on both sides of the matrix and move the origin to the stage's centre.
  const TAffine &m = matrix;
  Bytes b;
  // Everything sits at depth 1. The first placement has flags 0x06 (matrix and shape), a new
  // picture later 0x07 (replace what is there), and the same picture again 0x05 (only a new
  // matrix).
  const int move = placedOnce ? 0x01 : 0;
  b.u8(0x04 | (fresh ? 0x02 : 0) | move);
  b.u16(1); // depth
  if (fresh) b.u16(shapeId);
  // On a 640 x 480 stage a move by (10, 10) gives (320 + 10) x 20 = 6600 and (240 - 10) x 20 =
  // 4600 twips.
  const qint32 tx = qint32(std::lround((width * 0.5 + m.a13) * Twips));
  const qint32 ty = qint32(std::lround((height * 0.5 - m.a23) * Twips));
  b.matrix(m.a11, -m.a21, -m.a12, m.a22, tx, ty);
  spoolWrite(tag(PlaceObject2, b.data));
  placedOnce = true;
}

// DefineBitsLossless(2), format 5, the pixels deflated row by row straight into the spool; the
// tag's length is filled in once known.
int TFlash::Imp::defineBitmap(const TRaster32P &raster) {
  if (raster->getLx() > 0xffff || raster->getLy() > 0xffff)
    fail(tr("A Flash picture cannot be %1 x %2 pixels.").arg(raster->getLx()).arg(raster->getLy()));
  const int id = newId();
  const qint64 at = spool.pos();
  Bytes b;
  // The long form is used whatever the size, because the length field must have a fixed place and
  // width to be filled in afterwards.
  b.u16(((alpha ? DefineBitsLossless2 : DefineBitsLossless) << 6) | 0x3f);
  b.u32(0);
  b.u16(id), b.u8(5), b.u16(raster->getLx()), b.u16(raster->getLy());
  spoolWrite(b.data);
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) fail(tr("Out of memory."));
  try {
    deflateRows(z, raster);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  const qint64 end = spool.pos();
  Bytes length;
  // The length leaves out the tag's own six bytes, two of code and four of length. The spool then
  // goes back to its end, or the next tag would overwrite the pixels.
  length.u32(quint32(end - at - 6));
  if (!spool.seek(at + 2)) fail(spool.errorString());
  spoolWrite(length.data);
  if (!spool.seek(end)) fail(spool.errorString());
  return id;
}

void TFlash::Imp::deflateRows(z_stream &z, const TRaster32P &raster) {
  const int w = raster->getLx(), h = raster->getLy();
  QByteArray row(w * 4, Qt::Uninitialized), out(1 << 16, Qt::Uninitialized);
  const TPixelRGBM32 bg = background;
  for (int y = 0; y < h; ++y) {
    const TPixelRGBM32 *p = raster->pixels(y);
    auto *o = reinterpret_cast<uchar *>(row.data());
    for (int x = 0; x < w; ++x, o += 4) {
      if (alpha) { // premultiplied ARGB
        o[0] = p[x].m, o[1] = p[x].r, o[2] = p[x].g, o[3] = p[x].b;
      } else { // reserved byte, then the colour over the background
        // The colours are premultiplied, so only the background is weighted, and 127 rounds the
        // division. Red 64 at alpha 128 over white gives 64 + (255 x 127 + 127) / 255 = 64 + 127 =
        // 191.
        const int rest = 255 - p[x].m;
        o[0] = 0;
        o[1] = uchar(p[x].r + (bg.r * rest + 127) / 255);
        o[2] = uchar(p[x].g + (bg.g * rest + 127) / 255);
        o[3] = uchar(p[x].b + (bg.b * rest + 127) / 255);
      }
    }
    z.next_in = reinterpret_cast<Bytef *>(row.data());
    z.avail_in = uInt(row.size());
    const int flush = y == h - 1 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    // A full output buffer may mean more is pending, so the call is repeated. The repeat may find
    // nothing to do and return Z_BUF_ERROR, which is harmless; only Z_STREAM_ERROR fails. The last
    // row goes on until the stream's end is written.
    do {
      z.next_out = reinterpret_cast<Bytef *>(out.data());
      z.avail_out = uInt(out.size());
      rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) fail(tr("The picture could not be compressed."));
      const int have = int(out.size()) - int(z.avail_out);
      if (have) spoolWrite(out.left(have));
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }
}

// A rectangle of the picture's size centred on the origin, filled with the bitmap.
int TFlash::Imp::defineShape(int bitmapId, int w, int h) {
  const int id = newId();
  // A 100 x 50 picture spans -1000 to 1000 and -500 to 500 twips. Twips is even, so odd sizes are
  // halved exactly too.
  const qint32 x0 = -w * Twips / 2, y0 = -h * Twips / 2, x1 = x0 + w * Twips, y1 = y0 + h * Twips;
  Bytes b;
  b.u16(id);
  b.rect(x0, x1, y0, y1);
  b.u8(1);    // one fill style:
  b.u8(0x41); // a clipped bitmap
  b.u16(bitmapId);
  // Bitmap fills count in pixels and shapes in twips, hence the scale of 20; the translation puts
  // the bitmap's first pixel on the rectangle's corner.
  b.matrix(Twips, 0, 0, Twips, x0, y0);
  b.u8(0);                    // no line styles
  b.bits(1, 4), b.bits(0, 4); // one bit for fill styles, none for lines
  // Move to the top-left corner with fill style 1 on the right of the edges.
  const int n = Bytes::signedBits({x0, y0});
  b.bits(0, 1), b.bits(0, 1), b.bits(0, 1), b.bits(1, 1), b.bits(0, 1), b.bits(1, 1);
  b.bits(quint32(n), 5), b.sbits(x0, n), b.sbits(y0, n);
  b.bits(1, 1); // fill style 1 of one bit
  // Clockwise on the screen: right, down, left, up.
  const auto edge = [&b](bool vertical, qint32 delta) {
    // The record stores the width less two, so a width of one has to be raised to two.
    const int k = std::max(2, Bytes::signedBits({delta}));
    b.bits(1, 1), b.bits(1, 1), b.bits(quint32(k - 2), 4), b.bits(0, 1), b.bits(vertical, 1);
    b.sbits(delta, k);
  };
  edge(false, w * Twips), edge(true, h * Twips), edge(false, -w * Twips), edge(true, -h * Twips);
  b.bits(0, 6); // end of the shape
  b.flushBits();
  spoolWrite(tag(DefineShape, b.data));
  return id;
}

// The stream's samples for the frame: frame f holds those from f × rate / fps on.
QByteArray TFlash::Imp::soundBlock(int frame) const {
  // Each boundary is computed from the frame number, so rounding does not add up and blocks meet
  // without gaps. At 11025 Hz and 24 fps the boundaries are 0, 459, 918 and 1378, giving blocks of
  // 459, 459 and 460 samples. Past the sound's end the block is empty.
  const auto at = [this](int f) { return qint64(std::floor(f * double(soundRate) / fps)); };
  const qint64 s0 = at(frame), s1 = std::min<qint64>(at(frame + 1), sound->getSampleCount());
  if (s1 <= s0) return QByteArray();
  const auto *raw = reinterpret_cast<const char *>(sound->getRawData());
  return tag(SoundStreamBlock, QByteArray(raw + s0 * 2, int(s1 - s0) * 2));
}

QByteArray TFlash::Imp::headerTags() const {
  QByteArray bytes;
  Bytes bg;
  bg.u8(background.r), bg.u8(background.g), bg.u8(background.b);
  bytes += tag(SetBackgroundColor, bg.data);
  if (sound) {
    Bytes s;
    const int rate = soundRateCode(soundRate);
    // Playback and stream: the rate, 16 bits, mono; the stream uncompressed little-endian.
    s.bits(0, 4), s.bits(quint32(rate), 2), s.bits(1, 1), s.bits(0, 1);
    s.bits(3, 4), s.bits(quint32(rate), 2), s.bits(1, 1), s.bits(0, 1);
    // The nominal number of samples a frame, 459 at 11025 Hz and 24 fps; the blocks themselves may
    // differ from it by one.
    s.u16(int(std::lround(soundRate / fps)));
    bytes += tag(SoundStreamHead2, s.data);
  }
  return bytes;
}

void TFlash::writeMovie(QIODevice *out) {
  Imp &d = *m_imp;
  Bytes head;
  head.rect(0, d.width * Twips, 0, d.height * Twips);
  head.u16(int(std::lround(d.fps * 256)) & 0xffff); // 8.8 fixed point
  head.u16(d.frames);
  const QByteArray tags = d.headerTags();
  const QByteArray end = tag(End, QByteArray());
  // The length stands in the header and counts the whole file, including the eight bytes of
  // signature, version and length, so the parts are built or measured before the first write.
  const qint64 length = 8 + head.data.size() + tags.size() + d.spool.size() + end.size();
  if (length > 0xffffffffLL) fail(tr("The movie is larger than a Flash file can be."));
  Bytes sig;
  sig.u8('F'), sig.u8('W'), sig.u8('S'), sig.u8(Version), sig.u32(quint32(length));
  Imp::write(out, sig.data + head.data + tags, false);
  if (!d.spool.flush() || !d.spool.seek(0)) fail(d.spool.errorString());
  constexpr qint64 piece = 1 << 20;
  for (qint64 left = d.spool.size(); left > 0;) {
    const QByteArray bytes = d.spool.read(std::min(piece, left));
    if (bytes.isEmpty()) fail(d.spool.errorString());
    Imp::write(out, bytes, false);
    left -= bytes.size();
  }
  Imp::write(out, end, false);
  // Back to the end, where spoolWrite() appends, so that frames can still be added and the movie
  // written again.
  if (!d.spool.seek(d.spool.size())) fail(d.spool.errorString());
}

void TFlash::setWriteHook(WriteHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_writeHook = std::move(hook);
}
