#include "tools/viewtools.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "tools/toolgeometry.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
ToolStopWatch::Clock &injectedClock() {
  static ToolStopWatch::Clock c;
  return c;
}

qint64 now() {
  if (injectedClock()) return injectedClock()();
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

// Window coordinates of an event, whose y counts up from the viewer's bottom.
QPoint windowPos(const TTool::Viewer *viewer, const TMouseEvent &e) {
  return QPoint(e.pos.x, viewer->getHeight() - e.pos.y);
}

constexpr qint64 PanInterval = 9; // ms; a step comes only after more than this
constexpr qint64 RotateInterval = 49;
} // namespace

void ToolStopWatch::start() {
  m_started = now();
  m_running = true;
}

qint64 ToolStopWatch::getTotalTime() const { return m_running ? now() - m_started : 0; }

void ToolStopWatch::setClock(Clock c) { injectedClock() = std::move(c); }

// --- Zoom

void ZoomTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  if (!m_viewer) return;
  m_viewerCopy = m_viewer;
  m_active = true;
  m_lastY = e.pos.y;
  const QPoint w = windowPos(m_viewer, e);
  m_zoomCenter = TPointD(w.x(), w.y());
  m_pressPoint = pos;
  invalidate();
}

void ZoomTool::leftButtonDrag(const TPointD &, const TMouseEvent &e) {
  const int dy = e.pos.y - m_lastY;
  m_lastY = e.pos.y;
  if (m_viewerCopy) m_viewerCopy->zoom(m_zoomCenter, std::exp(dy * 0.01));
}

void ZoomTool::leftButtonUp(const TPointD &, const TMouseEvent &) {
  m_active = false;
  invalidate();
}

// Two red arrows pointing up and down from the press point, drawn in world units so that they
// grow on screen with the zoom.
void ZoomTool::draw(QPainter &painter) {
  if (!m_active || !m_viewerCopy) return;
  painter.setPen(Qt::red);
  const double d = 10 * m_viewerCopy->getScaleFactor();
  const QPointF p(m_pressPoint.x, m_pressPoint.y);
  for (int side : {1, -1}) {
    const double s = side * d;
    painter.drawLine(p + QPointF(0, s), p + QPointF(0, 5 * s));
    const QPointF head[] = {p + QPointF(0, 5 * s), p + QPointF(d, 4 * s), p + QPointF(-d, 4 * s),
                            p + QPointF(0, 5 * s)};
    painter.drawPolyline(head, 4);
  }
}

// --- Pan

void PanTool::leftButtonDown(const TPointD &, const TMouseEvent &e) {
  if (!m_viewer) return;
  m_viewerCopy = m_viewer;
  m_last = windowPos(m_viewer, e);
  m_stopWatch.start();
}

void PanTool::leftButtonDrag(const TPointD &, const TMouseEvent &e) {
  if (!m_viewerCopy || m_stopWatch.getTotalTime() <= PanInterval) return;
  m_stopWatch.stop();
  m_stopWatch.start();
  const QPoint current = windowPos(m_viewerCopy, e);
  const TPointD w0 = m_viewerCopy->winToWorld(m_last);
  const TPointD w1 = m_viewerCopy->winToWorld(current);
  m_viewerCopy->pan(TPoint(int(w1.x - w0.x), int(w1.y - w0.y)));
  m_last = current;
}

void PanTool::leftButtonUp(const TPointD &, const TMouseEvent &) { m_stopWatch.stop(); }

// --- Rotate

void RotateTool::onEnter() {
  const QSize canvas = TApp::instance()->getStoryBoardHandle()->getCanvasSize();
  m_pivot = TPointD(canvas.width() * 0.5, canvas.height() * 0.5);
}

void RotateTool::leftButtonDown(const TPointD &pos, const TMouseEvent &) {
  if (!m_viewer) return;
  m_viewerCopy = m_viewer;
  m_scaleFactor = m_viewer->getScaleFactor();
  m_angle = 0;
  m_active = true;
  m_last = pos;
  m_stopWatch.start();
  invalidate();
}

// Each processed step turns the view by the angle the pointer swept about the pivot since the
// last one, so the view follows the pointer; the sum since the press is kept.
void RotateTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (!m_viewerCopy || m_stopWatch.getTotalTime() <= RotateInterval) return;
  m_stopWatch.stop();
  m_stopWatch.start();
  const std::optional<double> turn =
      sweptAngle(toQt(m_last - m_pivot), toQt(pos - m_pivot), std::numeric_limits<double>::min());
  m_last = pos;
  if (!turn) return;
  const double step = *turn * 180 / M_PI;
  m_angle += step;
  m_viewerCopy->rotate(m_pivot, step);
  // The turned view puts another world point under the pointer; the next step starts there.
  m_last = m_viewerCopy->winToWorld(windowPos(m_viewerCopy, e));
}

void RotateTool::leftButtonUp(const TPointD &, const TMouseEvent &) {
  m_active = false;
  invalidate();
  m_stopWatch.stop();
}

void RotateTool::leftButtonDoubleClick(const TPointD &, const TMouseEvent &) {
  if (!m_viewer) return;
  m_viewerCopy = m_viewer;
  m_angle = 0;
  m_viewerCopy->resetRotation();
}

void RotateTool::draw(QPainter &painter) {
  if (!m_viewerCopy) return;
  painter.setPen(Qt::red);
  painter.drawLine(QPointF(0, m_pivot.y), QPointF(2 * m_pivot.x, m_pivot.y));
  const double h = 50 / m_scaleFactor;
  painter.drawLine(QPointF(m_pivot.x, m_pivot.y - h), QPointF(m_pivot.x, m_pivot.y + h));
}
