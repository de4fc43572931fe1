/*
 * Ties the one selected transition to its place in the storyboard and deletes it as a single undo
 * step. Slots are numbered through the storyboard, two to a panel: locate() sets how far the walk
 * over them goes, and thingAt() reads one slot. getTransition() and doDelete() go by getThings(),
 * while selectTransition() compares with held().
 */
#include "commands/transitionselection.h"

#include "commands/transitioncmd.h"
#include "commands/undo.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "model/transition.h"

#include <QCoreApplication>

TransitionSelection::TransitionSelection() = default;

TransitionSelection::~TransitionSelection() = default;

std::vector<std::optional<int>> TransitionSelection::locate(const Things &transitions) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return byWalkUpTo(transitions, sb ? 2 * sb->getPanelCount() : 0);
}

Transition *TransitionSelection::thingAt(const int &slot) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const Larkmere::Panel *panel = sb ? sb->getPanel(slot / 2) : nullptr;
  if (!panel) return nullptr;
  // Slot 6 is the start slot of panel 3 (6 / 2 = 3, remainder 0), slot 7 its end slot (remainder
  // 1).
  return slot % 2 == 0 ? panel->getStartTransition() : panel->getEndTransition();
}

Transition *TransitionSelection::getTransition() const {
  const Things transitions = getThings();
  return transitions.empty() ? nullptr : transitions.front().getPointer();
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
  // Selecting the same transition again returns before announce().
  if (held().size() == 1 && held().front().getPointer() == transition) return;
  hold({transition});
  announce();
}
