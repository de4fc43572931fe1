/*
 * Switches the current tool and tracks the widgets with an open gesture. Selecting by name records
 * the name, then goes through the pointer overload, where the old tool is deactivated before the
 * new one is activated.
 */
#include "app/toolhandle.h"

#include "app/tool.h"

#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>

qint64 ToolHandle::monotonicMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

ToolHandle::ToolHandle() : m_clock(monotonicMs) {}

void ToolHandle::setTool(TTool *tool) {
  if (tool == m_tool) return;
  // Sent while m_tool is still the old, active tool, so that whoever ends the gesture finds it in
  // place.
  emit gestureEndRequested();
  if (m_tool) m_tool->onDeactivate();
  m_tool = tool;
  if (m_tool) {
    m_tool->onActivate();
    emit toolSwitched();
  }
}

void ToolHandle::setTool(const QString &name) {
  m_toolName = name;
  // An unbound name leaves the current tool working.
  if (TTool *tool = m_tools.value(name)) setTool(tool);
}

void ToolHandle::storeTool() {
  m_storedToolName = m_toolName;
  m_storeTime = m_clock();
  m_storeTimeValid = true;
}

void ToolHandle::restoreTool() {
  if (m_storedToolName.isEmpty() || m_storedToolName == m_toolName) return;
  // Strictly longer: a key held 500 ms keeps the new tool, 501 ms brings the stored one back.
  if (m_storeTimeValid && m_clock() - m_storeTime > 500) setTool(m_storedToolName);
}

void ToolHandle::setClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(monotonicMs); }

void ToolHandle::setGestureUnderWay(const QWidget *surface, bool underWay) {
  if (!surface) return;
  const qsizetype before = m_gestureSurfaces.size();
  // Surfaces gone without a word are dropped on the way.
  m_gestureSurfaces.removeIf(
      [surface](const QPointer<const QWidget> &s) { return !s || s == surface; });
  if (underWay) m_gestureSurfaces.append(surface);
  // Reopening a gesture on a listed surface removes and appends it, so the size is unchanged and
  // no signal goes out.
  if (m_gestureSurfaces.size() != before) emit gestureUnderWayChanged();
}

bool ToolHandle::isGestureUnderWay(const QWidget *window) const {
  if (!window) return false;
  return std::any_of(m_gestureSurfaces.begin(), m_gestureSurfaces.end(),
                     [window](const QPointer<const QWidget> &s) {
                       return s && (s == window || window->isAncestorOf(s));
                     });
}
