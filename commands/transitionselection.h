#pragma once

#include "app/thingselection.h"
#include "model/transition.h"

#include <optional>
#include <vector>

// The one transition selected on the timeline; its only operation is delete. It holds the
// transition by a reference, so that a transition an Undo took out of its panels, or a new one
// replaced, is never freed under it: while the transition lies in no panel of the storyboard the
// selection holds nothing, and once a step, Undo or Redo is done it lets go of it. Its place is
// the slot it lies in: twice the panel's global index, one more for the end slot.
class TransitionSelection : public ThingSelection<Transition> {
public:
  TransitionSelection();
  ~TransitionSelection() override;

  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override;
  void doCut() override {}

  // The selected transition while it lies in a panel of the storyboard, else null.
  Transition *getTransition() const;
  // Holds that transition alone; the same transition again changes nothing.
  void selectTransition(Transition *transition);

protected:
  std::vector<std::optional<int>> locate(const Things &transitions) const override;
  Transition *thingAt(const int &slot) const override;
};
