#pragma once

#include <QString>
#include <QWidget>

class TimeLine;

// A horizontal band of the timeline: the panels, the camera, an audio track or an animated layer.
class TimeLineStrip : public QWidget {
public:
  enum Type { PanelType = 0, CameraType = 1, AudioType = 2, AnimationType = 3 };

  TimeLineStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
      : QWidget(parent), m_timeLine(timeLine), m_name(name) {}

  TimeLine *getTimeLine() const { return m_timeLine; }
  const QString &getName() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  Type getType() const { return m_type; }

protected:
  TimeLine *m_timeLine; // not owned
  QString m_name;
  Type m_type = PanelType; // set by the derived strip
};
