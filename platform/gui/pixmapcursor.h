#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>

// A cursor showing the pixmap at its device pixel ratio, its hot spot at `hotSpot` in the
// pixmap's own pixels. QCursor takes the hot spot in device-independent pixels, which every
// platform honours but X11: Qt's xcb plugin hands it to the server unscaled beside the pixmap's
// full-resolution image, so a pixmap at ratio 2 would show its hot spot halfway to the top left.
QCursor pixmapCursor(const QPixmap &pixmap, const QPoint &hotSpot);
