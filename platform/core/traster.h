#pragma once

#include "tgeometry.h"
#include "tsmartobject.h"

#include <QImage>

#include <cstdint>
#include <memory>

// 32-bit premultiplied pixel; its memory is that of QImage's 32-bit ARGB word on a
// little-endian machine: blue, green, red, matte.
struct TPixelRGBM32 {
  std::uint8_t b = 0, g = 0, r = 0, m = 0;
  constexpr TPixelRGBM32() = default;
  constexpr TPixelRGBM32(int r_, int g_, int b_, int m_ = 255)
      : b(std::uint8_t(b_)), g(std::uint8_t(g_)), r(std::uint8_t(r_)), m(std::uint8_t(m_)) {}
  bool operator==(const TPixelRGBM32 &p) const {
    return b == p.b && g == p.g && r == p.r && m == p.m;
  }
  bool operator!=(const TPixelRGBM32 &p) const { return !(*this == p); }

  static const TPixelRGBM32 White, Black, Transparent;
};
static_assert(sizeof(TPixelRGBM32) == 4, "a pixel is one 32-bit word");

// 8-bit grey pixel (opaque).
struct TPixelGR8 {
  std::uint8_t value = 0;
  constexpr TPixelGR8() = default;
  constexpr explicit TPixelGR8(int v) : value(std::uint8_t(v)) {}
};

// 64-bit premultiplied pixel, 16 bits a channel, in the same order as TPixelRGBM32.
struct TPixelRGBM64 {
  std::uint16_t b = 0, g = 0, r = 0, m = 0;
  constexpr TPixelRGBM64() = default;
  constexpr TPixelRGBM64(int r_, int g_, int b_, int m_ = 65535)
      : b(std::uint16_t(b_)), g(std::uint16_t(g_)), r(std::uint16_t(r_)), m(std::uint16_t(m_)) {}
};

class TRaster;
using TRasterP = TSmartPointerT<TRaster>;

// A block of pixels, rows top first. Rows are getWrap() pixels apart; an extracted raster is a
// view that shares the memory of the raster it came from.
class TRaster : public TSmartObject {
public:
  // Rasters larger than this are refused rather than risking an overflowing size computation.
  static constexpr qint64 MaxBytes = qint64(1) << 31;

  ~TRaster() override;

  int getLx() const { return m_lx; }
  int getLy() const { return m_ly; }
  TDimension getSize() const { return TDimension(m_lx, m_ly); }
  int getWrap() const { return m_wrap; }
  int getPixelSize() const { return m_pixelSize; }
  int getRowBytes() const { return m_wrap * m_pixelSize; }
  bool isEmpty() const { return m_lx <= 0 || m_ly <= 0; }
  TRect getBounds() const { return TRect(0, 0, m_lx - 1, m_ly - 1); }

  std::uint8_t *getRawData() { return m_buffer; }
  const std::uint8_t *getRawData() const { return m_buffer; }
  std::uint8_t *getRawData(int x, int y) { return m_buffer + (y * m_wrap + x) * m_pixelSize; }

  // Sets every pixel to the pixel whose bytes are given.
  void fillRawData(const std::uint8_t *pixel);
  // Reverses the order of the rows in place.
  void yMirror();

  virtual TRasterP cloneRaster() const = 0;
  // A view of the part inside the inclusive rectangle, clipped to the raster; null when nothing
  // of it lies inside.
  virtual TRasterP extractRaster(const TRect &rect) = 0;

protected:
  TRaster(int lx, int ly, int pixelSize);
  TRaster(const TRaster &parent, const TRect &clippedRect);
  TRaster(QImage &&image, int pixelSize);

  int m_lx = 0, m_ly = 0, m_wrap = 0, m_pixelSize = 4;
  std::uint8_t *m_buffer = nullptr;
  std::shared_ptr<void> m_owner; // keeps the memory alive, shared by views
};

template <class T> class TRasterPT;

template <class T> class TRasterT : public TRaster {
public:
  // A new raster of the size with all bytes 0 (transparent); 0x0 for a size that is not positive
  // or cannot be allocated.
  TRasterT(int lx, int ly) : TRaster(lx, ly, sizeof(T)) {}
  explicit TRasterT(const TDimension &d) : TRasterT(d.lx, d.ly) {}

  T *pixels(int y = 0) { return reinterpret_cast<T *>(m_buffer) + y * m_wrap; }
  const T *pixels(int y = 0) const { return reinterpret_cast<const T *>(m_buffer) + y * m_wrap; }

  void fill(const T &pixel) { fillRawData(reinterpret_cast<const std::uint8_t *>(&pixel)); }
  void fillRawData(const T &pixel) { fill(pixel); }
  using TRaster::fillRawData;

  TRasterPT<T> clone() const;
  TRasterPT<T> extract(int x0, int y0, int x1, int y1);
  TRasterPT<T> extract(const TRect &rect) { return extract(rect.x0, rect.y0, rect.x1, rect.y1); }

  TRasterP cloneRaster() const override;
  TRasterP extractRaster(const TRect &rect) override;

protected:
  TRasterT(const TRasterT &parent, const TRect &clippedRect) : TRaster(parent, clippedRect) {}
  TRasterT(QImage &&image) : TRaster(std::move(image), sizeof(T)) {}
  friend class TRaster32Factory;
};

using TRaster32 = TRasterT<TPixelRGBM32>;

template <class T> class TRasterPT : public TSmartPointerT<TRasterT<T>> {
  using Base = TSmartPointerT<TRasterT<T>>;

public:
  TRasterPT() = default;
  TRasterPT(TRasterT<T> *r) : Base(r) {}
  TRasterPT(const Base &p) : Base(p) {}
  TRasterPT(int lx, int ly) : Base(new TRasterT<T>(lx, ly)) {}
  explicit TRasterPT(const TDimension &d) : Base(new TRasterT<T>(d)) {}
  // Null when the raster holds another pixel type.
  TRasterPT(const TRasterP &r) : Base(dynamic_cast<TRasterT<T> *>(r.getPointer())) {}
};

using TRaster32P = TRasterPT<TPixelRGBM32>;
using TRasterGR8 = TRasterT<TPixelGR8>;
using TRasterGR8P = TRasterPT<TPixelGR8>;
using TRaster64 = TRasterT<TPixelRGBM64>;
using TRaster64P = TRasterPT<TPixelRGBM64>;

// Conversions between 32-bit rasters and QImage.
class TRaster32Factory {
public:
  // A raster over the image's pixels, converted to premultiplied ARGB32 first; the memory is
  // adopted without a copy when the image is not shared. Null for a null image.
  static TRaster32P fromQImage(QImage image);
};

// A QImage (premultiplied ARGB32) that paints straight into the raster's memory. The image keeps
// the raster alive until the image and all its copies are gone.
QImage wrapAsQImage(const TRaster32P &raster);

template <class T> TRasterPT<T> TRasterT<T>::clone() const {
  TRasterPT<T> r(m_lx, m_ly);
  for (int y = 0; y < m_ly && !r->isEmpty(); ++y)
    std::copy(pixels(y), pixels(y) + m_lx, r->pixels(y));
  return r;
}

template <class T> TRasterPT<T> TRasterT<T>::extract(int x0, int y0, int x1, int y1) {
  TRect r(std::max(x0, 0), std::max(y0, 0), std::min(x1, m_lx - 1), std::min(y1, m_ly - 1));
  if (r.isEmpty()) return TRasterPT<T>();
  return TRasterPT<T>(new TRasterT<T>(*this, r));
}

template <class T> TRasterP TRasterT<T>::cloneRaster() const {
  return TRasterP(clone().getPointer());
}

template <class T> TRasterP TRasterT<T>::extractRaster(const TRect &rect) {
  return TRasterP(extract(rect).getPointer());
}
