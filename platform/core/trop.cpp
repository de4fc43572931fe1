/*
 * Pixel work on 32-bit rasters: alpha conversion in place, copying, the box around visible pixels
 * and conversion from other pixel types. Rows are always reached through pixels(y), so views whose
 * rows lie further apart than their width work as well. Both alpha functions run through one
 * shared pixel loop, while convert chooses a path by the source's pixel type and hands 32-bit
 * sources to copy.
 */
#include "trop.h"

#include <algorithm>
#include <cstring>

namespace TRop {

namespace {
// Pixels with matte 255 are skipped because both conversions would leave them unchanged.
template <class F> void forEachPixel(const TRaster32P &ras, F f) {
  if (!ras) return;
  for (int y = 0; y < ras->getLy(); ++y) {
    TPixelRGBM32 *p = ras->pixels(y), *end = p + ras->getLx();
    for (; p != end; ++p)
      if (p->m != 255) f(*p);
  }
}
} // namespace

void premultiply(const TRaster32P &ras) {
  forEachPixel(ras, [](TPixelRGBM32 &p) {
    const int m = p.m;
    p.r = std::uint8_t((p.r * m + 127) / 255);
    p.g = std::uint8_t((p.g * m + 127) / 255);
    p.b = std::uint8_t((p.b * m + 127) / 255);
  });
}

void depremultiply(const TRaster32P &ras) {
  forEachPixel(ras, [](TPixelRGBM32 &p) {
    const int m = p.m;
    if (m == 0) {
      p = TPixelRGBM32::Transparent;
      return;
    }
    // A colour larger than its matte would overflow the byte: 200 at matte 100 gives 510, which
    // the cast would wrap to 254 instead of the 255 kept here.
    p.r = std::uint8_t(std::min(255, (p.r * 255 + m / 2) / m));
    p.g = std::uint8_t(std::min(255, (p.g * 255 + m / 2) / m));
    p.b = std::uint8_t(std::min(255, (p.b * 255 + m / 2) / m));
  });
}

bool copy(const TRaster32P &dst, const TRaster32P &src) {
  if (!dst || !src || dst->getSize() != src->getSize()) return false;
  const size_t rowBytes = size_t(src->getLx()) * sizeof(TPixelRGBM32);
  // Goes row by row because the two rasters may have different wraps.
  for (int y = 0; y < src->getLy(); ++y)
    std::memmove(dst->pixels(y), src->pixels(y), rowBytes);
  return true;
}

TRect computeBBox(const TRaster32P &ras) {
  TRect box; // empty
  if (!ras || ras->isEmpty()) return box;
  const int lx = ras->getLx(), ly = ras->getLy();
  int x0 = lx, x1 = -1, y0 = ly, y1 = -1;
  for (int y = 0; y < ly; ++y) {
    const TPixelRGBM32 *row = ras->pixels(y);
    int first = -1;
    for (int x = 0; x < lx; ++x)
      if (row[x].m) {
        first = x;
        break;
      }
    if (first < 0) continue;
    int last = first;
    // Scanning inwards from the right stops at the last visible pixel, so the pixels between the
    // two ends are never read.
    for (int x = lx - 1; x > first; --x)
      if (row[x].m) {
        last = x;
        break;
      }
    if (y0 == ly) y0 = y;
    y1 = y;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  if (y1 < 0) return box;
  return TRect(x0, y0, x1, y1);
}

namespace {
template <class S, class F> void convertRows(const TRaster32P &dst, const TRasterPT<S> &src, F f) {
  for (int y = 0; y < dst->getLy(); ++y) {
    const S *in = src->pixels(y);
    TPixelRGBM32 *out = dst->pixels(y);
    for (int x = 0; x < dst->getLx(); ++x)
      out[x] = f(in[x]);
  }
}

// 16 bits to 8, rounded to the nearest.
int to8(int c) { return (c * 255 + 32767) / 65535; }
} // namespace

bool convert(const TRaster32P &dst, const TRasterP &src) {
  if (!dst || !src || dst->getSize() != src->getSize()) return false;
  // Each typed pointer is null unless the source holds that pixel type, so these tests select the
  // conversion.
  if (const TRaster32P src32 = src) return copy(dst, src32);
  if (const TRasterGR8P grey = src) {
    convertRows(dst, grey, [](TPixelGR8 p) { return TPixelRGBM32(p.value, p.value, p.value); });
    return true;
  }
  if (const TRaster64P deep = src) {
    convertRows(dst, deep, [](const TPixelRGBM64 &p) {
      return TPixelRGBM32(to8(p.r), to8(p.g), to8(p.b), to8(p.m));
    });
    return true;
  }
  return false;
}

} // namespace TRop
