#pragma once

#include "app/selection.h"

class Transition;

// The one transition selected on the timeline; its only operation is delete.
class TransitionSelection : public Selection {
public:
  TransitionSelection() = default;

  bool isEmpty() const override { return !m_transition; }
  void selectNone(bool notify) override;
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override;
  void doCut() override {}

  Transition *getTransition() const { return m_transition; }
  // The same transition again changes nothing.
  void selectTransition(Transition *transition);

private:
  Transition *m_transition = nullptr; // not referenced
};
