#include "commands/panelselection.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/panel.h"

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
