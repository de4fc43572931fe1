/*
 * Both overloads end in one clipped draw.
 */
#include "commands/putpixelsback.h"

#include <QPainter>

void putPixelsBack(QImage &target, const QPoint &at, const QImage &copy) {
  putPixelsBack(target, at, copy, copy.rect());
}

void putPixelsBack(QImage &target, const QPoint &at, const QImage &copy, const QRect &part) {
  const QRect from = part & copy.rect();
  if (target.isNull() || from.isEmpty()) return;
  QPainter p(&target);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // Clipping can move the part's corner, and the target moves with it: a part starting at x = -2
  // is read from x = 0 and drawn 2 pixels right of `at`.
  p.drawImage(at + from.topLeft() - part.topLeft(), copy, from);
}
