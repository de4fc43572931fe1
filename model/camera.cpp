/*
 * Computes, draws and hit-tests the start and end boxes of a camera move, together with the links
 * and the path that join them. Setters store a centre, scale or angle and rebuild that box's
 * rotation matrix; boxRect turns centre and scale into an upright rectangle sized from the
 * storyboard's canvas, and polygons, links and hit tests then apply the matrix or its inverse.
 * draw and drawTools record the painter's matrix, on which the rotated frames for painting are
 * built. drawTools alone records the handle sizes, which getClickedTool and isAlmostLinearPath
 * read, so no handle can be hit before it has run once.
 */
#include "model/camera.h"

#include "model/modelservices.h"
#include "model/palette.h"
#include "model/storyboard.h"
#include "model/vectormath.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using VectorMath::length;
using VectorMath::rotated;

// The length that a unit step along x has after the transform. Rotation leaves it unchanged: a
// view scaled by 2 and turned by 90 degrees has m11 = 0 and m12 = 2, which still gives 2.
double computeScaleFactor(const QTransform &m) {
  return std::sqrt(m.m11() * m.m11() + m.m12() * m.m12());
}

// A view that collapses the canvas has no usable scale; sizes then stay in canvas units.
double usableScale(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.0; }

// On the edge band of r, 5 screen pixels to either side of its outline.
bool isCloseTo(const QPointF &p, const QRectF &r, double scale) {
  // Screen pixels become canvas units by dividing by the scale: at scale 2 the band reaches 2.5
  // units to either side.
  const double e = 5 / usableScale(scale);
  return r.adjusted(-e, -e, e, e).contains(p) && !r.adjusted(e, e, -e, -e).contains(p);
}

// The link handle: two interlocked rings when linked, two broken rings pulled apart otherwise.
void drawChain(QPainter &painter, const QRectF &area, double s, bool linked) {
  const double q = 0.3 * s;
  // Each ring is 1.5 s wide. The second one starts s further right, so the two overlap by 0.5 s
  // and together fill the 2.5 s the caller reserves.
  QRectF l(area.x(), area.y(), 1.5 * s, area.height());
  auto shrunk = [q](const QRectF &r) { return r.adjusted(q, q, -q, -q); };
  if (linked) {
    painter.drawEllipse(l);
    painter.drawEllipse(shrunk(l));
    l.translate(s, 0);
    painter.drawEllipse(l);
    painter.drawEllipse(shrunk(l));
    return;
  }
  // Arc angles are in sixteenths of a degree, counterclockwise when positive. Each arc spans 270
  // degrees: the left ring stays open to the right, the right ring to the left. Shifting them
  // outwards by q leaves a gap of 0.1 s between them.
  l.translate(-q, 0);
  painter.drawArc(l, -45 * 16, -270 * 16);
  painter.drawArc(shrunk(l), -45 * 16, -270 * 16);
  l.translate(2 * q + s, 0);
  painter.drawArc(l, 225 * 16, 270 * 16);
  painter.drawArc(shrunk(l), 225 * 16, 270 * 16);
}

// The direction marker: an arrow pointing right inside a framed rectangle.
void drawArrowRect(QPainter &painter, const QRectF &r) {
  painter.setPen(QPen(grey180, 0));
  painter.drawRect(r);
  painter.setPen(QPen(grey120, 0));
  const QPointF c = r.center();
  const QPointF head(c.x() + 0.3 * r.width(), c.y());
  painter.drawLine(QPointF(c.x() - 0.3 * r.width(), c.y()), head);
  painter.drawLine(head, QPointF(c.x(), r.top()));
  painter.drawLine(head, QPointF(c.x(), r.bottom()));
}

} // namespace

Camera::Camera()
    : VectorObject(CameraType), startLabel(QStringLiteral("A")), endLabel(QStringLiteral("B")) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  // Writing the fields directly is enough here, since a rotation matrix depends on position and
  // angle only and both boxes are still unrotated.
  startScale = endScale = sb ? sb->getDefaultCameraSize() : 1.0;
  // New cameras take the labels set on the camera tool, unless both are the same.
  const ModelServices *services = ModelServices::instance();
  const QString start = services->cameraStartLabel();
  const QString end = services->cameraEndLabel();
  if (start != end) {
    startLabel = start;
    endLabel = end;
  }
}

// Placing a box also makes it exist. move shifts the position without touching the flag.
void Camera::setStartPos(const QPointF &pos) {
  startPos = pos;
  startMatrix = getRotationMatrix(0, true);
  hasStart = true;
}

void Camera::setEndPos(const QPointF &pos) {
  endPos = pos;
  endMatrix = getRotationMatrix(1, true);
  hasEnd = true;
}

void Camera::setStartScale(double scale) {
  // An infinite box has no rectangle to draw or pick.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  startScale = scale;
  startMatrix = getRotationMatrix(0, true);
}

void Camera::setEndScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  endScale = scale;
  endMatrix = getRotationMatrix(1, true);
}

void Camera::setStartAngle(double angle) {
  startAngle = angle;
  startMatrix = getRotationMatrix(0, true);
}

void Camera::setEndAngle(double angle) {
  endAngle = angle;
  endMatrix = getRotationMatrix(1, true);
}

void Camera::move(const QPointF &offset, int pos) {
  if (pos == 0) {
    startPos += offset;
    startMatrix = getRotationMatrix(0, true);
  } else if (pos == 1) {
    endPos += offset;
    endMatrix = getRotationMatrix(1, true);
  }
}

void Camera::rotate(double angle, int pos) {
  if (pos == 0)
    setStartAngle(angle);
  else if (pos == 1)
    setEndAngle(angle);
}

// The matrices are rebuilt only after all the swaps, because each needs both the new centre and
// the new angle of its box.
void Camera::flipPos() {
  std::swap(startPos, endPos);
  std::swap(startScale, endScale);
  std::swap(startAngle, endAngle);
  startMatrix = getRotationMatrix(0, true);
  endMatrix = getRotationMatrix(1, true);
}

QTransform Camera::getRotationMatrix(int pos, bool fromIdentity) const {
  QTransform m = fromIdentity ? QTransform() : viewMatrix;
  const QPointF &c = pos == 0 ? startPos : endPos;
  const double angle = pos == 0 ? startAngle : endAngle;
  if (angle != 0) {
    // Qt applies the last call first: a point is taken relative to the centre, turned, and put
    // back. With centre (100, 50) and 90 degrees, (110, 50) becomes (10, 0), then (0, 10), then
    // (100, 60). Starting from the view matrix instead of the identity puts the view's mapping
    // after this rotation.
    m.translate(c.x(), c.y());
    m.rotate(angle);
    m.translate(-c.x(), -c.y());
  }
  return m;
}

QRectF Camera::boxRect(const QPointF &pos, double scale) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const QSize canvas = sb ? sb->getCanvasSize() : QSize(-1, -1);
  const double aspect = sb ? sb->getCameraAspectRatio() : 1.33333;
  double width, height;
  // The scale applies to the side that is fitted to the canvas, and the aspect ratio gives the
  // other. For a 1920 x 1080 canvas, aspect 2 and scale 0.5, vertical fit gives 1080 x 540 and
  // horizontal fit gives 960 x 480.
  if (!sb || sb->getVerticalFit()) {
    height = canvas.height() * scale;
    width = aspect * height;
  } else {
    width = canvas.width() * scale;
    // A camera without width has no ratio to divide by: the box collapses instead.
    height = aspect > 0 ? width / aspect : 0;
  }
  return QRectF(pos.x() - width / 2, pos.y() - height / 2, width, height);
}

QRectF Camera::getDefaultRect() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const QSize canvas = currentCanvasSize();
  return boxRect(QPointF(canvas.width() * 0.5, canvas.height() * 0.5),
                 sb ? sb->getDefaultCameraSize() : 1.0);
}

QRectF Camera::getStartRect() const { return boxRect(startPos, startScale); }

QRectF Camera::getEndRect() const { return boxRect(endPos, endScale); }

QPolygonF Camera::boxPolygon(const QRectF &rect, double angle, const QTransform &matrix,
                             int margin) const {
  // The margin is added before the rotation, so the box grows along its own sides and not along
  // the canvas axes.
  const QRectF r = rect.adjusted(-margin, -margin, margin, margin);
  QPolygonF polygon;
  polygon << r.topLeft() << r.bottomLeft() << r.bottomRight() << r.topRight();
  return angle != 0 ? matrix.map(polygon) : polygon;
}

QPolygonF Camera::getStartPolygon(int margin) const {
  return boxPolygon(getStartRect(), startAngle, startMatrix, margin);
}

QPolygonF Camera::getEndPolygon(int margin) const {
  return boxPolygon(getEndRect(), endAngle, endMatrix, margin);
}

bool Camera::isAlmostLinearPath() const {
  const double distance = VectorMath::distanceFromLine(curveControlPoint, startPos, endPos);
  // A negative distance counts as not linear. While handleSize is still 0 the answer is false for
  // every path.
  return distance >= 0 && distance < handleSize;
}

QRectF Camera::boundingRect() const {
  return getStartPolygon(0).boundingRect().united(getEndPolygon(0).boundingRect());
}

QPolygonF Camera::shape() const { return getStartPolygon(0).united(getEndPolygon(0)); }

bool Camera::isPointInsideShape(const QPoint &p) const {
  return shape().containsPoint(QPointF(p), Qt::OddEvenFill);
}

QRectF Camera::clearBox(int pos, double scale) const {
  // The outline's pen and its antialiasing, and the label's band below the top edge (its baseline
  // lies 25 units down; the band leaves room for any font size a screen gives 20 points).
  const double margin = 2 + 3 / usableScale(scale);
  const double labelBand = 100;
  const QRectF box = pos == 0 ? getStartRect() : getEndRect();
  return box.adjusted(margin, margin + labelBand, -margin, -margin);
}

bool Camera::drawsNothingIn(const QRectF &rect, double scale) const {
  if (hasStart && hasEnd && !linkHidden) return false;
  for (int pos : {0, 1}) {
    if (!(pos == 0 ? hasStart : hasEnd)) continue;
    // The rectangle is taken into the box's unrotated frame, where mapRect returns the upright
    // bounds of the turned rectangle. These can be larger than the rectangle itself, so a turned
    // box may give false for an area that would just fit, which costs only a needless repaint.
    const QRectF inBox = getRotationMatrix(pos, true).inverted().mapRect(rect);
    if (!clearBox(pos, scale).contains(inBox)) return false;
  }
  return true;
}

QRectF Camera::clearArea(double scale) const {
  if (hasStart && hasEnd && !linkHidden) return QRectF();
  const double huge = 1e15;
  // Starts as a practically unbounded area and is cut down by each box present. With no box at all
  // it is returned as it is, since nothing would be drawn anywhere.
  QRectF area(-huge, -huge, 2 * huge, 2 * huge);
  for (int pos : {0, 1}) {
    if (!(pos == 0 ? hasStart : hasEnd)) continue;
    if ((pos == 0 ? startAngle : endAngle) != 0) return QRectF();
    area &= clearBox(pos, scale);
  }
  return area;
}

void Camera::draw(QPainter &painter, bool plain) {
  // Recorded before the early return below, so that hit tests use the current view even when
  // nothing is painted. The box frames further down are built on it too.
  viewMatrix = painter.worldTransform();
  const double v = usableScale(computeScaleFactor(viewMatrix));
  // A repaint of a small area inside the frame, as during a stroke, draws nothing.
  if (painter.hasClipping() && drawsNothingIn(painter.clipBoundingRect(), v)) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  const ModelServices *services = ModelServices::instance();

  auto drawBox = [&](int pos, bool selected, const QColor &color, const QRectF &rect,
                     const QString &label) {
    painter.setPen(QPen(QBrush(selected && !plain ? selectedColor : color), 1.5 / v, Qt::SolidLine,
                        Qt::RoundCap, Qt::BevelJoin));
    painter.save();
    // This replaces the painter's matrix instead of adding to it, so the matrix has to contain the
    // view as well as the rotation. Rectangle and label then turn together.
    painter.setWorldTransform(getRotationMatrix(pos, false));
    painter.drawRect(rect);
    QFont font = painter.font();
    font.setPointSize(20);
    painter.setFont(font);
    painter.drawText(QPointF(rect.x() + 5, rect.y() + 25), label);
    painter.restore();
  };
  if (hasStart) drawBox(0, startSelected, services->cameraStartColor(), getStartRect(), startLabel);
  if (hasEnd) drawBox(1, endSelected, services->cameraEndColor(), getEndRect(), endLabel);

  if (hasStart && hasEnd && !linkHidden) {
    painter.save();
    drawLink(painter, v, -1, -1);
    drawLink(painter, v, -1, 1);
    drawLink(painter, v, 1, -1);
    drawLink(painter, v, 1, 1);
    painter.restore();
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
}

void Camera::drawLink(QPainter &painter, double scale, double sx, double sy) {
  const double v = usableScale(scale);
  const QColor color = startSelected && endSelected ? selectedColor : linkColor;
  painter.setPen(QPen(QBrush(color), 1.5 / v, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);

  const QRectF r0 = getStartRect(), r1 = getEndRect();
  const QPointF corner0(sx * r0.width() / 2, sy * r0.height() / 2);
  const QPointF corner1(sx * r1.width() / 2, sy * r1.height() / 2);
  const QPointF &s = startPos, &e = endPos;

  QPointF tip, direction;
  if (!hasLinearPath) {
    // The corners are rotated in canvas coordinates, because the painter still has the plain view
    // matrix here.
    const QPointF c0 = startMatrix.map(s + corner0);
    const QPointF c1 = endMatrix.map(e + corner1);
    QPainterPath path(c0);
    // The control point keeps the offset from this corner that it has from the start centre, so
    // each link leaves its corner in the direction in which the centre path leaves the centre.
    path.quadTo(c0 + (curveControlPoint - s), c1);
    painter.drawPath(path);
    const int n = path.elementCount();
    tip = path.elementAt(n - 1);
    // QPainterPath stores the quadratic as a cubic, so the element before the last is the cubic's
    // second control point. The line from there to the end is the tangent at the tip, which the
    // arrow head follows.
    direction = tip - QPointF(path.elementAt(n - 2));
  } else {
    const double a0 = qDegreesToRadians(startAngle), a1 = qDegreesToRadians(endAngle);
    if (std::abs(a0 - a1) <= 0.001) {
      const QPointF p0 = s + rotated(corner0, a0);
      tip = e + rotated(corner1, a1);
      painter.drawLine(p0, tip);
      direction = tip - p0;
    } else {
      // The corner turns with the box along the way: a polyline fine enough for the turn.
      const double r = std::max(length(corner0), length(corner1));
      // About one point for every 10 units the corner travels by turning: a radius of 500 and a
      // quarter turn give 500 * 1.571 / 10, so 78 points. The count stays a double until it is
      // capped, as converting a huge value to int would be undefined; a NaN fails the comparison
      // below and gives 10.
      const double steps = std::trunc(r * std::abs(a0 - a1) / 10);
      // Never more points than a screen could show, whatever the boxes' size.
      const int n = steps >= 10 ? int(std::min(steps, 10000.0)) : 10;
      QPainterPath path;
      QPointF previous;
      for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the first point fall exactly on the start corner and the last on
        // the end corner; n is at least 10, so the divisor is never zero.
        const double t = double(i) / (n - 1);
        const QPointF half((r0.width() / 2 * (1 - t) + r1.width() / 2 * t) * sx,
                           (r0.height() / 2 * (1 - t) + r1.height() / 2 * t) * sy);
        // The angle is interpolated as a plain number, not along the shortest turn: from 350 to 10
        // degrees the corner swings back through 340 degrees.
        const double a = a0 * (1 - t) + a1 * t;
        const QPointF point = (1 - t) * s + t * e + rotated(half, a);
        if (i == 0)
          path.moveTo(point);
        else
          path.lineTo(point);
        // Must come before tip is overwritten. After the loop previous holds the last point but
        // one, and the final segment gives the direction of the head.
        previous = tip;
        tip = point;
      }
      painter.drawPath(path);
      direction = tip - previous;
    }
  }

  // Boxes that meet corner to corner leave no direction for the head.
  const double len = length(direction);
  if (!(len > 0) || !std::isfinite(len)) return;
  const QPointF u = direction / len;
  const QPointF side(u.y(), -u.x());
  // The head is 12 screen pixels long and 12 wide. At scale 2, h is 3, and for a link running
  // right the back corners lie at (-6, -3) and (-6, 3) from the tip.
  const double h = 6 / v;
  QPolygonF head;
  head << tip - 2 * h * u + h * side << tip << tip - 2 * h * u - h * side
       << tip - 2 * h * u + h * side;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(color));
  painter.drawPolygon(head, Qt::OddEvenFill);
}

void Camera::drawTools(QPainter &painter, double scale) {
  // A view without a positive scale draws nothing and keeps the last handle sizes.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  // Fixed screen sizes expressed in canvas units: at scale 2 the handles are 3 and 2.5 units. Both
  // must be set before drawRectTools, which lays out every handle from them.
  handleSize = 6 / scale;
  centerHandleSize = 5 / scale;
  viewMatrix = painter.worldTransform();
  const QRectF r0 = getStartRect(), r1 = getEndRect();
  const ModelServices *services = ModelServices::instance();

  if (hasStart && hasEnd) {
    painter.setPen(QPen(QBrush(normalColor), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    if (hasLinearPath) {
      painter.drawLine(r0.center(), r1.center());
    } else {
      QPainterPath path(r0.center());
      path.quadTo(curveControlPoint, r1.center());
      painter.drawPath(path);
    }
  }
  // Handle outlines stay one pixel wide at any zoom.
  if (hasStart) {
    painter.setPen(QPen(startSelected ? selectedColor : services->cameraStartColor(), 0));
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.save();
    painter.setWorldTransform(getRotationMatrix(0, false));
    drawRectTools(painter, r0, 0);
    painter.restore();
  }
  if (hasEnd) {
    painter.setPen(QPen(endSelected ? selectedColor : services->cameraEndColor(), 0));
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.save();
    painter.setWorldTransform(getRotationMatrix(1, false));
    drawRectTools(painter, r1, 1);
    painter.restore();
  }
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

void Camera::drawRectTools(QPainter &painter, const QRectF &rect, int pos) {
  const double s = handleSize, d = centerHandleSize;
  const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  const QPointF c = rect.center();
  const QPen boxPen = painter.pen();

  // Corner handles lie inside the box. The negative sizes let each one grow inwards from its own
  // corner, and normalized turns them into ordinary rectangles for drawing.
  painter.drawRect(QRectF(x, y, s, s).normalized());
  painter.drawRect(QRectF(x + w, y, -s, s).normalized());
  painter.drawRect(QRectF(x + w, y + h, -s, -s).normalized());
  painter.drawRect(QRectF(x, y + h, s, -s).normalized());

  // Rotate handle: a half disc inside the middle of the right edge.
  const double r = 0.8 * s;
  // The circle is centred on the edge itself; the chord from 90 degrees over 180 keeps its left
  // half.
  painter.drawChord(QRectF(x + w - r, c.y() - r, 2 * r, 2 * r), 90 * 16, 180 * 16);

  const QPointF link = pos == 0 ? QPointF(x + s, y - 2 * s) : QPointF(x + w - 3.5 * s, y - 2 * s);
  drawChain(painter, QRectF(link, QSizeF(2.5 * s, s)), s,
            pos == 0 ? startCameraLinked : endCameraLinked);

  if (hasStart && hasEnd) {
    // The markers sit on opposite sides of the centre square, right of it for the start box and
    // left for the end box, so both stay visible when the boxes share a centre.
    const double mx = pos == 0 ? c.x() + d : c.x() - 2.5 * d;
    drawArrowRect(painter, QRectF(mx, c.y() - d / 2, 2 * d, 1.5 * d));
  }

  // drawArrowRect leaves its own grey pen set, so the box colour has to be restored for the centre
  // square.
  painter.setPen(boxPen);
  painter.drawRect(QRectF(c.x() - d / 2, c.y() - d / 2, 1.5 * d, 1.5 * d));
}

int Camera::getClickedTool(const QPointF &p) const {
  // Turning the point back by each box's rotation lets every handle be tested against an upright
  // rectangle. The rectangles must match the layout in drawRectTools.
  const QPointF ps = startMatrix.inverted().map(p);
  const QPointF pe = endMatrix.inverted().map(p);
  const double s = handleSize, d = centerHandleSize;
  const QRectF r0 = getStartRect(), r1 = getEndRect();
  const double x = r0.x(), y = r0.y(), w = r0.width(), h = r0.height();
  const double X = r1.x(), Y = r1.y(), W = r1.width(), H = r1.height();

  QRectF startCenter(startPos.x() - d / 2, startPos.y() - d / 2, 1.5 * d, 1.5 * d);
  QRectF endCenter(endPos.x() - d / 2, endPos.y() - d / 2, 1.5 * d, 1.5 * d);
  if (hasStart && hasEnd) {
    // Each centre area also covers its box's direction marker.
    startCenter.setWidth(4 * d);
    endCenter = QRectF(endPos.x() - 2.5 * d, endPos.y() - d / 2, 4 * d, 1.5 * d);
  }
  auto square = [s](const QPointF &c) { return QRectF(c.x() - s / 2, c.y() - s / 2, s, s); };
  const double view = computeScaleFactor(viewMatrix);

  // The order decides between overlapping areas. Both centres together come before either one
  // alone, and the corner and rotate handles come before the edge band, which runs through them.
  // The start box wins over the end box.
  if (hasEnd && startCenter.contains(ps) && endCenter.contains(pe)) return 14;
  if (startCenter.contains(ps)) return 0;
  if (QRectF(x, y + h, s, -s).contains(ps)) return 1;
  if (QRectF(x, y, s, s).contains(ps)) return 2;
  if (QRectF(x + w, y, -s, s).contains(ps)) return 3;
  if (QRectF(x + w, y + h, -s, -s).contains(ps)) return 4;
  if (square(QPointF(x + w, y + h / 2)).contains(ps)) return 10;
  if (isCloseTo(ps, r0, view)) return 12;
  if (QRectF(x + s, y - 2 * s, 2.5 * s, s).contains(ps)) return 15;
  if (!hasEnd) return -1;
  if (endCenter.contains(pe)) return 5;
  if (QRectF(X, Y + H, s, -s).contains(pe)) return 6;
  if (QRectF(X, Y, s, s).contains(pe)) return 7;
  if (QRectF(X + W, Y, -s, s).contains(pe)) return 8;
  if (QRectF(X + W, Y + H, -s, -s).contains(pe)) return 9;
  if (square(QPointF(X + W, Y + H / 2)).contains(pe)) return 11;
  if (isCloseTo(pe, r1, view)) return 13;
  if (QRectF(X + W - 3.5 * s, Y - 2 * s, 2.5 * s, s).contains(pe)) return 16;

  if (!hasLinearPath) {
    // The centres do not move when their boxes turn, so the path is tested with the original
    // point. contains treats the curve as closed by a straight line, so the whole area between the
    // curve and that line counts as a hit.
    QPainterPath path(r0.center());
    path.quadTo(curveControlPoint, r1.center());
    if (path.contains(p)) return 14;
  } else {
    QPolygonF band;
    band << r0.center() - QPointF(0, s) << r1.center() - QPointF(0, s)
         << r1.center() + QPointF(0, s) << r0.center() + QPointF(0, s);
    if (band.containsPoint(p, Qt::OddEvenFill)) return 14;
  }
  return -1;
}

Camera *Camera::clone() const {
  auto *c = new Camera();
  c->setStartPos(startPos);
  c->setEndPos(endPos);
  c->setStartAngle(startAngle);
  c->setEndAngle(endAngle);
  c->setStartScale(startScale);
  c->setEndScale(endScale);
  // The flags are copied after the positions because setStartPos and setEndPos switch them on. The
  // labels likewise replace those the constructor took from the camera tool. Handle sizes are not
  // copied and stay 0 until the clone's first drawTools.
  c->hasStart = hasStart;
  c->hasEnd = hasEnd;
  c->startLabel = startLabel;
  c->endLabel = endLabel;
  c->motionTiming() = motionTiming();
  return c;
}
