#pragma once

#include "model/placement.h"

#include "traster.h"

#include <QRect>

class Layer;

// A layer's form and placements, its pixels aside: the box its raster lies in, whether that
// covers the whole canvas (and the box it was cropped to before), and both placements. Cropping a
// layer moves their pivot to the middle of its new box, which changes the path between them; a
// record that changes a layer's pixels keeps the form as it found and as it left the layer, so
// that Undo and Redo give the animation back as it was, and no later crop moves the pivot again.
class LayerForm {
public:
  LayerForm() = default;
  explicit LayerForm(const Layer *layer);

  bool isNull() const { return m_null; }
  // Reshapes the layer into this form, its pixels staying where they lie on the canvas, and gives
  // it these placements.
  void restore(Layer *layer) const;
  // The fields alone, for a raster given in this form.
  void assign(Layer *layer) const;

private:
  bool m_null = true;
  QRect m_bbox;
  bool m_enlarged = true;
  QRect m_croppedBox;
  Placement m_start;
  Placement m_end;
};

// A layer's pixels as an undo record keeps them: a private copy of the raster and its form.
// Restoring gives the layer back exactly as it was captured, whatever form it has taken since.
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
  LayerForm m_form;
};
