#include "commands/transitionselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/transitioncmd.h"

void TransitionSelection::selectNone(bool notify) {
  m_transition = nullptr;
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void TransitionSelection::doDelete() {
  if (!m_transition) return;
  TransitionCmd::deleteTransition(m_transition);
  // Only the undo record keeps the transition alive now: do not point at it any longer.
  selectNone(true);
}

void TransitionSelection::selectTransition(Transition *transition) {
  if (transition == m_transition) return;
  m_transition = transition;
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}
