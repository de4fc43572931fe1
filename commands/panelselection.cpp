#include "commands/panelselection.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/groupdata.h"
#include "commands/panelcmd.h"
#include "commands/undo.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include "tsmartobject.h"

#include <QCoreApplication>

#include <memory>

namespace {
QString trCmd(const char *text) { return QCoreApplication::translate("PanelSelection", text); }
} // namespace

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

void PanelSelection::doCopy() {
  if (isEmpty()) return;
  // Copying changes nothing in the document: it leaves no undo step and no modified mark.
  Clipboard::instance()->setData(new PanelGroupData(selectedPanels(true)), "Copy Panel", false);
}

void PanelSelection::doCut() { Undo::cut(this, trCmd("Cut Panel")); }

void PanelSelection::doDelete() {
  if (isEmpty()) return;
  // The follower is chosen inside the step: its Undo gives back the deleted panel as current and
  // its Redo the follower.
  Undo::MacroGuard macro(trCmd("Delete Panel"));
  const int first = PanelCmd::deletePanels(m_indices);
  if (first < 0) return; // no selected index held a panel
  m_indices.clear();
  // The panel that followed the deleted ones, else the one before them, becomes current.
  PanelHandle *panelHandle = TApp::instance()->getPanelHandle();
  StoryBoardHandle *sbh = TApp::instance()->getStoryBoardHandle();
  for (int index : {first, first - 1}) {
    if (Larkmere::Panel *p = sbh->getPanel(index)) {
      panelHandle->setPanel(p);
      selectPanel(index, true);
      return;
    }
  }
  panelHandle->setPanel(nullptr);
  selectNone(true);
}

void PanelSelection::doPaste() {
  const auto *data = clipboardDataOf<PanelGroupData>();
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!data || !sb) return;
  const std::unique_ptr<PanelGroup> group(data->getGroup());
  if (group->getPanelCount() == 0) return;
  // Each panel becomes a scene of its own behind the scene of the last selected panel.
  int target = sb->getSceneCount();
  if (!m_indices.empty())
    if (Larkmere::Panel *last = sb->getPanel(*m_indices.rbegin()))
      target = sb->getSceneIndex(last->getScene()) + 1;
  Undo::MacroGuard macro(trCmd("Paste Panel"));
  QList<Larkmere::Panel *> pasted;
  for (int i = 0; i < group->getPanelCount(); ++i) {
    const TSmartPointerT<Larkmere::Scene> scene(new Larkmere::Scene(true));
    scene->addPanel(group->getPanel(i));
    PanelCmd::insertScene(scene.getPointer(), target++);
    pasted.append(group->getPanel(i));
  }
  m_indices.clear();
  for (Larkmere::Panel *p : std::as_const(pasted))
    selectPanel(p->getGlobalIndex(), true);
}
