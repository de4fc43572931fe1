#include "timeline/timelinestrip.h"

#include "app/tapp.h"
#include "app/toolhandle.h"

TimeLineStrip::~TimeLineStrip() {
  if (m_dragReported) TApp::instance()->getToolHandle()->setGestureUnderWay(this, false);
}

void TimeLineStrip::reportDrag() {
  const bool dragging = isDragging();
  if (dragging == m_dragReported) return;
  m_dragReported = dragging;
  TApp::instance()->getToolHandle()->setGestureUnderWay(this, dragging);
}

// Each kind of strip starts and ends its drags in handlers of its own: what they left is read
// once they are done.
bool TimeLineStrip::event(QEvent *e) {
  const bool handled = QWidget::event(e);
  reportDrag();
  return handled;
}
