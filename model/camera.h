#pragma once

#include "model/motiontiming.h"
#include "model/vectorobject.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QTransform>

// The framing of a panel's shot: a start box and an optional end box on the canvas, each of the
// camera's aspect ratio with a centre, a scale relative to the canvas and a rotation, the path the
// centre takes between them, and the timing of the move. Held at index 0 of a panel's sketch.
//
// All fields are public: the camera tool, the camera commands, the timeline and the document
// read and set flags, labels and timing directly. Positions, scales and angles go through the
// setters, which keep the two rotation matrices current.
class Camera : public VectorObject, public MotionTiming {
public:
  // The dotted path between the box centres.
  static inline const QColor normalColor{255, 0, 0};
  // Selected boxes, and the corner links while both boxes are selected.
  static inline const QColor selectedColor{255, 198, 0};
  // The corner links otherwise.
  static inline const QColor linkColor{180, 0, 0};

  // Takes the default camera size of the current storyboard and the camera tool's labels.
  Camera();

  void setStartPos(const QPointF &pos);
  void setEndPos(const QPointF &pos);
  const QPointF &getStartPos() const { return startPos; }
  const QPointF &getEndPos() const { return endPos; }
  // Scales that are not positive are refused.
  void setStartScale(double scale);
  void setEndScale(double scale);
  // Degrees.
  void setStartAngle(double angle);
  void setEndAngle(double angle);

  // Moves one box by an offset: pos 0 the start box, 1 the end box; other values do nothing.
  // The base move stays empty for the camera: its boxes are moved one at a time.
  using VectorObject::move;
  void move(const QPointF &offset, int pos);
  // Sets (does not add to) the angle of box pos.
  void rotate(double angle, int pos);
  // Exchanges the two framings; flags, labels, path, timing and links stay.
  void flipPos();

  // The rotation of box pos (0 start, anything else end) about its centre, built on the
  // identity or on the view matrix of the last drawing.
  QTransform getRotationMatrix(int pos, bool fromIdentity) const;
  // The framing of a new panel's camera: centred on the canvas, at the storyboard's default
  // camera size. It frames a panel whose sketch has no camera.
  static QRectF getDefaultRect();
  // The boxes, unrotated, centred on their positions.
  QRectF getStartRect() const;
  QRectF getEndRect() const;
  // The boxes grown by margin, rotated: top-left, bottom-left, bottom-right, top-right.
  QPolygonF getStartPolygon(int margin) const;
  QPolygonF getEndPolygon(int margin) const;
  // The control point lies within a handle's size of the line through the two centres.
  bool isAlmostLinearPath() const;

  // The boxes and their labels, and the lines joining their corners; plain draws no selection.
  // Nothing is drawn when the painter's clip lies wholly within what drawsNothingIn allows.
  void draw(QPainter &painter, bool plain) override;
  // Whether a world rectangle lies inside every box, clear of its outline and its label, with no
  // corner links drawn: draw then leaves its pixels alone. Scale is the view's.
  bool drawsNothingIn(const QRectF &rect, double scale) const;
  // Where drawsNothingIn holds, as one upright world rectangle, for a caller that asks often.
  // Null where that is no rectangle (a box turned, the boxes apart) or none (links drawn): ask
  // drawsNothingIn then.
  QRectF clearArea(double scale) const;
  // The editing handles of both boxes and the path between their centres.
  void drawTools(QPainter &painter, double scale) override;
  void drawRectTools(QPainter &painter, const QRectF &rect, int pos);
  // One corner link, for the corner on side (sx, sy) of both boxes (each -1 or 1).
  void drawLink(QPainter &painter, double scale, double sx, double sy);

  // What a point hits: 0 and 5 the start and end centres, 1 to 4 and 6 to 9 the corners
  // (bottom-left, top-left, top-right, bottom-right), 10 and 11 the rotate handles, 12 and 13 the
  // box edges, 14 both centres or the path, 15 and 16 the link handles, -1 nothing.
  int getClickedTool(const QPointF &p) const;

  // Both boxes, also the end box while there is none: it keeps its stored place and scale.
  QRectF boundingRect() const override;
  QPolygonF shape() const override;
  bool isPointInsideShape(const QPoint &p) const override;
  // Geometry, labels, path and timing; neither selected nor linked.
  Camera *clone() const override;

  QPointF startPos;
  QPointF endPos;
  double startScale = 1.0;
  double endScale = 1.0;
  double startAngle = 0;
  double endAngle = 0;
  bool hasStart = false;
  bool hasEnd = false;
  bool startSelected = false;
  bool endSelected = false;
  double handleSize = 0;       // 6 screen pixels, recorded by drawTools
  double centerHandleSize = 0; // 5 screen pixels, recorded by drawTools
  QTransform viewMatrix;       // the painter's matrix at the last draw or drawTools
  QTransform startMatrix;      // rotation by startAngle about startPos
  QTransform endMatrix;        // rotation by endAngle about endPos
  bool linkHidden = false;     // set while a handle is dragged
  QString startLabel;
  QString endLabel;
  bool startCameraLinked = false; // tied to the previous panel's end framing
  bool endCameraLinked = false;   // tied to the next panel's start framing

private:
  static QRectF boxRect(const QPointF &pos, double scale);
  // Box pos, unrotated, less its outline and its label.
  QRectF clearBox(int pos, double scale) const;
  QPolygonF boxPolygon(const QRectF &rect, double angle, const QTransform &matrix,
                       int margin) const;
};
