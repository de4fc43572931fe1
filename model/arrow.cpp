/*
 * Draws and edits a curved block arrow given by three points (start, mid, end), a half-width at
 * each end of the shaft and the offset of the head's corner from the tip. The setters change one
 * of these and call updateShape(), which derives the side points and rebuilds m_outline, the
 * polygon that painting, bounds and the inside test read. Changes to a single point also call
 * updateAngle(), whose sign decides which way round drawLabel() lays the text. getClickedTool()
 * sizes its squares by the scale that drawTools() stored last.
 */
#include "model/arrow.h"

#include "model/vectormath.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using VectorMath::dot;
using VectorMath::length;
// The first point of each side pair lies in the normal's direction.
using VectorMath::normal;
using VectorMath::unit;

} // namespace

Arrow::Arrow() : VectorObject(ArrowType) {
  updateShape();
  updateAngle();
}

// Proportions follow the length, and mid halfway makes the shaft straight. From (0,0) to (100,0)
// the half-widths are 10, and the head's corners lie 20 behind the tip and 20 to either side.
Arrow::Arrow(const QPointF &start, const QPointF &end)
    : VectorObject(ArrowType), m_start(start), m_end(end), m_mid((start + end) / 2) {
  const double l = length(end - start);
  m_startWidth = m_endWidth = 0.1 * l;
  m_arrowCornerOffset = QPointF(-0.2 * l, -0.2 * l);
  updateShape();
  updateAngle();
}

void Arrow::setStart(const QPointF &p) {
  m_start = p;
  updateShape();
  updateAngle();
}

void Arrow::setMid(const QPointF &p) {
  m_mid = p;
  updateShape();
  updateAngle();
}

void Arrow::setEnd(const QPointF &p) {
  m_end = p;
  updateShape();
  updateAngle();
}

void Arrow::setStartWidth(double w) {
  // Written as a negation so that NaN is refused too; the old width then stays.
  if (!(w > 1)) return;
  m_startWidth = w;
  updateShape();
}

// With the head's corner 20 from the axis, 30 becomes 20 and 0.4 becomes 1; with the corner only
// 0.5 away, any width becomes 0.5.
void Arrow::setEndWidth(double w) {
  // At least 1, and never wider than the head, as a drag gives it: a head narrower than 1 keeps
  // the width it limits, so a stored width reads back unchanged.
  m_endWidth = std::min(w >= 1 ? w : 1.0, std::abs(m_arrowCornerOffset.y()));
  updateShape();
}

void Arrow::setStartWidth(const QPointF &p) {
  // Without a distance between start and mid there is no direction to measure across.
  if (m_mid == m_start) return;
  const QPointF n = normal(unit(m_mid - m_start));
  // The distance is signed: a handle dragged to within 1 of the axis, or over to its other side,
  // leaves the width as it was.
  const double d = dot(p - m_start, n);
  if (!(d > 1)) return;
  m_startWidth = d;
  updateShape();
}

void Arrow::setEndWidth(const QPointF &p) {
  if (length(m_end - m_mid) < 1e-7) return;
  const QPointF u = unit(m_end - m_mid);
  // The cross product with a unit vector is the distance from the axis, here taken on either side
  // of it. With the axis along x and p 12 below the tip it gives 12, which the other overload then
  // limits.
  setEndWidth(std::abs(u.x() * (p.y() - m_end.y()) - u.y() * (p.x() - m_end.x())));
}

void Arrow::setArrowCorner(const QPointF &p) {
  if (length(m_end - m_mid) < 1e-4) return;
  const QPointF u = unit(m_end - m_mid);
  const double along = dot(p - m_end, u);
  // Measured along the same vector that getArrowCorners() multiplies by, so the corner lands under
  // the pointer. With the tip at (100,0), an axis along x and p at (80,20), the offset becomes
  // (-20,-20), and the first corner comes out at (80,20) again.
  const double across = dot(p - m_end, QPointF(u.y(), -u.x()));
  // The corner stays behind the tip and on its own side of the shaft.
  m_arrowCornerOffset = QPointF(std::min(along, -0.001), std::min(across, -0.001));
  updateShape();
}

void Arrow::setArrowCornerOffset(const QPointF &offset) {
  m_arrowCornerOffset = offset;
  updateShape();
}

// The point on the axis where the shaft meets the head. The offset's x is negative for a corner
// behind the tip: with mid (50,0), tip (100,0) and x of -20 it is (80,0).
QPointF Arrow::getEndArrow() const {
  if (m_end == m_mid) return m_end;
  return m_end + m_arrowCornerOffset.x() * unit(m_end - m_mid);
}

void Arrow::getStartPoints(QPointF &first, QPointF &second) const {
  // Too short to have a direction, so both sides collapse onto the point itself; the outline stays
  // a valid polygon with a pointed tail.
  if (length(m_mid - m_start) < 1e-4) {
    first = second = m_start;
    return;
  }
  const QPointF side = m_startWidth * normal(unit(m_mid - m_start));
  first = m_start + side;
  second = m_start - side;
}

void Arrow::getMidPoints(QPointF &first, QPointF &second) const {
  const QPointF base = getEndArrow();
  // The direction between the midpoints of start-mid and mid-base.
  const QPointF v = (base - m_start) / 2;
  const double d1 = length(m_mid - m_start), d2 = length(base - m_mid);
  // A shaft folded back onto its tail has no direction here: its sides meet at mid.
  if (length(v) < 1e-9 || d1 + d2 < 1e-9) {
    first = second = m_mid;
    return;
  }
  // The half-width at mid is interpolated by distance: with 30 before mid and 10 after it, t is
  // 0.75, and half-widths of 10 and 20 give 17.5.
  const double t = d1 / (d1 + d2);
  const double w = (1 - t) * m_startWidth + t * m_endWidth;
  const QPointF side = w * normal(unit(v));
  first = m_mid + side;
  second = m_mid - side;
}

void Arrow::getEndPoints(QPointF &first, QPointF &second) const {
  const QPointF base = getEndArrow();
  if (length(base - m_mid) < 1e-9) {
    first = second = base;
    return;
  }
  const QPointF side = m_endWidth * normal(unit(base - m_mid));
  first = base + side;
  second = base - side;
}

void Arrow::getArrowCorners(QPointF &first, QPointF &second) const {
  if (length(m_end - m_mid) < 1e-4) {
    first = second = m_end;
    return;
  }
  const QPointF u = unit(m_end - m_mid);
  const QPointF m(u.y(), -u.x());
  const QPointF along = m_end + m_arrowCornerOffset.x() * u;
  first = along + m_arrowCornerOffset.y() * m;
  second = along - m_arrowCornerOffset.y() * m;
}

QPointF Arrow::quadraticAt(double t, const QPointF &p0, const QPointF &p1,
                           const QPointF &p2) const {
  // Outside the curve's range the result is the origin, not the nearest end.
  if (t < 0 || t > 1) return QPointF();
  const double s = 1 - t;
  return s * s * p0 + 2 * s * t * p1 + t * t * p2;
}

// Appends 50 points: p0 and 49 steps, the last of them at t = 1 and so exactly p2. The control
// point pulls the curve but does not lie on it unless the three are in line.
void Arrow::addArc(const QPointF &p0, const QPointF &control, const QPointF &p2) {
  m_outline.append(p0);
  for (int i = 1; i <= 49; ++i)
    m_outline.append(quadraticAt(i / 49.0, p0, control, p2));
}

// The four getters have to run first, as the outline is put together from the stored pairs. It
// goes round once: tail, first side, head, and back along the second side from the head to the
// tail.
void Arrow::updateShape() {
  getStartPoints(m_startPoints[0], m_startPoints[1]);
  getMidPoints(m_midPoints[0], m_midPoints[1]);
  getEndPoints(m_endPoints[0], m_endPoints[1]);
  getArrowCorners(m_arrowCorners[0], m_arrowCorners[1]);

  m_outline.clear();
  // Two tail points, 50 for each arc and four around the head make 106.
  m_outline.reserve(106);
  m_outline.append(m_startPoints[1]);
  m_outline.append(m_startPoints[0]);
  addArc(m_startPoints[0], m_midPoints[0], m_endPoints[0]);
  m_outline.append(m_arrowCorners[0]);
  m_outline.append(m_end);
  m_outline.append(m_arrowCorners[1]);
  m_outline.append(m_endPoints[1]);
  addArc(m_endPoints[1], m_midPoints[1], m_startPoints[1]);
}

void Arrow::updateAngle() {
  // x difference first: pointing down is 0, right 90, left -90, up 180.
  const double a = std::atan2(m_end.x() - m_start.x(), m_end.y() - m_start.y()) * 180 / M_PI;
  // Truncated towards zero, so a lean of less than one degree to the left of straight down counts
  // as 0 and does not flip the label.
  m_angle = int(a);
}

int Arrow::getClickedTool(const QPointF &p) const {
  const QPointF q(p.toPoint());
  // Handles keep their size on screen: at scale 2 the square is 4 units wide. At 8 against the 5
  // of the drawn circle, it is also easier to hit.
  const double h = 8 / m_scaleFactor;
  const QPointF handles[6] = {m_start,          m_mid,          m_end,
                              m_startPoints[0], m_endPoints[0], m_arrowCorners[0]};
  // The result is the handle's place in this list counted from 1, or -1 for none. Where squares
  // overlap the earlier handle wins, and drawTools() lists the handles in the same order.
  for (int i = 0; i < 6; ++i) {
    const QRectF square(handles[i].x() - h / 2, handles[i].y() - h / 2, h, h);
    if (square.contains(q)) return i + 1;
  }
  return -1;
}

void Arrow::draw(QPainter &painter, bool) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (borderSize > 0)
    painter.setPen(
        QPen(QBrush(Qt::black), borderSize, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
  else
    painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(m_fillColor, Qt::SolidPattern));
  painter.drawPolygon(m_outline.constData(), int(m_outline.size()), Qt::OddEvenFill);
  if (!text.isEmpty()) drawLabel(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.restore();
}

// Writes the label along the centre line, one character at a time, centred on the line's middle.
// On an arrow pointing leftwards every letter is turned by half a turn and the letters are laid
// from the other end, so the label still reads left to right, upright.
void Arrow::drawLabel(QPainter &painter) const {
  QPainterPath path(m_start);
  // The same kind of curve as the sides, but with mid itself as the control point and ending at
  // the base of the head, so the label stays on the shaft.
  path.quadTo(m_mid, getEndArrow());

  const double w = m_startWidth < m_endWidth ? m_startWidth : m_endWidth;
  // The widths are measured from the axis, so twice the smaller one is the full thickness of the
  // shaft at its thinner end.
  const int pixelSize = int(2 * w);
  if (pixelSize < 1) return; // too thin to carry a label
  QFont font;
  font.setPixelSize(pixelSize);
  painter.setFont(font);
  const QFontMetricsF metrics(painter.font(), painter.device());

  const double len = path.length();
  const QString label = metrics.elidedText(text, Qt::ElideRight, len);
  const bool flipped = m_angle < 0;
  const double halfWidth = metrics.horizontalAdvance(label) / 2;
  // A label 40 wide on a line of 100 starts at 30 and runs forward, or, when flipped, starts at 70
  // and runs back.
  const double s0 = flipped ? len / 2 + halfWidth : len / 2 - halfWidth;

  double advance = 0;
  for (int i = 0; i < label.size(); ++i) {
    // A surrogate pair is one character.
    const int n =
        label.at(i).isHighSurrogate() && i + 1 < label.size() && label.at(i + 1).isLowSurrogate()
            ? 2
            : 1;
    const QString c = label.mid(i, n);
    // The loop adds the last step itself, so only the second half of a pair is skipped here.
    i += n - 1;

    // Equal steps in percent are not equal distances on a curve, so the distance is converted
    // first.
    const double pct = path.percentAtLength(flipped ? s0 - advance : s0 + advance);
    painter.save();
    painter.translate(path.pointAtPercent(pct));
    // Path angles run counter-clockwise while the painter turns clockwise, hence the sign.
    painter.rotate(-path.angleAtPercent(pct));
    if (flipped) painter.scale(-1, -1);
    // Comes after the turn, so the baseline moves down as the letter itself sees it, flipped or
    // not, and the text sits about the centre line.
    painter.translate(0, w / 2);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), c);
    painter.restore();
    advance += metrics.horizontalAdvance(c);
  }
}

void Arrow::drawTools(QPainter &painter, double scale) {
  if (toolsHidden) return;
  // A view without a positive scale draws nothing and leaves the hit-test size as it was.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  // Kept for getClickedTool(), which has no view to ask; with several views, the one drawn last
  // decides.
  m_scaleFactor = scale;
  m_handleSize = 5 / scale;
  painter.save();
  QPen pen(Qt::blue);
  // A cosmetic pen keeps its width on screen at any zoom, as the circles keep theirs through the
  // division by scale.
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  const QPointF handles[6] = {m_start,          m_mid,          m_end,
                              m_startPoints[0], m_endPoints[0], m_arrowCorners[0]};
  const double r = m_handleSize / 2;
  for (const QPointF &c : handles)
    painter.drawEllipse(c, r, r);
  painter.restore();
}

QRectF Arrow::boundingRect() const { return QPolygonF(m_outline).boundingRect(); }

QPolygonF Arrow::shape() const { return QPolygonF(m_outline); }

bool Arrow::isPointInsideShape(const QPoint &p) const {
  // The fill rule matches the one in draw(), so where a bent outline overlaps itself, a spot left
  // unpainted does not count as inside either.
  return QPolygonF(m_outline).containsPoint(QPointF(p), Qt::OddEvenFill);
}

VectorObject *Arrow::clone() const {
  // The fields are copied directly instead of through the setters, whose limits could alter a
  // width. The derived points and the angle are computed once at the end.
  Arrow *a = new Arrow();
  a->m_start = m_start;
  a->m_end = m_end;
  a->m_mid = m_mid;
  a->m_startWidth = m_startWidth;
  a->m_endWidth = m_endWidth;
  a->m_arrowCornerOffset = m_arrowCornerOffset;
  a->borderSize = borderSize;
  a->m_fillColor = m_fillColor;
  a->text = text;
  a->updateShape();
  a->updateAngle();
  return a;
}

void Arrow::move(const QPointF &offset) {
  m_start += offset;
  m_mid += offset;
  m_end += offset;
  // All three points shift alike, so the angle stays valid and only the outline is rebuilt.
  updateShape();
}
