#pragma once

#include "app/selection.h"

#include <set>

class Sketch;

// Layers of one sketch, by index (0 is the background layer).
class LayerSelection : public Selection {
public:
  LayerSelection() = default;

  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone(bool notify) override;
  // Copy and paste of layers come with the layer clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isLayerSelected(int index) const { return m_indices.count(index) > 0; }
  // A null sketch changes nothing.
  void selectLayer(int index, Sketch *sketch, bool on);
  Sketch *getSketch() const { return m_sketch; }
  const std::set<int> &getIndices() const { return m_indices; }

private:
  Sketch *m_sketch = nullptr; // not owned
  std::set<int> m_indices;
};
