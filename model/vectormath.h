#pragma once

// Plane vectors as QPointF, for the geometry of the sketch objects and the tools.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <cmath>

namespace VectorMath {

inline double length(const QPointF &v) { return std::hypot(v.x(), v.y()); }

// The vector scaled to length 1; not finite for a vector of no length.
inline QPointF unit(const QPointF &v) { return v / length(v); }

// The direction turned a quarter turn (y down, as on the canvas).
inline QPointF normal(const QPointF &u) { return QPointF(-u.y(), u.x()); }

inline double dot(const QPointF &a, const QPointF &b) { return a.x() * b.x() + a.y() * b.y(); }

// (x, y) turned by a radians, y down as on the canvas: the same turn QTransform::rotate gives.
inline QPointF rotated(const QPointF &v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return QPointF(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

// The distance of a point from the line through a and b; -1 when a and b coincide.
inline double distanceFromLine(const QPointF &p, const QPointF &a, const QPointF &b) {
  const QPointF v = b - a;
  const double len = length(v);
  if (len == 0) return -1;
  const QPointF w = p - a;
  return std::abs(v.x() * w.y() - v.y() * w.x()) / len;
}

// The view matrix without its rotation, turned back about the point where the canvas centre
// is shown, so that zoom and that point stay; a singular matrix stays as it is.
inline QTransform unrotated(const QTransform &m, const QSize &canvas) {
  if (m.m11() * m.m22() - m.m12() * m.m21() == 0) return m;
  const double a = std::atan2(m.m12(), m.m11());
  const double co = std::cos(a), si = std::sin(a);
  const QPoint p = m.map(QPoint((canvas.width() - 1) / 2, (canvas.height() - 1) / 2));
  return m * QTransform::fromTranslate(-p.x(), -p.y()) * QTransform(co, -si, si, co, p.x(), p.y());
}

} // namespace VectorMath
