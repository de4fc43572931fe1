#include "app/toolhandle.h"

#include "app/tool.h"

#include <QElapsedTimer>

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
  if (TTool *tool = m_tools.value(name)) setTool(tool);
}

void ToolHandle::storeTool() {
  m_storedToolName = m_toolName;
  m_storeTime = m_clock();
  m_storeTimeValid = true;
}

void ToolHandle::restoreTool() {
  if (m_storedToolName.isEmpty() || m_storedToolName == m_toolName) return;
  if (m_storeTimeValid && m_clock() - m_storeTime > 500) setTool(m_storedToolName);
}

void ToolHandle::setClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(monotonicMs); }
