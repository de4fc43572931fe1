#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Puts a saved copy of pixels back into the image they were taken from, the copy's top-left
// pixel at `at`: the copy replaces the pixels under it exactly, clear ones included. Drawn the
// usual way (source over), a clear pixel of the copy would leave whatever lies under it now,
// such as the white that erasing or lifting paints on a background. What falls outside the image
// is left out.
void putPixelsBack(QImage &target, const QPoint &at, const QImage &copy);
// A part of the copy (in the copy's pixels) alone, its top-left pixel at `at`; nothing for an
// empty part.
void putPixelsBack(QImage &target, const QPoint &at, const QImage &copy, const QRect &part);
