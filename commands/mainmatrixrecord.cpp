
#include "commands/mainmatrixrecord.h"

MainMatrixRecord::MainMatrixRecord(const QString &text, Sketch *sketch, const QTransform &matrix)
    : QUndoCommand(text), m_sketch(sketch), m_old(sketch ? sketch->getMainMatrix() : QTransform()),
      m_new(matrix) {}

void MainMatrixRecord::redo() { apply(m_new); }

void MainMatrixRecord::undo() { apply(m_old); }

void MainMatrixRecord::apply(const QTransform &matrix) {
  if (!m_sketch) return;
  m_sketch->setMainMatrix(matrix);
  m_sketch->notifySketchModified();
}
