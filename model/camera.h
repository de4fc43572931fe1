#pragma once

#include "tsmartobject.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class StoryBoardHandle;

// The framing of a panel's shot: a start box and an optional end box on the canvas, with the
// timing of the move between them. Held by the panel's sketch.
class Camera : public TSmartObject {
public:
  Camera();

  void setStartPos(const QPointF &pos);
  void setEndPos(const QPointF &pos);
  const QPointF &getStartPos() const { return startPos; }
  const QPointF &getEndPos() const { return endPos; }

  // The boxes on the canvas, unrotated: the camera's aspect ratio, as high as the canvas times the
  // box's scale with vertical fit (else as wide), centred on the box's position.
  QRectF getStartRect() const;
  QRectF getEndRect() const;

  // A copy with every field; the caller holds no reference yet.
  Camera *clone() const;

  QPointF startPos;
  QPointF endPos;
  double startScale = 1.0;
  double endScale = 1.0;
  double startAngle = 0;
  double endAngle = 0;
  bool hasStart = false;
  bool hasEnd = false;
  QPointF curveControlPoint;
  bool hasLinearPath = true;
  QString startLabel;
  QString endLabel;
  int startOffset = 0;
  int endOffset = 0;
  int easeIn = 0;
  int easeOut = 0;
  bool startCameraLinked = false;
  bool endCameraLinked = false;
  StoryBoardHandle *storyBoardHandle = nullptr; // not owned
};
