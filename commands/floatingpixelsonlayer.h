#pragma once

#include "commands/layerpixels.h"
#include "model/layer.h"

#include "traster.h"
#include "tsmartobject.h"

class PixmapSelection;

// For as long as it lives, the pixels a selection leaves floating also lie on their layer where
// the screen shows them, as a save, an export or a print must read them. They go on floating: no
// step is made, nothing is announced, the Undo and Redo lists stay as they were.
//
// Afterwards the layer is as it was: its very pixels, form, box, placements and picture state.
// Only a layer a writer stored meanwhile is left Modified: its file holds the floating pixels,
// which the layer itself still lacks, so the next save writes it again. A pixel operation of the
// selection on the layer meanwhile (pixels put down, lifted, copied) takes them off it first.
class FloatingPixelsOnLayer {
public:
  explicit FloatingPixelsOnLayer(PixmapSelection *selection);
  ~FloatingPixelsOnLayer();
  FloatingPixelsOnLayer(const FloatingPixelsOnLayer &) = delete;
  FloatingPixelsOnLayer &operator=(const FloatingPixelsOnLayer &) = delete;

  // Whether floating pixels lie on a layer now.
  bool isShown() const { return m_layer.getPointer() != nullptr; }
  // The layer they lie on; null when they do not.
  const Layer *layer() const { return m_layer.getPointer(); }
  // Takes floating pixels that lie on the layer off it again, before its pixels are read or
  // written.
  static void liftOff(const Layer *layer);

private:
  // What of the layer the pixels change.
  struct Kept {
    TRaster32P raster;
    // Cropping the layer around the pixels moves the placements' pivot.
    LayerForm form;
    Layer::PictureState picture;
    bool missing = false;
  };
  static Kept keep(Layer *layer);
  void putBack();

  TSmartPointerT<Layer> m_layer;
  Kept m_kept;
  // The picture state left for the writers: a change to it is a writer's.
  Layer::PictureState m_due;
};
