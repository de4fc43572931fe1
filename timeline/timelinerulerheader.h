#pragma once

#include <QPixmap>
#include <QWidget>

class TimeLine;

// The band at the top of the timeline: a tick per frame (only the seconds when zoomed far out),
// the current-frame handle with its marker line and, unless playing, the time code beside it.
// It only paints; a press on it reaches the timeline, which moves the current frame.
class TimeLineRulerHeader : public QWidget {
public:
  TimeLineRulerHeader(QWidget *parent, TimeLine *timeLine);
  ~TimeLineRulerHeader() override;

  // What the ruler writes beside the handle: the current frame, counted from the storyboard's
  // first frame number, always as HH:MM:SS:FF; nothing while playing.
  QString getTimeCodeText() const;

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  void drawTicks(QPainter &p, const QRect &exposed, double scale, qint64 origin) const;
  void drawMarker(QPainter &p, qint64 t) const;

  TimeLine *m_timeLine; // not owned
  QPixmap m_handle;
};
