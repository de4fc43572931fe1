#pragma once

#include <QObject>

namespace Larkmere {
class Panel;
}

// The current panel; the tools edit its sketch.
class PanelHandle : public QObject {
  Q_OBJECT
public:
  PanelHandle() = default;

  Larkmere::Panel *getPanel() const { return m_panel; }
  // Announces every change, also to null.
  void setPanel(Larkmere::Panel *panel) {
    if (panel == m_panel) return;
    m_panel = panel;
    emit panelSwitched();
  }
  // Drops the pointer without any signal when that panel is being destroyed.
  void forgetPanel(const Larkmere::Panel *panel) {
    if (m_panel == panel) m_panel = nullptr;
  }

signals:
  void panelSwitched();

private:
  Larkmere::Panel *m_panel = nullptr; // not owned
};
