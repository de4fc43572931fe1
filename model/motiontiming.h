#pragma once

#include <QPointF>

// How a layer or a camera moves from its start to its end framing over a panel: frames held
// still at the start and at the end, the ease positions (counted from the first and back from the
// last frame, not lengths), and the path, straight or bent through a control point in canvas
// coordinates. The timeline and the document read and set the fields directly.
struct MotionTiming {
  int startOffset = 0;
  int endOffset = 0;
  int easeIn = 0;
  int easeOut = 0;
  QPointF curveControlPoint;
  bool hasLinearPath = true;

  // Whether any of the four frame values is set.
  bool hasTiming() const { return startOffset || endOffset || easeIn || easeOut; }
  MotionTiming &motionTiming() { return *this; }
  const MotionTiming &motionTiming() const { return *this; }
};
