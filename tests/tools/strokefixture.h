#pragma once

// Helpers shared by the raster tool tests: pointer paths and a layer's pixels on the canvas.

#include "model/layer.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>

#include <algorithm>

namespace fixture {
using Polyline = QList<QPointF>;

// Points every 3 units along the polyline through the corners, as a pointer sends them.
inline Polyline sampled(const Polyline &corners) {
  Polyline out{corners[0]};
  for (int i = 1; i < corners.size(); ++i) {
    const QLineF l(corners[i - 1], corners[i]);
    const int n = std::max(1, int(l.length() / 3));
    for (int k = 1; k <= n; ++k)
      out.append(l.pointAt(double(k) / n));
  }
  return out;
}

// The layer's pixels on the canvas, whatever form its raster has.
inline QImage canvasPixels(Layer *l) {
  l->enlargePixmap();
  return l->getImageCopy();
}
} // namespace fixture
