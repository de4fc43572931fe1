#include "tools/minitoolbar.h"

#include <QMouseEvent>

LkMiniToolBar::LkMiniToolBar(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  // Showing the bar leaves the focus where the user is typing.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void LkMiniToolBar::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return QFrame::mousePressEvent(e);
  m_dragging = true;
  m_grab = e->globalPosition().toPoint() - pos();
}

void LkMiniToolBar::mouseMoveEvent(QMouseEvent *e) {
  if (m_dragging) move(e->globalPosition().toPoint() - m_grab);
}

void LkMiniToolBar::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) m_dragging = false;
  QFrame::mouseReleaseEvent(e);
}
