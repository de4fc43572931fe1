#include "commands/panelselection.h"

#include "app/panelhandle.h"
#include "app/tapp.h"
#include "commands/groupdata.h"
#include "commands/panelcmd.h"
#include "commands/stepplaces.h"
#include "commands/undo.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {
using Larkmere::Panel;

QString trCmd(const char *text) { return QCoreApplication::translate("PanelSelection", text); }
} // namespace

PanelSelection::PanelSelection() = default;

PanelSelection::~PanelSelection() = default;

std::vector<std::optional<int>> PanelSelection::locate(const Things &panels) const {
  // A panel knows its own index: no walk over the storyboard.
  std::vector<std::optional<int>> places;
  places.reserve(panels.size());
  for (const auto &panel : panels)
    places.push_back(inStoryBoard(panel.getPointer()) ? std::optional<int>(panel->getGlobalIndex())
                                                      : std::nullopt);
  return places;
}

Panel *PanelSelection::thingAt(const int &index) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getPanel(index) : nullptr;
}

void PanelSelection::selectRange(int from, int to) {
  std::vector<int> indices;
  for (int k = std::min(from, to); k <= std::max(from, to); ++k)
    indices.push_back(k);
  selectAt(indices, true);
}

void PanelSelection::setIndices(const std::set<int> &indices) {
  Things panels;
  for (int index : indices)
    panels.emplace_back(thingAt(index));
  hold(panels);
}

PanelGroup *PanelSelection::selectedPanels(bool cloned) const {
  auto *group = new PanelGroup;
  for (const auto &p : getThings())
    group->addPanel(cloned ? p->clone() : p.getPointer());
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
  const int first = PanelCmd::deletePanels(getIndices());
  if (first < 0) return; // no selected index held a panel
  Panel *follower = StepPlaces::follower(first);
  TApp::instance()->getPanelHandle()->setPanel(follower);
  selectNone(false);
  select({follower}, true);
}

void PanelSelection::doPaste() {
  const auto *data = clipboardDataOf<PanelGroupData>();
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!data || !sb) return;
  const std::unique_ptr<PanelGroup> group(data->getGroup());
  if (group->getPanelCount() == 0) return;
  // Each panel becomes a scene of its own behind the scene of the last selected panel.
  int target = sb->getSceneCount();
  const std::set<int> selected = getIndices();
  if (!selected.empty())
    if (Panel *last = sb->getPanel(*selected.rbegin()))
      target = sb->getSceneIndex(last->getScene()) + 1;
  Undo::MacroGuard macro(trCmd("Paste Panel"));
  Panels pasted;
  for (int i = 0; i < group->getPanelCount(); ++i) {
    const TSmartPointerT<Larkmere::Scene> scene(new Larkmere::Scene(true));
    scene->addPanel(group->getPanel(i));
    PanelCmd::insertScene(scene.getPointer(), target++);
    pasted.emplace_back(group->getPanel(i));
  }
  hold(pasted);
  announce();
}
