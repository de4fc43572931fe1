/*
 * Builds rasters over zeroed memory of their own, as windows into a parent, or over a QImage they
 * take in. m_owner keeps the memory alive for the rasters that share it, and m_wrap is the
 * distance between rows in pixels, which in a window exceeds the width. A refused size or failed
 * pixel allocation does not throw: the constructor returns before setting buffer and size, so
 * callers test isEmpty(). wrapAsQImage() goes the other way and lends the pixels to a QImage.
 */
#include "traster.h"

#include <algorithm>
#include <cstring>
#include <new>

const TPixelRGBM32 TPixelRGBM32::White(255, 255, 255, 255);
const TPixelRGBM32 TPixelRGBM32::Black(0, 0, 0, 255);
const TPixelRGBM32 TPixelRGBM32::Transparent(0, 0, 0, 0);

TRaster::TRaster(int lx, int ly, int pixelSize) : m_pixelSize(pixelSize) {
  // Computed in 64 bits, since 50000 x 50000 pixels already pass int.
  if (lx <= 0 || ly <= 0 || qint64(lx) * ly * pixelSize > MaxBytes) return;
  const size_t bytes = size_t(lx) * size_t(ly) * size_t(pixelSize);
  std::uint8_t *mem = new (std::nothrow) std::uint8_t[bytes];
  if (!mem) return;
  std::memset(mem, 0, bytes);
  m_owner = std::shared_ptr<std::uint8_t[]>(mem);
  m_buffer = mem;
  m_lx = lx;
  m_ly = ly;
  m_wrap = lx;
}

// A window copies no pixels and keeps the parent's wrap. With a wrap of 100 and 4-byte pixels, a
// corner at (10, 2) starts at pixel 210, byte 840. The rectangle must lie inside the parent, as it
// is not clipped here.
TRaster::TRaster(const TRaster &parent, const TRect &r)
    : TSmartObject(), m_lx(r.getLx()), m_ly(r.getLy()), m_wrap(parent.m_wrap),
      m_pixelSize(parent.m_pixelSize),
      m_buffer(parent.m_buffer + (qint64(r.y0) * parent.m_wrap + r.x0) * parent.m_pixelSize),
      m_owner(parent.m_owner) {}

TRaster::TRaster(QImage &&image, int pixelSize) : m_pixelSize(pixelSize) {
  auto owner = std::make_shared<QImage>(std::move(image));
  if (owner->isNull()) return;
  m_buffer = owner->bits(); // detaches, so no other QImage shares this memory
  if (!m_buffer) return;
  m_lx = owner->width();
  m_ly = owner->height();
  // QImage aligns its lines to 4 bytes, so the division is exact for 4-byte pixels.
  m_wrap = int(owner->bytesPerLine() / pixelSize);
  m_owner = std::move(owner);
}

TRaster::~TRaster() = default;

void TRaster::fillRawData(const std::uint8_t *pixel) {
  if (isEmpty()) return;
  if (m_pixelSize == 4) {
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    // Goes row by row because in a window the memory between two rows belongs to the parent's
    // other pixels.
    for (int y = 0; y < m_ly; ++y) {
      auto *row = reinterpret_cast<std::uint32_t *>(getRawData(0, y));
      std::fill(row, row + m_lx, word);
    }
    return;
  }
  for (int y = 0; y < m_ly; ++y)
    for (int x = 0; x < m_lx; ++x)
      std::memcpy(getRawData(x, y), pixel, m_pixelSize);
}

void TRaster::yMirror() {
  if (isEmpty()) return;
  const size_t rowBytes = size_t(m_lx) * m_pixelSize;
  std::unique_ptr<std::uint8_t[]> tmp(new std::uint8_t[rowBytes]);
  // Swaps rows from the outside in: of 5 rows, 0 with 4 and 1 with 3, while the middle one stays.
  for (int a = 0, b = m_ly - 1; a < b; ++a, --b) {
    std::memcpy(tmp.get(), getRawData(0, a), rowBytes);
    std::memcpy(getRawData(0, a), getRawData(0, b), rowBytes);
    std::memcpy(getRawData(0, b), tmp.get(), rowBytes);
  }
}

TRaster32P TRaster32Factory::fromQImage(QImage image) {
  if (image.isNull()) return TRaster32P();
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return TRaster32P();
  // Moved and not copied, so that bits() need not duplicate the pixels when no other QImage shares
  // them.
  TRaster32P r(new TRaster32(std::move(image)));
  return r->isEmpty() ? TRaster32P() : r;
}

namespace {
// QImage calls this when the last copy sharing the pixels goes, which pays back the addRef() in
// wrapAsQImage().
void releaseRaster(void *info) { static_cast<TRaster *>(info)->release(); }
} // namespace

QImage wrapAsQImage(const TRaster32P &raster) {
  if (!raster || raster->isEmpty()) return QImage();
  // This reference keeps the pixels alive for as long as the QImage uses them, even if the caller
  // drops its own pointer.
  raster->addRef();
  return QImage(raster->getRawData(), raster->getLx(), raster->getLy(), raster->getRowBytes(),
                QImage::Format_ARGB32_Premultiplied, releaseRaster, raster.getPointer());
}
