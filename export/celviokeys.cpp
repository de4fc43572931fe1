/*
 * Turns the motion of a panel's layers and camera into keyframes on stage objects. addLayerKeys
 * and addCameraKeys both take their frames from CelvioKeyFrames::of, convert the poses with
 * layerValues or cameraValues, and write the keys through setKey. A curved motion also gets a
 * spline, with the path channel going from 0 at the start key to 100 at the end. Model positions
 * have y down and the channels y up, so the conversions flip the sign of y.
 */
#include "export/celviokeys.h"

#include "model/camera.h"
#include "model/layer.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <set>

// With rows 10 to 19 (s 10, e 20), offsets 7 and 6 give start 17 and a raw end of 13, which is
// raised to 18. With a start offset of 9 the start is already the last row, 19, and the end stays
// there too. An empty range counts as one frame.
CelvioKeyFrames CelvioKeyFrames::of(const MotionTiming &timing, int s, int e) {
  const int d = std::max(e - s, 1);
  const int start = s + std::clamp(timing.startOffset, 0, d - 1);
  const int end = s + d - 1 - std::clamp(timing.endOffset, 0, d - 1);
  return {start, std::max(end, std::min(start + 1, s + d - 1))};
}

namespace ExportCmd {

namespace {

// One set of key values: scales, angle in degrees and position in channel units.
struct KeyValues {
  double scaleX, scaleY, angle;
  QPointF pos;
};

enum class Ease { None, Before, After };

// Sets a key at the frame as every key is set: the record as the object returns it, the values,
// then the listed changes. Marked keys get the flag; an ease of 0 or less leaves the record's.
void setKey(TStageObject *o, int frame, const KeyValues &v, bool marked, double path = -1,
            Ease ease = Ease::None, double easeLength = 0) {
  o->setKeyframeWithoutUndo(frame);
  TStageObject::Keyframe k = o->getKeyframe(frame);
  setKeyframeValues(k, v.scaleX, v.scaleY, v.angle, v.pos);
  // Straight motions pass -1, which leaves the path channel as the record has it.
  if (path >= 0) k.m_channels[TStageObject::T_Path].m_value = path;
  if (marked) k.m_isKeyframe = true;
  if (easeLength > 0 && ease == Ease::After) k.m_easeOut = easeLength;
  if (easeLength > 0 && ease == Ease::Before) k.m_easeIn = easeLength;
  o->setKeyframeWithoutUndo(frame, k);
}

void setSpline(TStageObject *o, const QPointF &p0, const QPointF &p1, const QPointF &p2) {
  auto *spline = new TStageObjectSpline;
  spline->setStroke(
      new TStroke({TPointD(p0.x(), p0.y()), TPointD(p1.x(), p1.y()), TPointD(p2.x(), p2.y())}));
  o->setSpline(spline);
}

// The angle goes from radians to degrees. With 100 dots per inch, a position of (50, 30) becomes
// (0.5, -0.3).
KeyValues layerValues(const Placement &p, const CelvioKeyUnits &u) {
  return {p.scaleX, p.scaleY, p.angle * 180 / M_PI,
          QPointF(p.pos.x() / u.dpiX, -p.pos.y() / u.dpiY)};
}

// Positions count from the canvas centre: on a 1920 x 1080 canvas at 100 dots per inch, a centre
// of (1060, 440) gives (1, 1). The angle is negated but not converted, unlike a layer's.
KeyValues cameraValues(const QPointF &centre, double scale, double angle, const CelvioKeyUnits &u) {
  return {u.k * scale, u.k * scale, -angle,
          QPointF((centre.x() - u.canvas.width() * 0.5) / u.dpiX,
                  (u.canvas.height() * 0.5 - centre.y()) / u.dpiY)};
}

// A canvas point in the path's frame: centred on the canvas, y up.
QPointF fromCanvas(const QPointF &p, const QSize &canvas) {
  return QPointF(p.x() - canvas.width() * 0.5, canvas.height() * 0.5 - p.y());
}

} // namespace

void setKeyframeValues(TStageObject::Keyframe &k, double scaleX, double scaleY, double angle,
                       const QPointF &pos) {
  k.m_channels[TStageObject::T_ScaleX].m_value = scaleX;
  k.m_channels[TStageObject::T_ScaleY].m_value = scaleY;
  k.m_channels[TStageObject::T_Angle].m_value = angle;
  k.m_channels[TStageObject::T_X].m_value = pos.x();
  k.m_channels[TStageObject::T_Y].m_value = pos.y();
}

void removePathPCKeyFrames(TStageObject *object) {
  TDoubleParam *param = object->getParam(TStageObject::T_PathAim);
  std::set<int> frames;
  // The frames are collected before the first deletion, since deleting a key while walking by
  // index would shift the keys after it.
  for (int i = 0; i < param->getKeyframeCount(); ++i)
    frames.insert(param->getKeyframe(i).m_frame);
  for (int f : frames)
    param->deleteKeyframe(f);
}

void addLayerKeys(TStageObject *o, const Layer &layer, int s, int e, const CelvioKeyUnits &u) {
  const QRect box = layer.getBBox();
  const int midX = (box.left() + box.right()) / 2, midY = (box.top() + box.bottom()) / 2;
  const TPointD centre((midX - u.canvas.width() * 0.5) / u.dpiX,
                       (u.canvas.height() * 0.5 - midY) / u.dpiY);
  o->setCenterAndOffset(centre, centre);
  const Placement &p0 = layer.getPlacement(Layer::StartMatrix);
  const Placement &p1 = layer.getPlacement(Layer::EndMatrix);
  const bool curved = !layer.hasLinearPath;
  if (curved) {
    // The control point is given for the path of the box centre, while the spline runs through the
    // placement's position. The shift between the two at the start, p0.pos - m, is therefore
    // added. With pos (10, 20), m (110, 70) and control point (160, 40) the spline gets (60, 10).
    // Spline points stay in pixels; only the keys are divided by the dots per inch.
    const QPoint m = p0.getMatrix().map(QPoint(midX, midY));
    const QPointF cp = layer.curveControlPoint;
    setSpline(o, QPointF(p0.pos.x(), -p0.pos.y()),
              QPointF(p0.pos.x() - m.x() + cp.x(), -(p0.pos.y() - m.y() + cp.y())),
              QPointF(p1.pos.x(), -p1.pos.y()));
  }
  const CelvioKeyFrames f = CelvioKeyFrames::of(layer, s, e);
  // The ease counts from the panel's first row, so the rows before the start key are taken off: an
  // ease of 8 with the key 3 rows in leaves 5. The end key does the same from the last row.
  setKey(o, f.start, layerValues(p0, u), true, curved ? 0 : -1, Ease::After,
         layer.easeIn - (f.start - s));
  setKey(o, f.end, layerValues(p1, u), true, curved ? 100 : -1, Ease::Before,
         layer.easeOut - (e - 1 - f.end));
  removePathPCKeyFrames(o);
}

void addCameraKeys(TStageObject *o, const Camera &c, int s, int e, const CelvioKeyUnits &u) {
  const bool curved = !c.hasLinearPath;
  const CelvioKeyFrames f = CelvioKeyFrames::of(c, s, e);
  const KeyValues start = cameraValues(c.startPos, c.startScale, c.startAngle, u);
  const KeyValues end = cameraValues(c.endPos, c.endScale, c.endAngle, u);
  const double path0 = curved ? 0 : -1, path100 = curved ? 100 : -1;
  if (c.hasStart) {
    if (curved)
      setSpline(o, fromCanvas(c.startPos, u.canvas), fromCanvas(c.curveControlPoint, u.canvas),
                fromCanvas(c.endPos, u.canvas));
    // The unmarked keys on the first and last rows hold the framing still outside the move. On
    // rows 0 to 23 with offsets 4 and 5, a camera with both ends gets keys at 0, 4, 18 and 23.
    if (f.start > s) setKey(o, s, start, false, path0);
    setKey(o, f.start, start, true, path0, Ease::After, c.easeIn - (f.start - s));
    if (!c.hasEnd) {
      setKey(o, f.end, start, true);
      if (f.end < e - 1) setKey(o, e - 1, start, false, path100);
    }
  }
  if (c.hasEnd) {
    setKey(o, f.end, end, true, path100, Ease::Before, c.easeOut - (e - 1 - f.end));
    if (f.end < e - 1) setKey(o, e - 1, end, false, path100);
  }
}

} // namespace ExportCmd
