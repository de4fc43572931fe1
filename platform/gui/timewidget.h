#pragma once

#include "lklineedit.h"

class FrameRate;

// An editable field holding a number of frames, shown as time code. The leading part of the
// form holds whatever lies above it, so every value shows whole; text that was not edited never
// changes the value. The field shows and reads its time at the rate it follows: the program's
// (FrameRate::current()) unless given another, and a change of that rate reaches it at once.
class TimeWidget : public LkLineEdit {
  Q_OBJECT
public:
  // What the field keeps when its rate changes: the frames it holds (a duration), or the time it
  // shows (a time code typed beside the rate it is read at), then read again at the new rate.
  // A time kept is never rewritten at the rate it was typed at: the text stays as typed until
  // the program sets another, so a rate changed after it reads it as the user wrote it.
  enum RateChange { KeepFrames, KeepTime };

  // fontSize in pixels and a minimum width; both ignored when 0 or less.
  TimeWidget(QWidget *parent = nullptr, bool editable = true, int fontSize = 12, int width = 60);

  void setTimeCode(int mode); // 0 to 3
  // The rate to follow; null for the program's.
  void setFrameRate(FrameRate *rate, RateChange keep = KeepFrames);
  void setTime(int frames);
  int getTime() const { return m_value; }
  int getTimeCode() const { return m_timeCode; }
  int getFPS() const;

  // Wide enough for the value shown and one more digit, at least the minimum width.
  QSize sizeHint() const override;

  // The frames the field holds: the last value set or entered.
  int m_value = 0;

Q_SIGNALS:
  // The user's edits only: what the program sets, and a new rate, change the value silently.
  void timeChanged();

private:
  void onEditingFinished();
  void onRateChanged();
  QString valueText() const;
  void updateText();

  int m_timeCode = 0;
  FrameRate *m_rate = nullptr; // never null once built
  RateChange m_keep = KeepFrames;
};
