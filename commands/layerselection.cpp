#include "commands/layerselection.h"

void LayerSelection::selectLayer(int index, Sketch *sketch, bool on) {
  if (!sketch) return;
  m_sketch = sketch;
  setIndexSelected(index, on);
}
