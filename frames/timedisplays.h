#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A caption and a storyboard time in frames, always shown as H:MM:SS:FF at the current
// storyboard's frame rate whatever the time-code preference; empty without a storyboard.
class TimeDisplay : public QWidget {
  Q_OBJECT
public:
  int getFrameCount() const { return m_frameCount; }
  QString getText() const;

public slots:
  // The same count at the new frame rate.
  void onFPSChanged();

protected:
  TimeDisplay(const QString &caption, bool trailingStretch, QWidget *parent);
  void setFrameCount(int frames);

private:
  void updateLabel();

  int m_frameCount = 0;
  QLabel *m_valueLabel;
};

// Where the current panel ends: the durations of every panel up to and including it; the start
// while no panel is current. Follows panel switches and every change or replacement of the
// storyboard, so that it never lies past the storyboard's end.
class CurrentTime : public TimeDisplay {
  Q_OBJECT
public:
  explicit CurrentTime(QWidget *parent);

  void setCurrentTime(int frames) { setFrameCount(frames); }

public slots:
  void updateCurrentTime();
};

// The running time of the whole storyboard; follows every change of the document.
class TotalTime : public TimeDisplay {
  Q_OBJECT
public:
  explicit TotalTime(QWidget *parent);

  void setTotalTime(int frames) { setFrameCount(frames); }

public slots:
  void onStoryBoardChanged();
};
