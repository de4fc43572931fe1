#include "app/selectionhandle.h"

#include "app/selection.h"
#include "app/tapp.h"

#include <QUndoStack>

void SelectionHandle::setSelection(Selection *selection) {
  if (!selection || selection == m_selection) return;
  Selection *previous = m_selection;
  m_selection = selection;
  emit selectionSwitched();
  if (previous) previous->onReplaced();
}

void SelectionHandle::selectNone(bool notify) {
  if (m_selection) m_selection->selectNone(notify);
}

void SelectionHandle::doCopy() {
  if (m_selection) m_selection->doCopy();
}

void SelectionHandle::doPaste() {
  if (m_selection) m_selection->doPaste();
}

void SelectionHandle::doDelete() {
  if (m_selection) m_selection->doDelete();
}

void SelectionHandle::doCut() {
  if (!m_selection) return;
  QUndoStack *stack = TApp::instance()->undoStack();
  if (stack) stack->beginMacro(tr("Cut"));
  m_selection->doCopy();
  m_selection->doDelete();
  if (stack) stack->endMacro();
}
