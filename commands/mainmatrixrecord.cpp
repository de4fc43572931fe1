// GCC 12 guesses that the object TSmartObject::release deletes is a bare TSmartObject and warns
// that a sketch, whose count lies behind its QObject part, is freed at an offset. Sketches are
// freed through their virtual destructor; the warning is false.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"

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
