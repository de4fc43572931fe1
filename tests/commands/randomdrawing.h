#pragma once

// Seeded drawing for the random runs of the sketch commands and the pixel selections: colours,
// rectangles, outlines and pictures, and a rectangle painted on a layer. The values of one call
// are drawn in order into a braced list: the order a call's arguments are evaluated in is the
// compiler's, and a seed must give the same run with every compiler.

#include "model/layer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRect>

namespace randomdrawing {

// Half-transparent to opaque.
inline QColor color(QRandomGenerator &rng) {
  const int c[] = {rng.bounded(256), rng.bounded(256), rng.bounded(256), 128 + rng.bounded(128)};
  return QColor(c[0], c[1], c[2], c[3]);
}

// Up to 20 by 20, its corner in the area.
inline QRect rect(QRandomGenerator &rng, const QSize &area) {
  const int r[] = {rng.bounded(area.width()), rng.bounded(area.height()), 1 + rng.bounded(20),
                   1 + rng.bounded(20)};
  return QRect(r[0], r[1], r[2], r[3]);
}

// A rectangle or an ellipse, as an outline of the Selection tool.
inline QPainterPath outline(QRandomGenerator &rng, const QSize &area) {
  QPainterPath path;
  const QRect r = rect(rng, area);
  if (rng.bounded(2))
    path.addRect(QRectF(r));
  else
    path.addEllipse(QRectF(r));
  return path;
}

// A picture of the canvas' size or of another, with a rectangle of colour on it.
inline QImage picture(QRandomGenerator &rng, const QSize &canvas) {
  const QSize sizes[] = {canvas, QSize(21, 13), QSize(60, 41), QSize(3, 50)};
  QImage image(sizes[rng.bounded(4)], QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter(&image).fillRect(rect(rng, image.size()), color(rng));
  return image;
}

// Painted on the layer where it lies on the canvas, the layer cropped again after.
inline void paint(Layer *l, const QRect &r, const QColor &c) {
  l->enlargePixmap();
  QImage image = l->getImage();
  QPainter(&image).fillRect(r, c);
  l->updatePixmapBBox();
}

} // namespace randomdrawing
