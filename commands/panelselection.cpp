#include "commands/panelselection.h"

#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/panel.h"

void PanelSelection::selectNone(bool notify) {
  m_indices.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void PanelSelection::selectPanel(int index, bool on) {
  if (on)
    m_indices.insert(index);
  else
    m_indices.erase(index);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

PanelGroup *PanelSelection::selectedPanels(bool cloned) const {
  auto *group = new PanelGroup;
  StoryBoardHandle *sbh = TApp::instance()->getStoryBoardHandle();
  for (int index : m_indices) {
    Larkmere::Panel *p = sbh->getPanel(index);
    if (!p) continue;
    group->addPanel(cloned ? p->clone() : p);
  }
  return group;
}
