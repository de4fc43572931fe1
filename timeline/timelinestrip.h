#pragma once

#include <QString>
#include <QWidget>

class QEvent;
class TimeLine;

// A horizontal band of the timeline: the panels, the camera, an audio track or an animated layer.
class TimeLineStrip : public QWidget {
public:
  enum Type { PanelType = 0, CameraType = 1, AudioType = 2, AnimationType = 3 };

  TimeLineStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
      : QWidget(parent), m_timeLine(timeLine), m_name(name) {}
  ~TimeLineStrip() override;

  TimeLine *getTimeLine() const { return m_timeLine; }
  const QString &getName() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  Type getType() const { return m_type; }
  // The number of the animated layers an animation strip shows; 0 for the other strips.
  virtual int getAnimationNumber() const { return 0; }
  // Whether a drag of the strip is under way, and its end when it is cut short (playback
  // starting, the strip hidden, the storyboard replaced): recorded as one undo step, or its
  // live changes given back.
  virtual bool isDragging() const { return false; }
  virtual void endDrag(bool /*commit*/) {}
  // Tells the tool handle whether a drag is under way, when that changed. The strip does so
  // after each event it takes; whoever ends its drag otherwise calls it.
  void reportDrag();

protected:
  bool event(QEvent *e) override;

  TimeLine *m_timeLine; // not owned
  QString m_name;
  Type m_type = PanelType; // set by the derived strip

private:
  bool m_dragReported = false;
};
