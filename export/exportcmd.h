#pragma once

#include "timage.h"

#include <QImage>

// Helpers the exporters and importers share.
namespace ExportCmd {

// The picture of a raster image as a straight-alpha ARGB32 QImage of the same size, upright, not
// sharing memory with the raster. Null when the image holds no 32-bit raster.
QImage rasterImageToImage(const TRasterImageP &image);

} // namespace ExportCmd
