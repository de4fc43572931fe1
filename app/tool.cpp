/*
 * Turns Qt mouse events into the tools' own event form and registers tools by name in the
 * application's tool handle.
 */
#include "app/tool.h"

#include "app/tapp.h"
#include "app/toolhandle.h"

#include <QMouseEvent>

#include <algorithm>

void initCelvioEvent(TMouseEvent &e, const QMouseEvent *qe, int height, bool tablet,
                     double pressure) {
  const QPoint p = qe->position().toPoint();
  e.pos = TPoint(p.x(), height - p.y());
  e.shift = qe->modifiers() & Qt::ShiftModifier;
  e.alt = qe->modifiers() & Qt::AltModifier;
  e.ctrl = qe->modifiers() & Qt::ControlModifier;
  // The product is truncated, so 0.5 gives 127; the clamp catches pressures outside 0 to 1.
  e.pressure = tablet ? std::clamp(int(pressure * 255), 0, 255) : 255;
}

void TTool::bind(int) {
  TApp::instance()->getToolHandle()->bind(QString::fromStdString(m_name), this);
}
