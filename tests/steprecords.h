#pragma once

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
