/*
 * Builds a cursor from a pixmap, scaling the hot spot except on xcb: at ratio 2, (10, 6) becomes
 * (5, 3).
 */
#include "pixmapcursor.h"

#include <QGuiApplication>

QCursor pixmapCursor(const QPixmap &pixmap, const QPoint &hotSpot) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
  const qreal ratio = pixmap.devicePixelRatio();
  return QCursor(pixmap, qRound(hotSpot.x() / ratio), qRound(hotSpot.y() / ratio));
}
