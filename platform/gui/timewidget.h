#pragma once

#include "lklineedit.h"

// An editable field holding a number of frames, shown as time code. The leading part of the
// form holds whatever lies above it, so every value shows whole; text that was not edited never
// changes the value.
class TimeWidget : public LkLineEdit {
  Q_OBJECT
public:
  // fontSize in pixels and a minimum width; both ignored when 0 or less.
  TimeWidget(QWidget *parent = nullptr, bool editable = true, int fontSize = 12, int width = 60);

  void setTimeCode(int mode); // 0 to 3
  void setFPS(int fps);
  void setTime(int frames);
  int getTime() const { return m_value; }
  int getTimeCode() const { return m_timeCode; }
  int getFPS() const { return m_fps; }

  // Wide enough for the value shown and one more digit, at least the minimum width.
  QSize sizeHint() const override;

  // The frames the field holds: the last value set or entered.
  int m_value = 0;

Q_SIGNALS:
  void timeChanged();

private:
  void onEditingFinished();
  QString valueText() const;
  void updateText();

  int m_timeCode = 0;
  int m_fps = 24;
};
