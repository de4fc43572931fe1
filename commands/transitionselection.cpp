#include "commands/transitionselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/transitioncmd.h"
#include "commands/undo.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "model/transition.h"

#include <QCoreApplication>

namespace {
// Whether a panel of the storyboard holds the transition in one of its slots. The panels it names
// are not asked: a transition taken out of its slots may outlive them.
bool inStoryBoard(const Transition *transition) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (int i = 0; sb && transition && i < sb->getPanelCount(); ++i) {
    const Larkmere::Panel *panel = sb->getPanel(i);
    if (panel->getStartTransition() == transition || panel->getEndTransition() == transition)
      return true;
  }
  return false;
}
} // namespace

TransitionSelection::TransitionSelection() = default;

TransitionSelection::~TransitionSelection() = default;

Transition *TransitionSelection::getTransition() const {
  return inStoryBoard(m_transition.getPointer()) ? m_transition.getPointer() : nullptr;
}

void TransitionSelection::selectNone(bool notify) {
  m_transition.reset();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void TransitionSelection::doDelete() {
  Transition *transition = getTransition();
  if (!transition) return;
  // Nothing is selected once it is gone: inside the step, so that its Undo gives it back
  // selected.
  Undo::MacroGuard macro(QCoreApplication::translate("TransitionCmd", "Delete Transition"));
  TransitionCmd::deleteTransition(transition);
  selectNone(true);
}

void TransitionSelection::selectTransition(Transition *transition) {
  if (transition == m_transition.getPointer()) return;
  m_transition = transition;
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

std::optional<Selection::Content> TransitionSelection::getContent() const {
  Content content;
  if (m_transition) content.things.emplace_back(m_transition.getPointer());
  return content;
}

void TransitionSelection::setContent(const Content &content) {
  const auto transitions = content.thingsOf<Transition>();
  m_transition = transitions.empty() ? TSmartPointerT<Transition>() : transitions.front();
}

void TransitionSelection::dropGone() {
  if (m_transition && !inStoryBoard(m_transition.getPointer())) m_transition.reset();
}
