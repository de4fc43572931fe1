#pragma once

#include "app/selection.h"

#include <set>

class Sketch;

// The selection of an object tool: indices into one sketch's vector objects.
class VectorObjectSelection : public Selection {
public:
  VectorObjectSelection() = default;

  bool isEmpty() const override { return m_indices.empty(); }
  // Keeps the sketch, so a later paste goes where the user last worked.
  void selectNone(bool notify) override;
  // Copy and paste of objects come with the object clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isObjectSelected(int index) const { return m_indices.count(index) > 0; }
  int getFirstIndex() const { return m_indices.empty() ? -1 : *m_indices.begin(); }
  // A null sketch changes nothing; callers clear the set before switching sketches.
  void selectObject(int index, Sketch *sketch, bool on);
  Sketch *getSketch() const { return m_sketch; }
  void setSketch(Sketch *sketch) { m_sketch = sketch; }
  const std::set<int> &getIndices() const { return m_indices; }

private:
  Sketch *m_sketch = nullptr; // not owned
  std::set<int> m_indices;
};
