#pragma once

#include "tools/cursors.h"
#include "app/tool.h"

#include <QPoint>

#include <functional>

// A stopwatch on a monotonic millisecond clock, which tests may replace.
class ToolStopWatch {
public:
  using Clock = std::function<qint64()>;

  // Starts from zero.
  void start();
  void stop() { m_running = false; }
  // Milliseconds since the last start; 0 while stopped.
  qint64 getTotalTime() const;

  static void setClock(Clock clock);

private:
  qint64 m_started = 0;
  bool m_running = false;
};

// Navigation of the view: zoom, pan and rotate. They change the view, never the sketch, and
// record nothing.
class ZoomTool : public TTool {
public:
  ZoomTool() : TTool("ZoomTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return ToolCursor::Zoom; }

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void draw(QPainter &painter) override;

private:
  int m_lastY = 0;
  TPointD m_zoomCenter; // window coordinates
  TPointD m_pressPoint; // world
  bool m_active = false;
};

// Drags the view. Steps come at most every 10 ms; a skipped step is covered by the next.
class PanTool : public TTool {
public:
  PanTool() : TTool("PanTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return ToolCursor::Pan; }

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;

private:
  ToolStopWatch m_stopWatch;
  QPoint m_last; // window coordinates
};

// Turns the view about the canvas centre; a double click takes the turn away.
class RotateTool : public TTool {
public:
  RotateTool() : TTool("RotateTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return ToolCursor::Rotate; }

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &e) override;
  void onActivate() override { onEnter(); }
  void onEnter() override;
  void draw(QPainter &painter) override;

  double getAngle() const { return m_angle; }

private:
  ToolStopWatch m_stopWatch;
  TPointD m_last;
  TPointD m_pivot;
  bool m_active = false;
  double m_angle = 0; // degrees turned since the press
  double m_scaleFactor = 1.0;
};
