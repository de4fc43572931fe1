/*
 * Draws the timeline bands that show one motion per panel as a bar, and lets the mouse re-time it.
 * hover hit-tests the pointer into m_handle and m_hoveredIndex; a press on a handle copies the
 * timing to m_saved, and drag then feeds whole-frame steps to the static movers, which edit the
 * model in place. endDrag closes the gesture by passing the old values to record or by copying
 * them back. The positions handed between these methods are timeline pixels, with the widget's
 * left edge at transformedPos(0). The two subclasses supply the motion, its colours and its undo
 * command.
 */
#include "timeline/motionstrip.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/cameracmd.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/palette.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/timeline.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {
// Pixels on either side of an ease point, or inward from an end of the bar, that still grab the
// handle.
constexpr int HandleReach = 8;

// Limits to half the int range, so painting can still add or subtract a few pixels without
// overflow: 3,000,000,000 becomes INT_MAX / 2.
int toInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2)); }

bool sameTiming(const MotionTiming &a, const MotionTiming &b) {
  return a.startOffset == b.startOffset && a.endOffset == b.endOffset && a.easeIn == b.easeIn &&
         a.easeOut == b.easeOut;
}

// A negative index gives null before the storyboard is asked; m_hoveredIndex is -1 while no panel
// is hit.
Larkmere::Panel *storyBoardPanel(int i) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && i >= 0 ? sb->getPanel(i) : nullptr;
}

QString timeCode(int frames, TApp::TimeCode mode) {
  return TApp::instance()->getStoryBoardHandle()->getTimeCodeString(frames, mode);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Handle movers: S, I, O, E are the start offset, ease-in, ease-out and end offset; the motion
// runs from frame S to N - E, easing in up to I and out from N - O.

void MotionStrip::moveStartOffset(MotionTiming &m, int n, int d) {
  // The bar keeps at least one frame. With n = 24 and E = 4 the start may reach 19, while 20 is
  // refused before anything is written.
  const int s = m.startOffset + d;
  if (s < 0 || s >= n - m.endOffset) return;
  m.startOffset = s;
  // The ease-in point takes the same step: S = 0, I = 6 and d = 2 give S = 2, I = 8. S must be
  // written first, as moveEaseIn compares against it; with the old S, a step left from I = S would
  // be sent back here without end.
  moveEaseIn(m, n, d);
}

void MotionStrip::moveEaseIn(MotionTiming &m, int n, int d) {
  // A step either fits between the start and the ease-out point, pushes one of these two along, or
  // is dropped when the neighbour has no room.
  const int i = m.easeIn + d;
  if (i >= m.startOffset && i < n - m.easeOut) {
    m.easeIn = i;
  } else if (i >= n - m.easeOut && m.easeOut - d >= m.endOffset) {
    // The ease-out point is pushed along.
    m.easeIn = i;
    m.easeOut -= d;
  } else if (i < m.startOffset) {
    // The start moves first and then calls back to bring the ease-in point along. S = I = 4 with d
    // = -2 gives 2 for both; from S = I = 1 the start refuses and neither changes.
    moveStartOffset(m, n, d);
  }
}

void MotionStrip::moveEndOffset(MotionTiming &m, int n, int d) {
  // Offsets at this end count back from the panel's end, so a step to the right makes them
  // smaller: E = 5 and d = 2 give 3.
  const int e = m.endOffset - d;
  if (e < 0 || e >= n || m.startOffset >= n - e) return;
  m.endOffset = e;
  moveEaseOut(m, n, d);
}

void MotionStrip::moveEaseOut(MotionTiming &m, int n, int d) {
  const int o = m.easeOut - d;
  // n - o is the frame the ease-out point would land on. While it stays right of the ease-in
  // point, the one other obstacle is the end of the motion, which is taken along when the point
  // would pass it.
  if (m.easeIn < n - o) {
    if (o >= m.endOffset)
      m.easeOut = o;
    else
      moveEndOffset(m, n, d);
    return;
  }
  // The ease-out point would reach the ease-in point: that one is pushed along.
  if (m.easeIn + d >= m.startOffset) {
    m.easeIn += d;
    m.easeOut = o;
  }
  if (o < m.endOffset) moveEndOffset(m, n, d);
}

void MotionStrip::moveWhole(MotionTiming &m, int n, int d) {
  // Both ends are tested before either is written, so a refused step leaves the motion whole. With
  // n = 24, a motion of S = 2, I = 6, O = 8, E = 2 moved by 1 becomes 3, 7, 7, 1; a move by 3 is
  // refused, since E would be -1.
  const int s = m.startOffset + d, e = m.endOffset - d;
  if (s < 0 || s >= n - m.endOffset || e < 0 || e >= n || m.startOffset >= n - e) return;
  m.startOffset = s;
  moveEaseIn(m, n, d);
  m.endOffset = e;
  moveEaseOut(m, n, d);
}

// ---------------------------------------------------------------------------------------------

MotionStrip::MotionStrip(QWidget *parent, TimeLine *timeLine, const QString &name, Type type)
    : TimeLineStrip(parent, timeLine, name) {
  m_type = type;
  setFixedHeight(15);
  // Without tracking, Qt sends move events just while a button is held, and hover could not update
  // the cursor and tool tip.
  setMouseTracking(true);
}

bool MotionStrip::hoverPanel(int i, qint64 cx, int y) {
  const MotionTiming *m = motionOf(i);
  TimeLine *t = m_timeLine;
  if (!m) return false;
  // getPanelWidth(i) is the running end of panel i in units, so panel i starts at the value for i
  // - 1, and panel 0 asks for index -1.
  const qint64 s = t->getPanelWidth(i - 1) / TimeLine::UnitsPerFrame;
  const qint64 e = t->getPanelWidth(i) / TimeLine::UnitsPerFrame;
  auto X = [t](qint64 f) { return t->frameToX(f); };
  if (cx < X(s) || cx > X(e)) return false;
  // Set before the handles are tested and kept when none is hit, because hover still needs the
  // panel for its tool tip.
  m_hoveredIndex = i;
  const int half = height() / 2;
  const qint64 ease = X(s + m->easeIn), easeOut = X(e - m->easeOut);
  const qint64 start = X(s + m->startOffset), end = X(e - m->endOffset);
  // Ease points are tried before the bar's ends. Where an ease phase is empty its point lies on
  // the bar's end, so the height decides: the lower half takes the ease point, and the upper half
  // falls through to the end's own handle.
  if (std::abs(cx - ease) <= HandleReach && (m->easeIn != m->startOffset || y >= half))
    m_handle = EaseInHandle;
  else if (std::abs(cx - easeOut) <= HandleReach && (m->easeOut != m->endOffset || y >= half))
    m_handle = EaseOutHandle;
  else if (cx >= start && cx <= start + HandleReach)
    m_handle = StartHandle;
  else if (cx >= end - HandleReach && cx <= end)
    m_handle = EndHandle;
  else if (cx >= ease && cx <= easeOut)
    m_handle = WholeMotion;
  else
    return false;
  return true;
}

void MotionStrip::hover(qint64 cx, int y) {
  m_handle = NoHandle;
  m_hoveredIndex = -1;
  TimeLine *t = m_timeLine;
  // Without a hit the later panel may still hold one at a shared boundary.
  for (int i = 0; i < t->getPanelCount(); ++i) {
    // Panel starts grow with i, so no later panel can contain the pointer either.
    if (t->frameToX(t->getPanelWidth(i - 1) / TimeLine::UnitsPerFrame) > cx) break;
    if (hoverPanel(i, cx, y)) break;
  }
  if (m_handle == StartHandle || m_handle == EndHandle)
    setCursor(Qt::SizeHorCursor);
  else if (m_handle == EaseInHandle || m_handle == EaseOutHandle)
    setCursor(Qt::SplitHCursor);
  else
    setCursor(Qt::ArrowCursor);
  const MotionTiming *m = motionOf(m_hoveredIndex);
  if (!m) return;
  const qint64 s = t->getPanelWidth(m_hoveredIndex - 1) / TimeLine::UnitsPerFrame;
  const qint64 e = t->getPanelWidth(m_hoveredIndex) / TimeLine::UnitsPerFrame;
  auto X = [t](qint64 f) { return t->frameToX(f); };
  // The tool tip gives the length of the stretch under the pointer: hold, ease-in, middle,
  // ease-out or hold. In a 24-frame panel with I = 6 and O = 8 the middle shows 10 frames. A value
  // left at -1 clears the tip.
  int value = -1;
  if (cx <= X(s + m->startOffset))
    value = m->startOffset;
  else if (cx <= X(s + m->easeIn))
    value = m->easeIn - m->startOffset;
  else if (cx <= X(e - m->easeOut))
    value = toInt(e - s) - m->easeIn - m->easeOut;
  else if (cx <= X(e - m->endOffset))
    value = m->easeOut - m->endOffset;
  else if (cx <= X(e))
    value = m->endOffset;
  setToolTip(value < 0 ? QString() : timeCode(value, TApp::instance()->getTimeCode()));
}

void MotionStrip::mousePressEvent(QMouseEvent *e) {
  TimeLine *t = m_timeLine;
  if (t->isPlaying()) return;
  if (m_dragging) endDrag(true); // the release of the last drag went elsewhere
  m_button = e->button();
  if (m_button != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  m_lastX = t->transformedPos(pos.x());
  // The hit test is repeated at the press position, so the drag starts from the handle really
  // under it and not from the last move's result.
  hover(m_lastX, pos.y());
  if (const MotionTiming *m = m_handle != NoHandle ? motionOf(m_hoveredIndex) : nullptr) {
    m_dragging = true;
    // A copy by value: the drag writes into the model itself, and endDrag needs these values for
    // undo or cancel.
    m_saved = *m;
  }
  // Runs without a handle hit too: a left press anywhere on the strip makes it current.
  const int number = currentStripNumber();
  if (number >= 0) t->setCurrentStripIndex(number, true);
}

void MotionStrip::mouseMoveEvent(QMouseEvent *e) {
  TimeLine *t = m_timeLine;
  if (t->isPlaying()) return;
  const QPoint pos = e->position().toPoint();
  const qint64 cx = t->transformedPos(pos.x());
  if (!(e->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
    if (m_dragging) endDrag(true); // the release went elsewhere
    m_button = Qt::NoButton;
    hover(cx, pos.y());
    return;
  }
  if (m_button != Qt::LeftButton && m_button != Qt::MiddleButton) return;
  t->setAutoPanSpeed(mapToParent(pos));
  if (m_button == Qt::LeftButton && m_dragging) drag(cx);
}

void MotionStrip::drag(qint64 cx) {
  TimeLine *t = m_timeLine;
  // Frames are subtracted, not pixels, so the steps add up without rounding drift: going from
  // frame 3 to 4 and on to 6 gives 1 + 2 = 3. Moves inside one frame give 0.
  const int d = toInt(t->xToFrame(cx) - t->xToFrame(m_lastX));
  m_lastX = cx;
  MotionTiming *m = motionOf(m_hoveredIndex);
  if (!m || d == 0) return;
  const int n = toInt((t->getPanelWidth(m_hoveredIndex) - t->getPanelWidth(m_hoveredIndex - 1)) /
                      TimeLine::UnitsPerFrame);
  // Stays -1 for a move of the whole bar, whose phase lengths are not shown.
  int value = -1;
  switch (m_handle) {
  case StartHandle: moveStartOffset(*m, n, d), value = m->startOffset; break;
  case EndHandle: moveEndOffset(*m, n, d), value = m->endOffset; break;
  case EaseInHandle: moveEaseIn(*m, n, d), value = m->easeIn - m->startOffset; break;
  case EaseOutHandle: moveEaseOut(*m, n, d), value = m->easeOut - m->endOffset; break;
  case WholeMotion: moveWhole(*m, n, d); break;
  default: return;
  }
  if (value >= 0)
    t->showToolTipText(
        QPoint(int(cx - t->transformedPos(0)), mapToParent(QPoint(0, height() - 22)).y()),
        timeCode(value, TApp::SSFF));
  update();
}

void MotionStrip::mouseReleaseEvent(QMouseEvent *e) {
  if (m_timeLine->isPlaying()) return;
  if (e->button() == Qt::LeftButton && m_dragging) endDrag(true);
  m_timeLine->setAutoPanSpeed(0);
  m_button = Qt::NoButton;
}

void MotionStrip::hideEvent(QHideEvent *e) {
  // Ended before the base class handles the hiding, as a hidden strip may get no release.
  if (m_dragging) endDrag(true);
  TimeLineStrip::hideEvent(e);
}

void MotionStrip::endDrag(bool commit) {
  if (!m_dragging) return;
  // Cleared before the rest, so a nested call, for instance from a hide during record, returns at
  // the guard above.
  m_dragging = false;
  m_button = Qt::NoButton;
  m_timeLine->setAutoPanSpeed(0);
  // Looked up again by index, since the pointer was not kept from the press. If the motion or
  // panel is gone there is nothing to record.
  MotionTiming *m = motionOf(m_hoveredIndex);
  Larkmere::Panel *panel = storyBoardPanel(m_hoveredIndex);
  if (!m || !panel) return;
  // A drag that moved nothing leaves the document as it was.
  if (sameTiming(*m, m_saved)) return;
  if (!commit) {
    m->startOffset = m_saved.startOffset;
    m->endOffset = m_saved.endOffset;
    m->easeIn = m_saved.easeIn;
    m->easeOut = m_saved.easeOut;
    update();
    return;
  }
  // The model already holds the new timing, so the command is handed the old one.
  record(panel->getSketch(), m_hoveredIndex, m_saved);
}

// ---------------------------------------------------------------------------------------------
// Painting

void MotionStrip::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const QRect exposed = e->rect();
  p.setClipRect(exposed);
  const int h = height();
  p.fillRect(QRect(QPoint(0, 0), QPoint(width() - 2, h - 2)), grey120);
  // A long line filled as a rectangle: the same pixels, for a fraction of a stroke's cost.
  p.fillRect(QRect(0, h - 1, width(), 1), Qt::black);
  TimeLine *t = m_timeLine;
  const qint64 origin = t->transformedPos(0);
  const double scale = t->getScaleFactor();
  if (currentStoryBoard()) {
    // From the panel under the exposed area's left edge, not from the storyboard's start.
    const qint64 first = t->xToFrame(t->transformedPos(exposed.left())) * TimeLine::UnitsPerFrame;
    for (int i = std::max(0, t->getPanelAt(first) - 1); i < t->getPanelCount(); ++i) {
      // Kept in 64 bits until the origin is taken off; far along a zoomed timeline the position
      // alone can exceed an int.
      const qint64 left = qint64(t->getPanelWidth(i - 1) * scale) - origin;
      if (left > exposed.right()) break;
      if (qint64(t->getPanelWidth(i) * scale) - origin < exposed.left()) continue;
      if (i > 0) {
        p.setPen(Qt::black);
        p.drawLine(toInt(left), 0, toInt(left), h - 1);
      }
      paintMotion(p, i, origin);
    }
  }
  // Painted after the panels to lie on top of them. The marker is three pixels wide, hence the
  // margin of one in the test below.
  const int marker = toInt(t->frameToX(t->getCurrentFrame()) - origin);
  if (marker < exposed.left() - 1 || marker > exposed.right() + 1) return;
  p.setPen(grey60);
  p.drawLine(marker - 1, 0, marker - 1, h + 1);
  p.drawLine(marker + 1, 0, marker + 1, h + 1);
  p.setPen(Qt::white);
  p.drawLine(marker, 0, marker, h + 1);
}

void MotionStrip::paintMotion(QPainter &p, int i, qint64 origin) {
  const MotionTiming *m = motionOf(i);
  if (!m) return;
  TimeLine *t = m_timeLine;
  const double scale = t->getScaleFactor();
  // Start and length in units, ten to a frame, matching the literal tens below; these would have
  // to change together with UnitsPerFrame.
  const qint64 s10 = t->getPanelWidth(i - 1), l10 = t->getPanelWidth(i) - s10;
  const int h = height(), mid = int((h - 1) * 0.5 - 1);
  auto px = [&](qint64 units) { return toInt(qint64(units * scale) - origin); };
  const int xa = px(s10 + 10 * m->startOffset + 1);
  const int xb = px(s10 + l10 - 10 * m->endOffset);
  // The upper corners are cut by six pixels, except on a bar too narrow for two cuts: from 10 to
  // 20 they would cross (16 > 14), from 10 to 22 they just meet.
  const int k = xa + 6 > xb - 6 ? 0 : 6;
  const bool noEaseIn = m->easeIn == m->startOffset, noEaseOut = m->easeOut == m->endOffset;
  p.setPen(Qt::NoPen);
  p.setBrush(barColor());
  p.drawPolygon(QPolygon({QPoint(xa, h - 1), QPoint(xa, mid), QPoint(xa + k, 0), QPoint(xb - k, 0),
                          QPoint(xb, mid), QPoint(xb, h - 1)}));
  int xi = px(s10 + 10 * m->easeIn + (noEaseIn ? 1 : 0));
  if (xi + origin <= 1) xi += 1;
  const int xo = px(s10 + l10 - 10 * m->easeOut - (noEaseOut ? 1 : 0));
  // An empty ease phase has its line start five pixels down and loses its outer border, which
  // would fall on the bar's end.
  const int topIn = noEaseIn ? 5 : 0, topOut = noEaseOut ? 5 : 0;
  p.setPen(easeBorder());
  if (!noEaseIn) p.drawLine(xi - 1, 0, xi - 1, h - 2);
  p.drawLine(xo - 1, topOut, xo - 1, h - 2);
  p.drawLine(xi + 1, topIn, xi + 1, h - 2);
  if (!noEaseOut) p.drawLine(xo + 1, 0, xo + 1, h - 2);
  p.setPen(easeColor());
  p.drawLine(xi, topIn, xi, h - 2);
  p.drawLine(xo, topOut, xo, h - 2);
  p.setPen(Qt::NoPen);
  p.setBrush(grey210);
  // The ease phases are filled over the bar, repeating its cut corners so that the outline stays
  // the same.
  if (!noEaseIn)
    p.drawPolygon(QPolygon({QPoint(xa, h - 1), QPoint(xa, mid), QPoint(xa + k, 0),
                            QPoint(xi - 1, 0), QPoint(xi - 1, h - 1)}));
  if (!noEaseOut)
    p.drawPolygon(QPolygon({QPoint(xo + 2, h - 1), QPoint(xo + 2, 0), QPoint(xb - k, 0),
                            QPoint(xb, mid), QPoint(xb, h - 1)}));
}

// ---------------------------------------------------------------------------------------------

CameraStrip::CameraStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
    : MotionStrip(parent, timeLine, name, CameraType) {}

MotionTiming *CameraStrip::motionOf(int panel) const {
  Camera *camera = m_timeLine->getPanelCamera(panel);
  // A camera moves only between two framings.
  return camera && camera->hasStart && camera->hasEnd ? camera : nullptr;
}

// Called after the drag has changed the camera: the offsets passed are those from before it.
void CameraStrip::record(Sketch *sketch, int, const MotionTiming &o) {
  if (sketch)
    CameraCmd::setCameraParams(sketch, sketch->getCamera(), o.startOffset, o.endOffset, o.easeIn,
                               o.easeOut);
}

QColor CameraStrip::barColor() const { return cameraStripColor; }
QColor CameraStrip::easeColor() const { return cameraEaseColor; }
QColor CameraStrip::easeBorder() const { return cameraEaseBorder; }

// Comes right after the panel strip, which takes the count of audio strips as its number: with two
// audio strips the panels are 2 and the camera 3.
int CameraStrip::currentStripNumber() const { return m_timeLine->getStripCount(AudioType) + 1; }

AnimationStrip::AnimationStrip(QWidget *parent, TimeLine *timeLine, int number, const QString &name)
    : MotionStrip(parent, timeLine, name, AnimationType), m_number(number) {}

MotionTiming *AnimationStrip::motionOf(int panel) const {
  // A layer without animation gives null, so no bar is painted and no handle can be hit on that
  // panel.
  Layer *layer = panel >= 0 ? m_timeLine->getAnimatedLayer(panel, m_number) : nullptr;
  return layer && layer->hasAnimation() ? layer : nullptr;
}

void AnimationStrip::record(Sketch *sketch, int, const MotionTiming &o) {
  // The layer is found again through the sketch; when it no longer exists, nothing is recorded.
  Layer *layer = sketch ? sketch->getAnimatedLayer(m_number) : nullptr;
  if (layer)
    PanelCmd::setLayerParams(sketch, layer, o.startOffset, o.endOffset, o.easeIn, o.easeOut);
}

QColor AnimationStrip::barColor() const { return animationStripColor; }
QColor AnimationStrip::easeColor() const { return animationEaseColor; }
QColor AnimationStrip::easeBorder() const { return animationEaseBorder; }

int AnimationStrip::currentStripNumber() const {
  const int index = m_timeLine->getStripIndex(const_cast<AnimationStrip *>(this));
  // The -1 for an unlisted strip is passed on, because adding 2 would turn it into 1, a number
  // that mousePressEvent would accept.
  return index < 0 ? -1 : index + 2;
}
