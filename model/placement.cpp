#include "model/placement.h"

#include <cmath>

void Placement::updateMatrix() {
  const double c = std::cos(angle), s = std::sin(angle);
  // (x - center) scaled, then turned, then moved to center + pos:
  //   u = (x - cx) sx, v = (y - cy) sy
  //   x' =  u c + v s + cx + px,  y' = -u s + v c + cy + py
  const double tx = -center.x() * scaleX, ty = -center.y() * scaleY;
  m_matrix =
      QTransform(scaleX * c, -scaleX * s, scaleY * s, scaleY * c,
                 tx * c + ty * s + center.x() + pos.x(), -tx * s + ty * c + center.y() + pos.y());
}

bool Placement::isIdentity() const {
  constexpr double eps = 1e-6;
  return std::fabs(pos.x()) < eps && std::fabs(pos.y()) < eps && std::fabs(center.x()) < eps &&
         std::fabs(center.y()) < eps && std::fabs(scaleX - 1) < eps &&
         std::fabs(scaleY - 1) < eps && std::fabs(angle) < eps;
}

bool Placement::operator==(const Placement &o) const {
  constexpr double eps = 1e-12;
  return std::fabs(pos.x() - o.pos.x()) <= eps && std::fabs(pos.y() - o.pos.y()) <= eps &&
         std::fabs(center.x() - o.center.x()) <= eps &&
         std::fabs(center.y() - o.center.y()) <= eps && scaleX == o.scaleX && scaleY == o.scaleY &&
         angle == o.angle;
}

void Placement::setCenter(const QPointF &k, bool keepMapping) {
  if (!keepMapping) {
    center = k;
    updateMatrix();
    return;
  }
  const QPointF p0 = m_matrix.map(QPointF(0, 0));
  center = k;
  updateMatrix();
  const QPointF p1 = m_matrix.map(QPointF(0, 0));
  pos += p0 - p1;
  updateMatrix();
}

Placement Placement::interpolate(const Placement &a, const Placement &b, double t) {
  return interpolateWithPos(a, b, t, a.pos * (1 - t) + b.pos * t);
}

Placement Placement::interpolateWithPos(const Placement &a, const Placement &b, double t,
                                        const QPointF &p) {
  Placement r;
  r.pos = p;
  r.center = a.center * (1 - t) + b.center * t;
  r.scaleX = a.scaleX * (1 - t) + b.scaleX * t;
  r.scaleY = a.scaleY * (1 - t) + b.scaleY * t;
  r.angle = a.angle * (1 - t) + b.angle * t;
  r.updateMatrix();
  return r;
}

Placement Placement::fromMatrix(const QTransform &m) {
  // Decomposed in the sense of our own composition (m12 = -sin * scaleX), so that any matrix
  // without shear comes back exactly: a layer keeps the turn it was saved with.
  Placement r;
  const double det = m.m11() * m.m22() - m.m21() * m.m12();
  if (det != 0) {
    r.angle = std::atan2(-m.m12(), m.m11());
    const double cs = std::cos(r.angle), sn = std::sin(r.angle);
    r.scaleX = std::fabs(cs) > std::fabs(sn) ? m.m11() / cs : -m.m12() / sn;
    r.scaleY = det / r.scaleX;
  }
  r.pos = QPointF(m.dx(), m.dy());
  r.updateMatrix();
  return r;
}
