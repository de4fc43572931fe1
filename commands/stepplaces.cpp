#include "commands/stepplaces.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/panelselection.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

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

struct Place {
  TSmartPointerT<Panel> panel;
  // Where the panel stood when the place was taken.
  int index = -1;
  std::set<int> selected;

  bool sameAs(const Place &other) const {
    return panel == other.panel && selected == other.selected;
  }
};

PanelSelection *panelSelection() { return TApp::instance()->getPanelSelection(); }

// Whether the panel selection is the one the main window draws and acts on.
bool isShown(const PanelSelection *selection) {
  const SelectionHandle *selections = TApp::instance()->getSelectionHandle();
  return selection &&
         selections->getSelectionOf(EditingWindowHandle::MainEditingWindow) == selection;
}

// The panels selected are those the window shows selected.
Place here() {
  Panel *panel = panelHandle()->getPanel();
  const PanelSelection *selection = panelSelection();
  return {panel, panel ? panel->getGlobalIndex() : -1,
          isShown(selection) ? selection->getIndices() : std::set<int>()};
}

bool inStoryBoard(const StoryBoard *sb, const Panel *panel) {
  return sb && panel && panel->getScene() && sb->getSceneIndex(panel->getScene()) >= 0;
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
  if (PanelSelection *selection = panelSelection()) {
    const bool changes = selection->getIndices() != place.selected;
    if (changes) selection->setIndices(place.selected);
    if (!place.selected.empty() && !isShown(selection)) selection->makeCurrent();
    if (changes) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
  }
  const StoryBoard *sb = currentStoryBoard();
  Panel *panel = place.panel.getPointer();
  panelHandle()->setPanel(!panel || inStoryBoard(sb, panel) ? panel : standIn(sb, place.index));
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
  // Where the step put the user back, or where the user stays.
  void finish(const Place &place) {
    if (moved())
      goTo(place);
    else
      keepCurrentIn(before);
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
  void undo() override { m_ends->finish(m_ends->found); }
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
    m_ends->finish(m_ends->left);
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

bool isPlaceRecord(const QUndoCommand *record) {
  return dynamic_cast<const UndoOpening *>(record) || dynamic_cast<const UndoClosing *>(record);
}

} // namespace StepPlaces
