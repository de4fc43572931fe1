#pragma once

#include "tstageobject.h"

#include <QPointF>
#include <QSize>

class Camera;
class Layer;
struct MotionTiming;

// What the keyframes of one scene are measured in: the canvas, the camera's dots per inch that
// divide every position channel, and the camera scale factor (canvas over camera size on the
// fitted axis).
struct CelvioKeyUnits {
  QSize canvas;
  double dpiX = 1, dpiY = 1;
  double k = 1;
};

// The frames of a motion's start and end keys on a panel's rows s to e - 1. The offsets are kept
// inside the panel, and when they meet or cross the end key is clamped to the frame after the
// start key (on a panel of one frame both are that frame, the end key's values winning): keys
// never come out of order.
struct CelvioKeyFrames {
  int start, end;
  static CelvioKeyFrames of(const MotionTiming &timing, int s, int e);
};

namespace ExportCmd {

// Channel 5 takes the horizontal scale, 6 the vertical scale, 0 the angle, 1 and 2 the position;
// nothing else of the record changes.
void setKeyframeValues(TStageObject::Keyframe &k, double scaleX, double scaleY, double angle,
                       const QPointF &pos);
// Deletes every key of channel 11; the other channels keep theirs.
void removePathPCKeyFrames(TStageObject *object);
// An animated layer on rows s to e - 1: centre, motion path when curved, start and end keys.
void addLayerKeys(TStageObject *object, const Layer &layer, int s, int e,
                  const CelvioKeyUnits &units);
// A panel's camera framing on rows s to e - 1: up to four keys and the motion path when curved.
void addCameraKeys(TStageObject *object, const Camera &camera, int s, int e,
                   const CelvioKeyUnits &units);

} // namespace ExportCmd
