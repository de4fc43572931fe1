#include "commands/vectorobjectselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

void VectorObjectSelection::selectNone(bool notify) {
  m_indices.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void VectorObjectSelection::selectObject(int index, Sketch *sketch, bool on) {
  if (!sketch) return;
  m_sketch = sketch;
  if (on)
    m_indices.insert(index);
  else
    m_indices.erase(index);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}
