#pragma once

#include "app/tool.h"

#include <QPoint>

#include <functional>

class QMouseEvent;
class QTabletEvent;
class QWidget;

// Hands one viewer's mouse and pen input to the current tool. A left-button (or pen) gesture
// always ends with its tool's leftButtonUp, also when the tool changes before the release; the
// middle button pans the viewer. Each press is the pen's or the mouse's by the device of its own
// event. A mouse gesture has full pressure to its end; a pen gesture ends with the last pressure
// the pen pressed with in it, from its own press on. The tool handle knows while a gesture is
// open on the surface. The viewer keeps what is its own: where a window point lands for its
// tools, and what a stroke repaints.
class GestureRouter {
public:
  struct Options {
    // A middle-button press reaches no tool (it only starts a pan).
    bool middlePressSkipsTool = false;
  };

  // toTool maps a window point to the point the viewer's tools work in; surface is the widget
  // whose cursor and repaints the tools' input concerns.
  GestureRouter(TTool::Viewer *viewer, QWidget *surface,
                std::function<TPointD(const QPoint &)> toTool, Options options);

  // The tool is the viewer's enabled tool, or null.
  void press(const QMouseEvent *e, TTool *tool);
  void move(const QMouseEvent *e, TTool *tool);
  void release(const QMouseEvent *e, TTool *tool);
  void doubleClick(const QMouseEvent *e, TTool *tool);
  // The pen's state, which arrives before the mouse event Qt makes from it (the tablet event is
  // ignored so that Qt does). True while the pen's eraser end is in use.
  bool tablet(QTabletEvent *e);
  // Whether the mouse event was made from a pen's: Qt gives it the pen as its device. Only such
  // an event carries the pen's pressure; a tablet event no mouse event followed leaves nothing
  // behind for the mouse.
  static bool fromPen(const QMouseEvent *e);
  // Ends a gesture still open at its latest point.
  void endGesture();
  // Whether a button pressed on the surface is still down.
  bool isPressed() const { return m_down; }

private:
  // The tool the open gesture goes to, or null when none is open.
  void setGestureTool(TTool *tool);
  TMouseEvent makeEvent(const QMouseEvent *e, bool tablet) const;
  int releasePressure() const;

  TTool::Viewer *m_viewer;
  QWidget *m_surface;
  std::function<TPointD(const QPoint &)> m_toTool;
  Options m_options;
  double m_pressure = 0.0;
  // The last pressure the pen reported while touching in the open gesture, from its press on: a
  // lift reports 0, which is no pressure the user gave the stroke's end.
  double m_touchPressure = 0.0;
  QPoint m_pressPos;
  Qt::MouseButton m_pressedButton = Qt::NoButton;
  bool m_down = false;
  // The open left-button gesture: the tool that received leftButtonDown and the latest point
  // and event it was given.
  TTool *m_gestureTool = nullptr;
  TPointD m_gesturePos;
  TMouseEvent m_gestureEvent;
  // The open gesture was started by the pen.
  bool m_penGesture = false;
};
