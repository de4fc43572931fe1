#pragma once

#include "commands/indexselection.h"

class Sketch;

// The selection of an object tool: indices into one sketch's vector objects. selectNone keeps
// the sketch, so a later paste goes where the user last worked.
class VectorObjectSelection : public IndexSelection {
public:
  VectorObjectSelection() = default;

  // Copy and paste of objects come with the object clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isObjectSelected(int index) const { return isIndexSelected(index); }
  int getFirstIndex() const { return m_indices.empty() ? -1 : *m_indices.begin(); }
  // A null sketch changes nothing; callers clear the set before switching sketches.
  void selectObject(int index, Sketch *sketch, bool on);
  Sketch *getSketch() const { return m_sketch; }
  void setSketch(Sketch *sketch) { m_sketch = sketch; }

private:
  Sketch *m_sketch = nullptr; // not owned
};
