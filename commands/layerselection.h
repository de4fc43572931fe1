#pragma once

#include "app/thingselection.h"
#include "commands/sketchselection.h"
#include "model/layer.h"

#include <optional>
#include <vector>

// Layers of one sketch, held by identity as a row selection of Qt's item views is: a layer stays
// selected under whatever index a step, Undo or Redo moves it to, and drops out once a step has
// taken it out of the sketch. Indices count from the background layer, 0.
class LayerSelection : public ThingSelection<Layer, int, SketchSelection> {
public:
  LayerSelection();
  ~LayerSelection() override;

  // Every operation acts on the layers selected, in the sketch they lie in, whichever panel is
  // current. Copy puts clones of them on the clipboard ("Copy Layers"); paste inserts copies
  // after the sketch's current layer ("Paste Layer") and selects them alone; delete removes them
  // ("Delete Layer").
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  bool isLayerSelected(int index) const { return isSelectedAt(index); }
  // Holds exactly the layers at the indices of the sketch, as one change.
  void selectLayers(Sketch *sketch, const std::vector<int> &indices);
  // Makes the selection current and holding exactly this layer of the sketch; nothing when it
  // already holds it.
  void selectOnly(Sketch *sketch, Layer *layer);
  // The selected layers, ascending, cloned when asked; null when the selection's sketch is not
  // in the storyboard. The caller owns the group.
  LayerGroup *selectedLayers(bool cloned) const;

protected:
  std::vector<std::optional<int>> locate(const Things &layers) const override;
  Layer *thingAt(const int &index) const override;
};
