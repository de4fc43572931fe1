#include "export/exportcmd.h"

#include "traster.h"

namespace ExportCmd {

QImage rasterImageToImage(const TRasterImageP &image) {
  if (!image) return QImage();
  const TRaster32P raster(image->getRaster());
  if (!raster || raster->isEmpty()) return QImage();
  // Rasters are premultiplied: converting (not relabelling) keeps half-transparent colours right.
  return wrapAsQImage(raster).convertToFormat(QImage::Format_ARGB32);
}

} // namespace ExportCmd
