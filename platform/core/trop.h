#pragma once

#include "traster.h"

// Operations on 32-bit rasters.
namespace TRop {
// Straight alpha to premultiplied, in place.
void premultiply(const TRaster32P &ras);
// Premultiplied to straight alpha, in place; a pixel with matte 0 becomes all zero.
void depremultiply(const TRaster32P &ras);
// Copies src into dst; false (nothing copied) when their sizes differ or either is null.
bool copy(const TRaster32P &dst, const TRaster32P &src);
// The inclusive box of the pixels whose matte is not 0; empty when there is none.
TRect computeBBox(const TRaster32P &ras);
// Converts an 8-bit grey, 64-bit or 32-bit raster into dst; false (nothing written) when the
// sizes differ, either is null or the source holds another pixel type.
bool convert(const TRaster32P &dst, const TRasterP &src);
} // namespace TRop
