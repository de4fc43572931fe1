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

int GestureRouter::releasePressure() const {
  if (!m_penGesture) return 255;
  return std::clamp(int(m_touchPressure * 255), 0, 255);
}

void GestureRouter::press(const QMouseEvent *e, TTool *tool) {
  m_pressPos = e->position().toPoint();
  m_pressedButton = e->button();
  m_down = true;
  if (!tool || (m_options.middlePressSkipsTool && m_pressedButton == Qt::MiddleButton)) {
    m_tablet = false;
    return;
  }
  tool->setViewer(m_viewer);
  if (m_pressure > 0) m_tablet = true;
  if (!m_gestureTool) {
    // A gesture starts with its own press: nothing of the one before reaches it.
    m_penGesture = m_tablet;
    m_touchPressure = m_pressure;
  }
  const TMouseEvent te = makeEvent(e, m_tablet);
  const TPointD pos = m_toTool(m_pressPos);
  if (m_tablet || m_pressedButton == Qt::LeftButton) {
    // A press while a gesture is open (a second button) continues it rather than opening another.
    if (!m_gestureTool) {
      setGestureTool(tool);
      tool->leftButtonDown(pos, te);
    }
    m_gesturePos = pos;
    m_gestureEvent = te;
  }
  if (m_pressedButton == Qt::RightButton) tool->rightButtonDown(pos, te);
  m_tablet = false;
}

void GestureRouter::move(const QMouseEvent *e, TTool *tool) {
  const QPoint at = e->position().toPoint();
  if (m_pressedButton == Qt::MiddleButton) {
    const TPointD p0 = m_viewer->winToWorld(m_pressPos);
    const TPointD p1 = m_viewer->winToWorld(at);
    m_viewer->pan(TPoint(int(p1.x - p0.x), int(p1.y - p0.y)));
    m_pressPos = at;
    m_tablet = false;
    return;
  }
  if (m_pressedButton == Qt::RightButton && m_options.rightDragKeepsPen) return;
  if (m_pressedButton == Qt::RightButton || !tool) {
    m_tablet = false;
    return;
  }
  const TMouseEvent te = makeEvent(e, m_tablet);
  const TPointD pos = m_toTool(at);
  if ((m_tablet && m_pressure > 0) || m_pressedButton == Qt::LeftButton) {
    if (m_down && m_gestureTool == tool) {
      tool->leftButtonDrag(pos, te);
      m_gesturePos = pos;
      m_gestureEvent = te;
    }
  } else if (m_pressure == 0) {
    tool->mouseMove(pos, te);
  }
  setViewerCursor(m_surface, tool);
  m_tablet = false;
}

void GestureRouter::release(const QMouseEvent *e, TTool *tool) {
  m_down = false;
  m_pressPos = QPoint();
  if (tool) {
    TMouseEvent te = makeEvent(e, false);
    te.pressure = releasePressure();
    // Every release ends the open gesture, whichever button was pressed last.
    if (m_gestureTool == tool) {
      setGestureTool(nullptr);
      tool->leftButtonUp(m_toTool(e->position().toPoint()), te);
    }
    if (tool->getToolType() != TTool::RasterType) m_surface->update();
  }
  endGesture();
  m_pressedButton = Qt::NoButton;
  m_tablet = false;
  m_pressure = 0;
}

void GestureRouter::endGesture() {
  if (TTool *tool = m_gestureTool) {
    setGestureTool(nullptr);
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
  if (wasOpen != bool(tool)) TApp::instance()->getToolHandle()->setGestureUnderWay(m_surface, tool);
}

void GestureRouter::doubleClick(const QMouseEvent *e, TTool *tool) {
  if (!tool) return;
  tool->setViewer(m_viewer);
  const TMouseEvent te = makeEvent(e, false);
  if (e->button() == Qt::LeftButton)
    tool->leftButtonDoubleClick(m_toTool(e->position().toPoint()), te);
}

bool GestureRouter::tablet(QTabletEvent *e) {
  m_tablet = true;
  m_pressure = e->pressure();
  if (e->type() != QEvent::TabletRelease && m_pressure > 0) m_touchPressure = m_pressure;
  e->ignore();
  return e->pointerType() == QPointingDevice::PointerType::Eraser;
}
