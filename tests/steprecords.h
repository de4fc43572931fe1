#pragma once

#include "app/selection.h"
#include "commands/stepplaces.h"

#include <QStringList>
#include <QUndoCommand>

// The texts of a step's own records, without the two that keep where the user was.
inline QStringList recordTexts(const QUndoCommand *step) {
  QStringList texts;
  for (int i = 0; i < step->childCount(); ++i)
    if (!StepPlaces::isPlaceRecord(step->child(i))) texts << step->child(i)->text();
  return texts;
}

// A selection that holds nothing and counts how often a step's follow-up reaches it.
class FollowProbe : public Selection {
public:
  int followed = 0;
  bool isEmpty() const override { return true; }
  void selectNone(bool) override {}
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}
  void dropGone() override { ++followed; }
};
