#pragma once

#include "tgeometry.h"

#include <QRect>

#include <vector>

class QPainter;
class QPixmap;

// The small kit the raster tools build their strokes with. Points are world coordinates with the
// pen pressure (0 to 255) in thick; the caller's painter maps them onto the target image and
// carries its composition, hints and pen. Every function overwrites rect with the world
// rectangle (inclusive corners) that it may have touched.
//
// The stamping functions centre a square brush pixmap on points spaced along a line (a fifth of
// the brush width apart) or a quadratic arc (a tenth), always ending with a stamp on the last
// point. With scaled set each stamp shrinks by its thick / 255 and so does the spacing, never
// below one unit; without it the pixmap is drawn at its own size at an offset.

void addPoint(QPainter &p, const QPixmap &brush, const TThickPoint &point, QRect &rect,
              bool scaled);
void addLine(QPainter &p, const QPixmap &brush, const TThickPoint &p1, const TThickPoint &p2,
             QRect &rect, bool scaled);
// The arc runs from p1 to p3 with p2 as control point; a brush 1 pixel wide or less draws
// nothing and leaves rect as it was.
void addArc(QPainter &p, const QPixmap &brush, const TThickPoint &p1, const TThickPoint &p2,
            const TThickPoint &p3, QRect &rect, bool scaled);

// The same dot, line and arc as segments of the painter's pen, whose width follows the thick: the
// dot one of no length, shaped by the pen's cap, the line and arc short ones. The piece after
// the last sample is left out, as the next piece starts there, so a segment no longer than one
// step draws nothing; addEndLine, for a stroke's last piece, draws on to p2. The painter keeps
// the last width set.
void addPoint(QPainter &p, const TThickPoint &point, QRect &rect);
void addLine(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, QRect &rect);
void addEndLine(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, QRect &rect);
void addArc(QPainter &p, const TThickPoint &p1, const TThickPoint &p2, const TThickPoint &p3,
            QRect &rect);

// The points of one stroke: the press point, then for every accepted move the midpoint and the
// pointer point. Each accepted move adds the curve up to the new midpoint: a line from the press
// point for the first move, else an arc from the previous midpoint through the previous pointer
// point.
class StrokePoints {
public:
  enum Piece { None, Line, Arc };

  void start(const TThickPoint &point) { m_points.assign(1, point); }
  // None for a point closer than 2 units to the last one, which is not taken.
  Piece add(const TThickPoint &point);
  // The k-th point from the end (0 the last). The piece add() reported runs over fromEnd(2) to
  // fromEnd(1) for a line, fromEnd(3), fromEnd(2) to fromEnd(1) for an arc.
  const TThickPoint &fromEnd(int k) const { return m_points[m_points.size() - 1 - k]; }
  int size() const { return int(m_points.size()); }
  const std::vector<TThickPoint> &points() const { return m_points; }

private:
  std::vector<TThickPoint> m_points;
};
