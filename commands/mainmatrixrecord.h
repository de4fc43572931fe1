#pragma once

#include "model/sketch.h"

#include "tsmartobject.h"

#include <QTransform>
#include <QUndoCommand>

// Replaces the view matrix a sketch is shown under (its main matrix) by one fixed when the record
// is built; undo puts back the matrix of that moment. Both notify the sketch. A null sketch
// makes both do nothing. Building one ends a gesture under way on a canvas first (every command
// that changes a canvas's view builds one before it opens its step).
class MainMatrixRecord : public QUndoCommand {
public:
  MainMatrixRecord(const QString &text, Sketch *sketch, const QTransform &matrix);

  void redo() override;
  void undo() override;

private:
  void apply(const QTransform &matrix);

  TSmartPointerT<Sketch> m_sketch;
  QTransform m_old;
  QTransform m_new;
};
