/*
 * Turns the mouse events of one viewer, and the pen state that precedes them, into calls on the
 * current tool. A press opens a gesture by remembering its tool, moves feed that tool drags, and
 * release or endGesture closes it. The latest point and event are kept so that a gesture can be
 * closed without a new event. Changes of the open gesture go through setGestureTool, which keeps
 * the tool handle informed.
 */
#include "tools/gesturerouter.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "tools/viewerinput.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QWidget>

#include <algorithm>

GestureRouter::GestureRouter(TTool::Viewer *viewer, QWidget *surface,
                             std::function<TPointD(const QPoint &)> toTool, Options options)
    : m_viewer(viewer), m_surface(surface), m_toTool(std::move(toTool)), m_options(options) {}

TMouseEvent GestureRouter::makeEvent(const QMouseEvent *e, bool tablet) const {
  TMouseEvent te;
  initCelvioEvent(te, e, m_viewer->getHeight(), tablet, m_pressure);
  return te;
}

// The pen's lift has already set m_pressure to 0, so the last touching pressure is used instead:
// 0.5 gives 127, cut down from 127.5.
int GestureRouter::releasePressure() const {
  if (!m_penGesture) return 255;
  return std::clamp(int(m_touchPressure * 255), 0, 255);
}

void GestureRouter::press(const QMouseEvent *e, TTool *tool) {
  m_pressPos = e->position().toPoint();
  m_pressedButton = e->button();
  m_down = true;
  if (!tool || (m_options.middlePressSkipsTool && m_pressedButton == Qt::MiddleButton)) return;
  tool->setViewer(m_viewer);
  const bool pen = fromPen(e);
  if (!m_gestureTool) {
    // A gesture starts with its own press: nothing of the one before reaches it.
    m_penGesture = pen;
    // tablet() ran before this press, so m_pressure is already this press's own value and replaces
    // what hovering or an earlier gesture left.
    m_touchPressure = pen ? m_pressure : 0.0;
  }
  const TMouseEvent te = makeEvent(e, pen);
  const TPointD pos = m_toTool(m_pressPos);
  if (pen || m_pressedButton == Qt::LeftButton) {
    // A press while a gesture is open (a second button) continues it rather than opening another.
    if (!m_gestureTool) {
      // Set before the tool reacts, so the tool handle already knows of the gesture during
      // leftButtonDown.
      setGestureTool(tool);
      tool->leftButtonDown(pos, te);
    }
    m_gesturePos = pos;
    m_gestureEvent = te;
  }
  if (m_pressedButton == Qt::RightButton) tool->rightButtonDown(pos, te);
}

void GestureRouter::move(const QMouseEvent *e, TTool *tool) {
  const QPoint at = e->position().toPoint();
  if (m_pressedButton == Qt::MiddleButton) {
    // Both points are mapped through the same view before it pans. m_pressPos then follows the
    // pointer, so each move pans by the latest step and not by the whole way from the press.
    const TPointD p0 = m_viewer->winToWorld(m_pressPos);
    const TPointD p1 = m_viewer->winToWorld(at);
    m_viewer->pan(TPoint(int(p1.x - p0.x), int(p1.y - p0.y)));
    m_pressPos = at;
    return;
  }
  if (m_pressedButton == Qt::RightButton || !tool) return;
  const bool pen = fromPen(e);
  const TMouseEvent te = makeEvent(e, pen);
  const TPointD pos = m_toTool(at);
  // A pen touching the tablet with no press seen gets neither a drag nor a hover.
  if ((pen && m_pressure > 0) || m_pressedButton == Qt::LeftButton) {
    // After a tool change the new tool gets neither this drag nor a hover, and the stored point
    // stays the last one the gesture's own tool saw.
    if (m_down && m_gestureTool == tool) {
      tool->leftButtonDrag(pos, te);
      m_gesturePos = pos;
      m_gestureEvent = te;
    }
  } else {
    tool->mouseMove(pos, te);
  }
  setViewerCursor(m_surface, tool);
}

void GestureRouter::release(const QMouseEvent *e, TTool *tool) {
  m_down = false;
  m_pressPos = QPoint();
  if (tool) {
    TMouseEvent te = makeEvent(e, false);
    te.pressure = releasePressure();
    // Every release ends the open gesture, whichever button was pressed last.
    if (m_gestureTool == tool) {
      // Cleared before the call, so an endGesture reached from within leftButtonUp finds nothing
      // open and cannot end the stroke twice.
      setGestureTool(nullptr);
      tool->leftButtonUp(m_toTool(e->position().toPoint()), te);
    }
    if (tool->getToolType() != TTool::RasterType) m_surface->update();
  }
  // Does something only when the gesture belongs to a tool other than the one passed in, or when
  // there is no tool now.
  endGesture();
  m_pressedButton = Qt::NoButton;
  m_pressure = 0;
}

void GestureRouter::endGesture() {
  if (TTool *tool = m_gestureTool) {
    setGestureTool(nullptr);
    // The tool may have been given another viewer since the press; the gesture must end on the one
    // it began on.
    tool->setViewer(m_viewer);
    TMouseEvent te = m_gestureEvent;
    te.pressure = releasePressure();
    tool->leftButtonUp(m_gesturePos, te);
    m_down = false;
    m_pressedButton = Qt::NoButton;
  }
}

void GestureRouter::setGestureTool(TTool *tool) {
  const bool wasOpen = m_gestureTool;
  m_gestureTool = tool;
  // Tells the handle only when a gesture opens or closes, so clearing an already closed one sends
  // nothing.
  if (wasOpen != bool(tool)) TApp::instance()->getToolHandle()->setGestureUnderWay(m_surface, tool);
}

// Opens no gesture, so the release that follows sends the tool no leftButtonUp.
void GestureRouter::doubleClick(const QMouseEvent *e, TTool *tool) {
  if (!tool) return;
  tool->setViewer(m_viewer);
  const TMouseEvent te = makeEvent(e, false);
  if (e->button() == Qt::LeftButton)
    tool->leftButtonDoubleClick(m_toTool(e->position().toPoint()), te);
}

bool GestureRouter::fromPen(const QMouseEvent *e) {
  const QPointingDevice *device = e->pointingDevice();
  if (!device) return false;
  switch (device->type()) {
  case QInputDevice::DeviceType::Stylus:
  case QInputDevice::DeviceType::Airbrush:
  case QInputDevice::DeviceType::Puck: return true;
  default: return false;
  }
}

bool GestureRouter::tablet(QTabletEvent *e) {
  m_pressure = e->pressure();
  // A reported 0 leaves the last touching pressure in place for releasePressure.
  if (e->type() != QEvent::TabletRelease && m_pressure > 0) m_touchPressure = m_pressure;
  e->ignore();
  return e->pointerType() == QPointingDevice::PointerType::Eraser;
}
