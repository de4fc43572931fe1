#pragma once

// A tool that records what a viewer hands it, and helpers that send a viewer widget mouse and
// key events, shared by the tests of the sketch canvas and of the exposure-sheet view.

#include "app/tool.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace recording {

// A tool that writes down every call it receives, world positions rounded to whole pixels.
class RecordingTool : public TTool {
public:
  explicit RecordingTool(std::string name = "RecordingTool", int type = ViewType)
      : TTool(std::move(name)), m_type(type) {}

  void leftButtonDown(const TPointD &p, const TMouseEvent &e) override { log("down", p, e); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &e) override { log("drag", p, e); }
  void leftButtonUp(const TPointD &p, const TMouseEvent &e) override { log("up", p, e); }
  void leftButtonDoubleClick(const TPointD &p, const TMouseEvent &e) override {
    log("double", p, e);
  }
  void rightButtonDown(const TPointD &p, const TMouseEvent &e) override { log("right", p, e); }
  void mouseMove(const TPointD &p, const TMouseEvent &e) override { log("move", p, e); }
  bool keyDown(int key, unsigned flags, const TPoint &) override {
    calls << QStringLiteral("key %1 %2").arg(key).arg(flags);
    return false;
  }
  int getToolType() const override { return m_type; }

  // "down 200,100 255"
  QStringList calls;

private:
  void log(const char *what, const TPointD &p, const TMouseEvent &e) {
    calls << QStringLiteral("%1 %2,%3 %4")
                 .arg(QLatin1String(what))
                 .arg(std::lround(p.x))
                 .arg(std::lround(p.y))
                 .arg(e.pressure);
  }
  int m_type;
};

// A mouse event from the device: the mouse, or a pen for the events Qt makes from a pen's.
inline void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons,
                 const QPointingDevice *device = QPointingDevice::primaryPointingDevice()) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier,
                device);
  QApplication::sendEvent(w, &e);
}

inline void press(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                  const QPointingDevice *device = QPointingDevice::primaryPointingDevice()) {
  send(w, QEvent::MouseButtonPress, pos, b, b, device);
}
inline void move(QWidget *w, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
  send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void release(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                    const QPointingDevice *device = QPointingDevice::primaryPointingDevice()) {
  send(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton, device);
}

inline void key(QWidget *w, QEvent::Type type, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent e(type, k, m);
  QApplication::sendEvent(w, &e);
}

// A pen with its two ends, as a tablet reports them.
struct TabletPen {
  TabletPen()
      : tip("pen", 1001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Pressure, 1, 3),
        eraser("eraser", 1002, QInputDevice::DeviceType::Stylus,
               QPointingDevice::PointerType::Eraser, QInputDevice::Capability::Pressure, 1, 3) {}
  QPointingDevice tip;
  QPointingDevice eraser;

  // A press of the end at window (10, 10) with the pressure (0 to 1).
  static void press(QWidget *w, const QPointingDevice *end, double pressure) {
    send(w, end, QEvent::TabletPress, QPointF(10, 10), pressure);
  }

  // A stroke of the pen's tip through the window points, pressed with the pressure, as a tablet
  // delivers it: each tablet event before the mouse event Qt makes from it (with the pen as its
  // device), and the lift with pressure 0. One point is a tap.
  void stroke(QWidget *w, const QList<QPointF> &points, double pressure) const {
    for (int i = 0; i < points.size(); ++i) {
      const QPointF &at = points[i];
      const bool first = i == 0;
      send(w, &tip, first ? QEvent::TabletPress : QEvent::TabletMove, at, pressure);
      mouse(w, first ? QEvent::MouseButtonPress : QEvent::MouseMove, at,
            first ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton);
    }
    send(w, &tip, QEvent::TabletRelease, points.last(), 0.0);
    mouse(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
  }

  // A tablet event of the tip that no mouse event follows: the pen hovering at pressure 0, or a
  // touch whose mouse event went elsewhere.
  void alone(QWidget *w, double pressure) const {
    send(w, &tip, pressure > 0 ? QEvent::TabletPress : QEvent::TabletMove, QPointF(10, 10),
         pressure);
  }

private:
  static void send(QWidget *w, const QPointingDevice *end, QEvent::Type type, const QPointF &at,
                   double pressure) {
    const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent e(type, end, at, w->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                   type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, held);
    QApplication::sendEvent(w, &e);
  }
  void mouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButton button,
             Qt::MouseButtons held) const {
    QMouseEvent e(type, at, w->mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : held, Qt::NoModifier, &tip);
    QApplication::sendEvent(w, &e);
  }
};

} // namespace recording
