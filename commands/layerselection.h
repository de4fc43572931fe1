#pragma once

#include "commands/sketchselection.h"

class Layer;
class LayerGroup;

// Layers of one sketch, by index (0 is the background layer).
class LayerSelection : public SketchSelection {
public:
  LayerSelection() = default;

  // Copy puts clones of the current panel's selected layers on the clipboard ("Copy Layers");
  // paste inserts copies after the sketch's current layer ("Paste Layer"); delete removes the
  // selected layers of the current panel ("Delete Layer").
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  bool isLayerSelected(int index) const { return isIndexSelected(index); }
  // A null sketch changes nothing.
  void selectLayer(int index, Sketch *sketch, bool on) { selectIn(index, sketch, on); }
  // Makes the selection current and holding exactly this layer of the sketch; nothing when it
  // already holds it.
  void selectOnly(Sketch *sketch, Layer *layer);
  // The current panel's layers at the selected indices, ascending, cloned when asked; null
  // without a current panel. The caller owns the group.
  LayerGroup *selectedLayers(bool cloned) const;
};
