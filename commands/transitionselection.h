#pragma once

#include "app/selection.h"

#include "tsmartobject.h"

class Transition;

// The one transition selected on the timeline; its only operation is delete. It holds the
// transition by a reference, so that a transition an Undo took out of its panels, or a new one
// replaced, is never freed under it: while the transition lies in no panel of the storyboard the
// selection holds nothing, and once a step, Undo or Redo is done it lets go of it.
class TransitionSelection : public Selection {
public:
  TransitionSelection();
  ~TransitionSelection() override;

  bool isEmpty() const override { return !getTransition(); }
  void selectNone(bool notify) override;
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override;
  void doCut() override {}

  // The selected transition while it lies in a panel of the storyboard, else null.
  Transition *getTransition() const;
  // The same transition again changes nothing.
  void selectTransition(Transition *transition);

  std::optional<Content> getContent() const override;
  void setContent(const Content &content) override;
  void dropGone() override;

private:
  TSmartPointerT<Transition> m_transition;
};
