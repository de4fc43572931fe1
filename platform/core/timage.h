/*
 * Declares the reference-counted image type that the cache stores and its raster-holding kind,
 * which passes its raster around by smart pointer, so getRaster() and setRaster() copy no pixels.
 */
#pragma once

#include "traster.h"

// An image kept in the image cache. Only raster images exist.
class TImage : public TSmartObject {
public:
  enum Type { RASTER = 1 };
  virtual Type getType() const = 0;
  virtual TSmartPointerT<TImage> cloneImage() const = 0;
};
using TImageP = TSmartPointerT<TImage>;

class TRasterImage : public TImage {
public:
  explicit TRasterImage(const TRasterP &raster = TRasterP()) : m_raster(raster) {}
  Type getType() const override { return RASTER; }
  TImageP cloneImage() const override;

  // May be null, since an image can be built without a raster.
  const TRasterP &getRaster() const { return m_raster; }
  void setRaster(const TRasterP &raster) { m_raster = raster; }

private:
  TRasterP m_raster;
};
using TRasterImageP = TDerivedSmartPointerT<TRasterImage, TImage>;
