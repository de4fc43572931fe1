#include "commands/mainmatrixrecord.h"

#include "app/tapp.h"
#include "app/toolhandle.h"

MainMatrixRecord::MainMatrixRecord(const QString &text, Sketch *sketch, const QTransform &matrix)
    : QUndoCommand(text), m_sketch(sketch), m_new(matrix) {
  // The points of a stroke or drag under way map through the view: it ends where it was shown,
  // with its own step, before the view changes under it.
  TApp::instance()->getToolHandle()->requestGestureEnd();
  if (sketch) m_old = sketch->getMainMatrix();
}

void MainMatrixRecord::redo() { apply(m_new); }

void MainMatrixRecord::undo() { apply(m_old); }

void MainMatrixRecord::apply(const QTransform &matrix) {
  if (!m_sketch) return;
  m_sketch->setMainMatrix(matrix);
  m_sketch->notifySketchModified();
}
