#include "commands/stepplaces.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/panelhandle.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "commands/panelselection.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include "tsmartobject.h"

#include <QUndoCommand>

#include <algorithm>
#include <memory>
#include <set>

namespace {
using Larkmere::Panel;
using Larkmere::StoryBoard;

int s_givingBack = 0;

PanelHandle *panelHandle() { return TApp::instance()->getPanelHandle(); }
XSheetPageHandle *pageHandle() { return TApp::instance()->getXSheetPageHandle(); }
PanelSelection *panelSelection() { return TApp::instance()->getPanelSelection(); }

bool samePanels(const PanelSelection::Panels &a, const PanelSelection::Panels &b) {
  const auto set = [](const PanelSelection::Panels &panels) {
    std::set<const Panel *> out;
    for (const auto &p : panels)
      out.insert(p.getPointer());
    return out;
  };
  return set(a) == set(b);
}

struct Place {
  TSmartPointerT<Panel> panel;
  // Where the panel stood when the place was taken.
  int index = -1;
  // Whether or not the main window shows them.
  PanelSelection::Panels selected;
  // The selection the main window showed, if any.
  Selection *shown = nullptr;
  // The exposure sheet's page.
  TSmartPointerT<XSheetPage> page;

  bool sameAs(const Place &other) const {
    return panel == other.panel && samePanels(selected, other.selected);
  }
};

// The selection the main window draws and acts on.
Selection *shownSelection() {
  return TApp::instance()->getSelectionHandle()->getSelectionOf(
      EditingWindowHandle::MainEditingWindow);
}

// Shows the selection again, unless it is gone or shows in another window now. First of all: the
// switch empties the selection it replaces.
void show(Selection *selection) {
  if (!selection || !Selection::isAlive(selection) || shownSelection() == selection) return;
  if (selection->getEditingWindow() == EditingWindowHandle::MainEditingWindow)
    selection->makeCurrent();
}

Place here() {
  Panel *panel = panelHandle()->getPanel();
  const PanelSelection *selection = panelSelection();
  Place place{panel, panel ? panel->getGlobalIndex() : -1};
  if (selection) place.selected = selection->getPanels();
  place.shown = shownSelection();
  place.page = pageHandle()->getPage();
  return place;
}

bool inStoryBoard(const StoryBoard *sb, const Panel *panel) {
  return sb && sb->containsPanel(panel);
}

bool inStoryBoard(const StoryBoard *sb, XSheetPage *page) {
  Larkmere::Scene *scene = page ? page->getScene() : nullptr;
  return sb && scene && sb->getSceneIndex(scene) >= 0 && scene->getXSheetPageIndex(page) >= 0;
}

// The panel standing at the place, else the one before it; null only in an empty storyboard.
Panel *standIn(const StoryBoard *sb, int index) {
  const int count = sb ? sb->getPanelCount() : 0;
  return count > 0 ? sb->getPanel(std::clamp(index, 0, count - 1)) : nullptr;
}

// A current panel that has left the storyboard hands over to the panel at the place it had: the
// place recorded for it while it was current, else the last one the storyboard gave it.
void keepCurrentIn(const Place &was) {
  const StoryBoard *sb = currentStoryBoard();
  const Panel *current = panelHandle()->getPanel();
  if (!current || inStoryBoard(sb, current)) return;
  panelHandle()->setPanel(
      standIn(sb, current != was.panel.getPointer() ? current->getGlobalIndex() : was.index));
}

void goTo(const Place &place) {
  show(place.shown);
  if (PanelSelection *selection = panelSelection()) {
    if (!samePanels(selection->getPanels(), place.selected)) {
      selection->setPanels(place.selected);
      TApp::instance()->getSelectionHandle()->notifySelectionChanged();
    }
  }
  const StoryBoard *sb = currentStoryBoard();
  Panel *panel = place.panel.getPointer();
  panelHandle()->setPanel(!panel || inStoryBoard(sb, panel) ? panel : standIn(sb, place.index));
}

// The exposure sheet, moved by the step off a page that left, is moved back the same way when it
// still shows the page the step took it to.
void turnSheet(const Place &from, const Place &to) {
  if (!from.page || !to.page || from.page == to.page) return;
  if (pageHandle()->getPage() != from.page.getPointer()) return;
  if (inStoryBoard(currentStoryBoard(), to.page.getPointer()))
    pageHandle()->setPage(to.page.getPointer());
}

// The sheet moves off a page the step took out before the step records where it left it.
void keepSheetIn() {
  XSheetPage *page = pageHandle()->getPage();
  if (page && !inStoryBoard(currentStoryBoard(), page)) pageHandle()->requestFollow();
}

// What the two records of a step share: the places the step found and left, and, while it is
// undone or redone, where the user was just before.
struct StepEnds {
  Place found, left, before;
  bool moved() const { return !found.sameAs(left); }
  void start() {
    before = here();
    ++s_givingBack;
  }
  // Where the step put the user back, or where the user stays; the panels selected that left
  // with the step drop out.
  void finish(const Place &from, const Place &to) {
    if (moved())
      goTo(to);
    else
      keepCurrentIn(before);
    if (PanelSelection *selection = panelSelection()) selection->dropGone();
    turnSheet(from, to);
    --s_givingBack;
  }
};

// A step's first record: done first by Redo, last by Undo. Its first redo, the push, does nothing.
class UndoOpening : public QUndoCommand {
public:
  UndoOpening() : m_ends(std::make_shared<StepEnds>()) { m_ends->found = here(); }
  void redo() override {
    if (!std::exchange(m_pushed, true)) return;
    m_ends->start();
  }
  void undo() override { m_ends->finish(m_ends->left, m_ends->found); }
  const std::shared_ptr<StepEnds> &ends() const { return m_ends; }

private:
  std::shared_ptr<StepEnds> m_ends;
  bool m_pushed = false;
};

// A step's last record: done last by Redo, first by Undo.
class UndoClosing : public QUndoCommand {
public:
  explicit UndoClosing(std::shared_ptr<StepEnds> ends) : m_ends(std::move(ends)) {}
  void redo() override {
    if (!std::exchange(m_pushed, true)) return;
    m_ends->finish(m_ends->found, m_ends->left);
  }
  void undo() override { m_ends->start(); }

private:
  std::shared_ptr<StepEnds> m_ends;
  bool m_pushed = false;
};

class MainWindowPlaces : public History::Places {
public:
  QUndoCommand *opening(const QUndoStack *stack) override {
    const EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    return stack == windows->historyOf(EditingWindowHandle::MainEditingWindow) ? new UndoOpening()
                                                                               : nullptr;
  }
  QUndoCommand *closing(QUndoCommand *opening) override {
    const auto *first = dynamic_cast<UndoOpening *>(opening);
    if (!first) return nullptr;
    const std::shared_ptr<StepEnds> &ends = first->ends();
    // The command took the current panel out without choosing who follows.
    keepCurrentIn(ends->found);
    if (PanelSelection *selection = panelSelection()) selection->dropGone();
    keepSheetIn();
    ends->left = here();
    return new UndoClosing(ends);
  }
};
} // namespace

namespace StepPlaces {

void install() {
  static MainWindowPlaces places;
  History::setPlaces(&places);
}

bool isGivingBack() { return s_givingBack > 0; }

Larkmere::Panel *follower(int index) { return standIn(currentStoryBoard(), index); }

bool isPlaceRecord(const QUndoCommand *record) {
  return dynamic_cast<const UndoOpening *>(record) || dynamic_cast<const UndoClosing *>(record);
}

} // namespace StepPlaces
