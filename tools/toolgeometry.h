#pragma once

// Small geometry shared by the object, layer and view tools.

#include "tgeometry.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

inline QPointF toQt(const TPointD &p) { return QPointF(p.x, p.y); }

// Each of x, y, width and height to the nearest whole number, halves upwards.
inline QRect roundedRect(const QRectF &r) {
  return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

// The signed angle in radians that turns direction u towards v, within +-pi/2 (positive turns
// clockwise on a y-down screen); none when either squared length is below minSquared, where a
// turn is too uncertain to follow.
inline std::optional<double> sweptAngle(const QPointF &u, const QPointF &v, double minSquared) {
  const double uu = u.x() * u.x() + u.y() * u.y(), vv = v.x() * v.x() + v.y() * v.y();
  if (uu < minSquared || vv < minSquared) return std::nullopt;
  const double s = (u.x() * v.y() - u.y() * v.x()) / std::sqrt(uu * vv);
  return std::asin(std::clamp(s, -1.0, 1.0));
}
