#pragma once

#include "timeline/timelinestrip.h"

#include "model/motiontiming.h"

#include <QColor>

class Sketch;

// A band that shows and re-times one motion of every panel: a bar from the motion's first to its
// last frame with its ease phases, whose start, end, ease-in and ease-out handles, or the whole
// bar, are dragged. Each drag is recorded on release as one undo step. The camera strip and the
// animation strips differ only in which motion of a panel they edit and how it is recorded.
class MotionStrip : public TimeLineStrip {
public:
  enum Handle { NoHandle = 0, StartHandle, EndHandle, EaseInHandle, EaseOutHandle, WholeMotion };

  // The handle movers on a motion of a panel of `length` frames, by `step` frames (right is
  // positive). A step they refuse changes nothing.
  static void moveStartOffset(MotionTiming &m, int length, int step);
  static void moveEaseIn(MotionTiming &m, int length, int step);
  static void moveEndOffset(MotionTiming &m, int length, int step);
  static void moveEaseOut(MotionTiming &m, int length, int step);
  static void moveWhole(MotionTiming &m, int length, int step);

  int getHoveredHandle() const { return m_handle; }
  bool isDragging() const override { return m_dragging; }
  void endDrag(bool commit) override;

protected:
  MotionStrip(QWidget *parent, TimeLine *timeLine, const QString &name, Type type);

  // The motion the strip edits on panel i, null when it has none.
  virtual MotionTiming *motionOf(int panel) const = 0;
  // Records the change of the motion of the panel's sketch from the values given.
  virtual void record(Sketch *sketch, int panel, const MotionTiming &old) = 0;
  virtual QColor barColor() const = 0;
  virtual QColor easeColor() const = 0;
  virtual QColor easeBorder() const = 0;
  // The strip's place in the timeline's current-strip numbering; -1 when it has none.
  virtual int currentStripNumber() const = 0;

  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  void hover(qint64 x, int y);
  bool hoverPanel(int i, qint64 x, int y);
  void drag(qint64 x);
  void paintMotion(QPainter &p, int i, qint64 origin);

  int m_handle = NoHandle;
  Qt::MouseButton m_button = Qt::NoButton;
  int m_hoveredIndex = -1;
  qint64 m_lastX = 0;
  bool m_dragging = false;
  MotionTiming m_saved;
};

// The band of the panels' cameras: a camera moves when its start and end framing are both set.
class CameraStrip : public MotionStrip {
public:
  CameraStrip(QWidget *parent, TimeLine *timeLine, const QString &name);

protected:
  MotionTiming *motionOf(int panel) const override;
  void record(Sketch *sketch, int panel, const MotionTiming &old) override;
  QColor barColor() const override;
  QColor easeColor() const override;
  QColor easeBorder() const override;
  int currentStripNumber() const override;
};

// The band of one animated layer of every panel, counted from 1.
class AnimationStrip : public MotionStrip {
public:
  AnimationStrip(QWidget *parent, TimeLine *timeLine, int number, const QString &name);
  int getNumber() const { return m_number; }
  int getAnimationNumber() const override { return m_number; }

protected:
  MotionTiming *motionOf(int panel) const override;
  void record(Sketch *sketch, int panel, const MotionTiming &old) override;
  QColor barColor() const override;
  QColor easeColor() const override;
  QColor easeBorder() const override;
  int currentStripNumber() const override;

private:
  int m_number;
};
