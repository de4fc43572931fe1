/*
 * Changes a selection's index set and announces it through the application's selection handle;
 * selectNone stays silent when notify is false.
 */
#include "commands/indexselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

void IndexSelection::selectNone(bool notify) {
  m_indices.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void IndexSelection::setIndexSelected(int index, bool on) {
  if (on)
    m_indices.insert(index);
  else
    m_indices.erase(index);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}
