#include "commands/vectorobjectselection.h"

void VectorObjectSelection::selectObject(int index, Sketch *sketch, bool on) {
  if (!sketch) return;
  m_sketch = sketch;
  setIndexSelected(index, on);
}
