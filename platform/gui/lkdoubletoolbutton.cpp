/*
 * Draws one icon across a widget and treats its left and right halves as separate buttons. A press
 * records the half under the pointer in m_pressed, which painting uses to lay that half's active
 * picture over the icon. The release clears it and triggers the half's action if the pointer is
 * still there.
 */
#include "lkdoubletoolbutton.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

LkDoubleToolButton::LkDoubleToolButton(QWidget *parent)
    : QWidget(parent), m_leftAction(new QAction(this)), m_rightAction(new QAction(this)) {}

void LkDoubleToolButton::setIcon(const QIcon &icon) {
  m_icon = icon;
  updateGeometry();
  update();
}

QSize LkDoubleToolButton::sizeHint() const {
  const QList<QSize> sizes = m_icon.availableSizes();
  return sizes.isEmpty() ? QSize(44, 22) : sizes.first();
}

LkDoubleToolButton::Half LkDoubleToolButton::halfAt(const QPoint &pos) const {
  if (!rect().contains(pos)) return None;
  // At a width of 45 the middle is 22: x 21 is left, x 22 is right, and the right half is one
  // pixel wider.
  return pos.x() < width() / 2 ? Left : Right;
}

void LkDoubleToolButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  m_icon.paint(&p, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  const QRect left(0, 0, width() / 2, height());
  const QRect right(width() / 2, 0, width() - width() / 2, height());
  if (m_pressed == Left && !m_activeLeft.isNull()) p.drawPixmap(left, m_activeLeft);
  if (m_pressed == Right && !m_activeRight.isNull()) p.drawPixmap(right, m_activeRight);
}

void LkDoubleToolButton::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  m_pressed = halfAt(e->position().toPoint());
  update();
}

// The half pressed triggers when the button is released over it.
void LkDoubleToolButton::mouseReleaseEvent(QMouseEvent *e) {
  const Half pressed = m_pressed;
  m_pressed = None;
  update();
  if (e->button() != Qt::LeftButton || pressed == None ||
      halfAt(e->position().toPoint()) != pressed)
    return;
  (pressed == Left ? m_leftAction : m_rightAction)->trigger();
}
