#pragma once

#include <QPointF>

// The timing and path of a layer's or a camera's move: the hold times at both ends, the eases,
// and the curve its centre follows unless the path is straight. Layers and cameras keep them as
// public fields of the same names.
struct MotionTiming {
  int startOffset = 0;
  int endOffset = 0;
  int easeIn = 0;
  int easeOut = 0;
  bool linearPath = true;
  QPointF curveControlPoint;

  template <class T> static MotionTiming of(const T &o) {
    return {o.startOffset, o.endOffset, o.easeIn, o.easeOut, o.hasLinearPath, o.curveControlPoint};
  }

  template <class T> void applyTo(T &o) const {
    o.startOffset = startOffset;
    o.endOffset = endOffset;
    o.easeIn = easeIn;
    o.easeOut = easeOut;
    o.hasLinearPath = linearPath;
    o.curveControlPoint = curveControlPoint;
  }
};
