/*
 * Sets up the floating frame and lets a left press anywhere on it that reaches the frame drag the
 * window until the left button is released.
 */
#include "tools/minitoolbar.h"

#include <QMouseEvent>

WMiniToolBar::WMiniToolBar(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  // Showing the bar leaves the focus where the user is typing.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void WMiniToolBar::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return QFrame::mousePressEvent(e);
  m_dragging = true;
  // With the bar at (500, 300), a press at (510, 305) stores (10, 5); a move to (600, 400) then
  // puts the bar at (590, 395).
  m_grab = e->globalPosition().toPoint() - pos();
}

void WMiniToolBar::mouseMoveEvent(QMouseEvent *e) {
  if (m_dragging) move(e->globalPosition().toPoint() - m_grab);
}

void WMiniToolBar::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) m_dragging = false;
  QFrame::mouseReleaseEvent(e);
}
