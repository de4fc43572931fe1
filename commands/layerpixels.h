#pragma once

#include "model/placement.h"

#include "traster.h"

#include <QRect>

class Layer;

// A layer's pixels as an undo record keeps them: a private copy of the raster, its box on the
// canvas, whether it covers the whole canvas, and both placements, whose pivots follow the box
// whenever the layer is cropped. Restoring gives the layer back exactly as it was captured,
// whatever form it has taken since.
class LayerPixels {
public:
  LayerPixels() = default;
  // Reads the layer's pixels (from its file when they are not loaded yet).
  explicit LayerPixels(Layer *layer);

  bool isNull() const { return !m_raster; }
  void restore(Layer *layer) const;

  // Installs a raster covering the whole layer. A layer kept cropped between edits (cropped
  // set) takes its whole-canvas form first, so the crop that follows (with crop set) finds the
  // pixels where they lie instead of under a box left from before. A copy is installed: drawing
  // on the layer later never reaches the caller's raster.
  static void install(Layer *layer, const TRaster32P &raster, bool cropped, bool crop = true);

private:
  TRaster32P m_raster;
  QRect m_bbox;
  bool m_enlarged = true;
  Placement m_start;
  Placement m_end;
};
