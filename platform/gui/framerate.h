#pragma once

#include <QObject>

// A frame rate that time fields follow: when it changes, every field that follows it shows and
// reads its time at the new rate at once. A rate below 1 counts as 1.
class FrameRate : public QObject {
  Q_OBJECT
public:
  explicit FrameRate(int fps = 24, QObject *parent = nullptr);

  int getFPS() const { return m_fps; }
  // Announced only when the rate differs.
  void setFPS(int fps);

  // The rate of what the program shows; its owner keeps it. Time fields follow it unless given
  // another.
  static FrameRate *current();

Q_SIGNALS:
  void changed();

private:
  int m_fps;
};
