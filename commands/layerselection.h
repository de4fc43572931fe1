#pragma once

#include "commands/indexselection.h"

class Sketch;

// Layers of one sketch, by index (0 is the background layer).
class LayerSelection : public IndexSelection {
public:
  LayerSelection() = default;

  // Copy and paste of layers come with the layer clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isLayerSelected(int index) const { return isIndexSelected(index); }
  // A null sketch changes nothing.
  void selectLayer(int index, Sketch *sketch, bool on);
  Sketch *getSketch() const { return m_sketch; }

private:
  Sketch *m_sketch = nullptr; // not owned
};
