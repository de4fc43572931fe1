#include "commands/panelselection.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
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

bool inStoryBoard(const Panel *panel) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && sb->containsPanel(panel);
}

Panel *panelAt(int index) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getPanel(index) : nullptr;
}

void announce() { TApp::instance()->getSelectionHandle()->notifySelectionChanged(); }
} // namespace

PanelSelection::PanelSelection() = default;

PanelSelection::~PanelSelection() = default;

bool PanelSelection::isEmpty() const {
  return std::none_of(m_panels.begin(), m_panels.end(),
                      [](const auto &p) { return inStoryBoard(p.getPointer()); });
}

void PanelSelection::selectNone(bool notify) {
  m_panels.clear();
  if (notify) announce();
}

bool PanelSelection::isPanelSelected(int index) const {
  const Panel *panel = panelAt(index);
  return panel && std::any_of(m_panels.begin(), m_panels.end(),
                              [panel](const auto &p) { return p.getPointer() == panel; });
}

void PanelSelection::selectPanel(int index, bool on) {
  dropGone();
  putIn(m_panels, panelAt(index), on);
  announce();
}

void PanelSelection::setIndices(const std::set<int> &indices) {
  m_panels.clear();
  for (int index : indices)
    if (Panel *panel = panelAt(index)) m_panels.emplace_back(panel);
}

std::set<int> PanelSelection::getIndices() const {
  std::set<int> indices;
  for (const auto &p : m_panels)
    if (inStoryBoard(p.getPointer())) indices.insert(p->getGlobalIndex());
  return indices;
}

PanelSelection::Panels PanelSelection::getPanels() const {
  Panels panels;
  for (int index : getIndices())
    panels.emplace_back(panelAt(index));
  return panels;
}

void PanelSelection::setPanels(const Panels &panels) {
  m_panels.clear();
  for (const auto &p : panels)
    if (p && std::find(m_panels.begin(), m_panels.end(), p) == m_panels.end())
      m_panels.push_back(p);
}

void PanelSelection::dropGone() {
  forgetWhere(m_panels, [](const auto &p) { return !inStoryBoard(p.getPointer()); });
}

std::optional<Selection::Content> PanelSelection::getContent() const {
  return Content::of(nullptr, m_panels);
}

void PanelSelection::setContent(const Content &content) { setPanels(content.thingsOf<Panel>()); }

std::vector<int> PanelSelection::getPlaces() const { return placesOf(getIndices()); }

PanelGroup *PanelSelection::selectedPanels(bool cloned) const {
  auto *group = new PanelGroup;
  for (const auto &p : getPanels())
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
  m_panels.clear();
  Panel *follower = StepPlaces::follower(first);
  TApp::instance()->getPanelHandle()->setPanel(follower);
  if (follower) m_panels.emplace_back(follower);
  announce();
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
  setPanels(pasted);
  announce();
}
