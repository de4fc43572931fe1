#include "tools/strokestamp.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
double distance(const TThickPoint &a, const TThickPoint &b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

TThickPoint lerp(const TThickPoint &a, const TThickPoint &b, double t) {
  return TThickPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), (1 - t) * a.thick + t * b.thick);
}

TThickPoint bezier(const TThickPoint &a, const TThickPoint &b, const TThickPoint &c, double t) {
  const double u = 1 - t;
  return TThickPoint(u * u * a.x + 2 * u * t * b.x + t * t * c.x,
                     u * u * a.y + 2 * u * t * b.y + t * t * c.y,
                     u * u * a.thick + 2 * u * t * b.thick + t * t * c.thick);
}

// Draws the brush centred on the point. The scaled path sets the transform directly rather than
// saving and restoring the whole painter state: it runs for every stamp of a pressure stroke.
class Stamper {
public:
  Stamper(QPainter &p, const QPixmap &brush)
      : m_p(p), m_brush(brush), m_base(p.transform()), m_h(brush.width() * 0.5) {}
  ~Stamper() {
    if (m_moved) m_p.setTransform(m_base);
  }
  Stamper(const Stamper &) = delete;
  Stamper &operator=(const Stamper &) = delete;

  double halfWidth() const { return m_h; }
  void stamp(const TThickPoint &q, bool scaled) {
    if (!scaled) {
      if (m_moved) m_p.setTransform(m_base);
      m_moved = false;
      m_p.drawPixmap(QPointF(q.x - m_h, q.y - m_h), m_brush);
      return;
    }
    const double k = q.thick / 255.0;
    m_p.setTransform(QTransform(k, 0, 0, k, q.x, q.y) * m_base);
    m_moved = true;
    m_p.drawPixmap(QPointF(-m_h, -m_h), m_brush);
  }

private:
  QPainter &m_p;
  const QPixmap &m_brush;
  QTransform m_base;
  double m_h;
  bool m_moved = false;
};

// The rectangle through the two points' truncated coordinates, grown by the margin on every side.
QRect lineBounds(const TThickPoint &a, const TThickPoint &b, int margin) {
  return QRect(QPoint(int(a.x), int(a.y)), QPoint(int(b.x), int(b.y)))
      .normalized()
      .adjusted(-margin, -margin, margin, margin);
}

// An arc's rectangle is measured from its truncated lowest corner by the truncated extent of its
// control polygon. Its far edges may fall a pixel or two short of the last stamps; within a
// stroke the next piece, which starts there, covers them.
QRect arcBounds(const TThickPoint &a, const TThickPoint &b, const TThickPoint &c, int margin) {
  const double x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
  const double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
  return QRect(int(x0) - margin, int(y0) - margin, int(x1 - x0) + 2 * margin,
               int(y1 - y0) + 2 * margin);
}

// The stamps of a line or an arc: `at` gives the point at a fraction of the way, `spacing` the
// step in units of the brush width at full size.
template <class At>
void stampAlong(Stamper &s, double len, double width, double spacing, bool scaled, At at) {
  for (double d = 0; d < len;) {
    const TThickPoint q = at(d / len);
    s.stamp(q, scaled);
    d += scaled ? std::max(1.0, spacing * width * q.thick / 255.0) : spacing * width;
  }
}

// Short pen segments along a line or an arc, each as wide as the pen at the thick there. The
// piece after the last sample is left out, as the next piece starts there, unless toEnd is set.
template <class At> void penAlong(QPainter &p, double len, bool toEnd, At at) {
  const int width = qRound(p.pen().widthF());
  QPen pen = p.pen();
  const double step = std::max(1.0, 0.4 * width);
  TThickPoint prev = at(0);
  const auto segment = [&](const TThickPoint &q) {
    pen.setWidthF(width * q.thick / 255.0);
    p.setPen(pen);
    p.drawLine(QPointF(q.x, q.y), QPointF(prev.x, prev.y));
    prev = q;
  };
  for (double d = step; d < len; d += step)
    segment(at(d / len));
  if (toEnd) segment(at(1));
}

void penLine(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, QRect &rect, bool toEnd) {
  const int width = qRound(p.pen().widthF());
  penAlong(p, distance(p1, p2), toEnd, [&](double t) { return lerp(p1, p2, t); });
  rect = lineBounds(p1, p2, width + 2);
}
} // namespace

void addPoint(QPainter &p, const QPixmap &brush, const TThickPoint &point, QRect &rect,
              bool scaled) {
  Stamper s(p, brush);
  s.stamp(point, scaled);
  const double e = s.halfWidth() + 2;
  rect =
      QRect(QPoint(int(point.x - e), int(point.y - e)), QPoint(int(point.x + e), int(point.y + e)))
          .normalized();
}

void addLine(QPainter &p, const QPixmap &brush, const TThickPoint &p1, const TThickPoint &p2,
             QRect &rect, bool scaled) {
  Stamper s(p, brush);
  stampAlong(s, distance(p1, p2), brush.width(), 0.2, scaled,
             [&](double t) { return lerp(p1, p2, t); });
  s.stamp(p2, scaled);
  rect = lineBounds(p1, p2, int(s.halfWidth() + 2));
}

void addArc(QPainter &p, const QPixmap &brush, const TThickPoint &p1, const TThickPoint &p2,
            const TThickPoint &p3, QRect &rect, bool scaled) {
  if (brush.width() <= 1) return;
  Stamper s(p, brush);
  stampAlong(s, distance(p1, p2) + distance(p2, p3), brush.width(), 0.1, scaled,
             [&](double t) { return bezier(p1, p2, p3, t); });
  s.stamp(p3, scaled);
  rect = arcBounds(p1, p2, p3, int(s.halfWidth() + 2));
}

// Not drawPoint(), which strokes a point a little long.
void addPoint(QPainter &p, const TThickPoint &point, QRect &rect) {
  penLine(p, point, point, rect, true);
}

void addLine(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, QRect &rect) {
  penLine(p, p1, p2, rect, false);
}

void addEndLine(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, QRect &rect) {
  penLine(p, p1, p2, rect, true);
}

void addArc(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, const TThickPoint &p3,
            QRect &rect) {
  const int width = qRound(p.pen().widthF());
  penAlong(p, distance(p1, p2) + distance(p2, p3), false,
           [&](double t) { return bezier(p1, p2, p3, t); });
  rect = arcBounds(p1, p2, p3, width + 2);
}

StrokePoints::Piece StrokePoints::add(const TThickPoint &point) {
  const TThickPoint &prev = m_points.back();
  const double dx = point.x - prev.x, dy = point.y - prev.y;
  if (dx * dx + dy * dy < 4) return None;
  m_points.push_back(lerp(prev, point, 0.5));
  m_points.push_back(point);
  return m_points.size() == 3 ? Line : Arc;
}
