#include "commands/layerselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

void LayerSelection::selectNone(bool notify) {
  m_indices.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void LayerSelection::selectLayer(int index, Sketch *sketch, bool on) {
  if (!sketch) return;
  m_sketch = sketch;
  if (on)
    m_indices.insert(index);
  else
    m_indices.erase(index);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}
