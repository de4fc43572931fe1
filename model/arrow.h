#pragma once

#include "model/vectorobject.h"

#include <QColor>
#include <QString>
#include <QVector>

// A filled arrow whose shaft follows a quadratic curve from the tail through a control point to
// the base of the head, with a label written along the shaft. Every geometry setter rebuilds the
// outline, which drawing, hit tests, shape() and boundingRect() all reuse.
class Arrow : public VectorObject {
public:
  Arrow();
  Arrow(const QPointF &start, const QPointF &end);

  // Set directly by the arrow tool and the document reader.
  QString text = QStringLiteral("OUT");
  int borderSize = 1;       // width of the black outline; 0 draws none
  bool toolsHidden = false; // hides the handles while one is dragged

  QPointF getStart() const { return m_start; }
  QPointF getMid() const { return m_mid; }
  QPointF getEnd() const { return m_end; }
  double getStartWidth() const { return m_startWidth; }
  double getEndWidth() const { return m_endWidth; }
  // The head's first corner in the tip's frame: x along the mid-to-end direction (negative:
  // behind the tip), y across it (negative: on the side of the first side points).
  QPointF getArrowCornerOffset() const { return m_arrowCornerOffset; }
  QColor getFillColor() const { return m_fillColor; }
  int getAngle() const { return m_angle; }
  double getHandleSize() const { return m_handleSize; }
  double getScaleFactor() const { return m_scaleFactor; }
  const QVector<QPointF> &getOutline() const { return m_outline; }

  void setStart(const QPointF &p);
  void setStart(double x, double y) { setStart(QPointF(x, y)); }
  void setMid(const QPointF &p);
  void setMid(double x, double y) { setMid(QPointF(x, y)); }
  void setEnd(const QPointF &p);
  void setEnd(double x, double y) { setEnd(QPointF(x, y)); }

  // Half-widths of the shaft at the tail and at the head's base.
  void setStartWidth(double w);
  void setEndWidth(double w);
  // Handle drags: the width or the head corner that puts the handle under the point.
  void setStartWidth(const QPointF &p);
  void setEndWidth(const QPointF &p);
  void setArrowCorner(const QPointF &p);
  void setArrowCorner(double x, double y) { setArrowCorner(QPointF(x, y)); }
  void setArrowCornerOffset(const QPointF &offset);

  // Base of the head, on the line from mid through the tip.
  QPointF getEndArrow() const;
  void getStartPoints(QPointF &first, QPointF &second) const;
  void getMidPoints(QPointF &first, QPointF &second) const;
  void getEndPoints(QPointF &first, QPointF &second) const;
  void getArrowCorners(QPointF &first, QPointF &second) const;

  // The quadratic Bezier of the three points at t in [0, 1]; (0, 0) for any other t.
  QPointF quadraticAt(double t, const QPointF &p0, const QPointF &p1, const QPointF &p2) const;

  void updateShape();
  void updateAngle();

  // The handle under a point: 1 tail, 2 control point, 3 tip, 4 tail width, 5 head-base width,
  // 6 head corner, -1 none. Handles are 8 screen pixels wide at the scale of the last drawTools.
  int getClickedTool(const QPointF &p) const;

  void draw(QPainter &painter, bool plain) override;
  void drawTools(QPainter &painter, double scale) override;
  QRectF boundingRect() const override;
  QPolygonF shape() const override;
  bool isPointInsideShape(const QPoint &p) const override;
  VectorObject *clone() const override;
  void move(const QPointF &offset) override;

private:
  void addArc(const QPointF &p0, const QPointF &control, const QPointF &p2);
  void drawLabel(QPainter &painter) const;

  QPointF m_start, m_end, m_mid;
  QVector<QPointF> m_outline;
  double m_startWidth = 10, m_endWidth = 10;
  QPointF m_arrowCornerOffset;
  QPointF m_startPoints[2], m_midPoints[2], m_endPoints[2], m_arrowCorners[2];
  QColor m_fillColor = QColor(255, 215, 0, 255);
  double m_handleSize = 0;
  double m_scaleFactor = 1; // hit tests before the first drawTools use screen = sketch units
  int m_angle = 0;
};
