/*
 * Clones a raster image through its raster's cloneRaster(); an image without a raster gives a
 * clone without one.
 */
#include "timage.h"

TImageP TRasterImage::cloneImage() const {
  return TImageP(new TRasterImage(m_raster ? m_raster->cloneRaster() : TRasterP()));
}
