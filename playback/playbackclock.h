#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>

// What playback keeps time by: the frame due now. Playback starts at a frame and may go on from
// another one (a jump between listed panels, a loop). Tests put in their own.
class PlaybackClock {
public:
  virtual ~PlaybackClock() = default;
  // The frame is shown now, at the frame rate.
  virtual void start(int frame, int fps) = 0;
  // Playback goes on from this frame.
  virtual void jumpTo(int frame) = 0;
  // The last frame whose time has come: the frame from start() or jumpTo() until a whole frame
  // interval has passed, then one more per interval.
  virtual int dueFrame() const = 0;
};

// A clock counting time from its own timer.
class TimerClock : public PlaybackClock {
public:
  void start(int frame, int fps) override {
    m_fps = std::max(1, fps);
    restartTimer();
    jumpTo(frame);
  }
  void jumpTo(int frame) override {
    m_anchorFrame = frame;
    m_anchorUs = nowUs();
  }
  int dueFrame() const override {
    const qint64 us = std::max<qint64>(0, nowUs() - m_anchorUs);
    return m_anchorFrame + int(us * m_fps / 1000000);
  }

protected:
  virtual void restartTimer() {}
  // Microseconds on the timer.
  virtual qint64 nowUs() const = 0;

private:
  int m_fps = 24;
  int m_anchorFrame = 0;
  qint64 m_anchorUs = 0;
};

// Steady time, never set back by a change of the system's clock.
class MonotonicClock final : public TimerClock {
protected:
  void restartTimer() override { m_timer.start(); }
  qint64 nowUs() const override { return m_timer.isValid() ? m_timer.nsecsElapsed() / 1000 : 0; }

private:
  QElapsedTimer m_timer;
};

// Time set by hand (tests).
class ManualClock final : public TimerClock {
public:
  qint64 elapsedUs() const { return m_us; }
  void setElapsedUs(qint64 us) { m_us = us; }

protected:
  void restartTimer() override { m_us = 0; }
  qint64 nowUs() const override { return m_us; }

private:
  qint64 m_us = 0;
};
