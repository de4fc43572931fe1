#include "commands/stepplaces.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/panelhandle.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include "tsmartobject.h"

#include <QUndoCommand>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {
using Larkmere::Panel;
using Larkmere::StoryBoard;
using Window = EditingWindowHandle::EditingWindow;

int s_givingBack = 0;

PanelHandle *panelHandle() { return TApp::instance()->getPanelHandle(); }
XSheetPageHandle *pageHandle() { return TApp::instance()->getXSheetPageHandle(); }
SelectionHandle *selectionHandle() { return TApp::instance()->getSelectionHandle(); }

// What one selection held; the selection known by its id, which no later one takes.
struct Held {
  Selection::Id selection;
  Selection::Content content;
};

// Where the user is in one window.
struct Place {
  Window window = EditingWindowHandle::MainEditingWindow;
  // The main window's current panel, and where it stood when the place was taken.
  TSmartPointerT<Panel> panel;
  int index = -1;
  // What each selection of the window held, whether or not it was the one shown.
  std::vector<Held> held;
  // The selection the window showed, if any.
  Selection::Id shown = 0;
  // The exposure sheet's page.
  TSmartPointerT<XSheetPage> page;

  const Held *find(Selection::Id selection) const {
    for (const Held &h : held)
      if (h.selection == selection) return &h;
    return nullptr;
  }
  // Which selection is shown does not count.
  bool sameAs(const Place &other) const {
    if (panel != other.panel) return false;
    return std::all_of(held.begin(), held.end(), [&other](const Held &h) {
      const Held *o = other.find(h.selection);
      return !o || h.content.sameAs(o->content);
    });
  }
};

// The selections a place of the window records: those of the window, and those holding nothing,
// which are no other window's either.
bool isOf(Selection *selection, Window window) {
  return selection->getEditingWindow() == window || selection->isEmpty();
}

Place here(Window window) {
  Place place;
  place.window = window;
  if (window == EditingWindowHandle::MainEditingWindow) {
    Panel *panel = panelHandle()->getPanel();
    place.panel = panel;
    place.index = panel ? panel->getGlobalIndex() : -1;
    place.page = pageHandle()->getPage();
  }
  for (Selection *selection : Selection::all())
    if (isOf(selection, window))
      if (std::optional<Selection::Content> content = selection->getContent())
        place.held.push_back({selection->getId(), std::move(*content)});
  const Selection *shown = selectionHandle()->getSelectionOf(window);
  place.shown = shown ? shown->getId() : 0;
  return place;
}

// Gives the selection what it held, unless it is gone or another window's now. True when that
// changed what it holds.
bool giveBack(const Held &held, Window window) {
  Selection *selection = Selection::find(held.selection);
  if (!selection || !isOf(selection, window)) return false;
  const std::optional<Selection::Content> now = selection->getContent();
  if (now && now->sameAs(held.content)) return false;
  selection->setContent(held.content);
  return true;
}

// What every selection of the window held, and which one it showed. The one shown is given what
// it held first, so that it is the window's, then made current, which empties the one it
// replaces; the others are given back after.
void giveBackSelections(const Place &place) {
  bool changed = false;
  const Held *shown = place.find(place.shown);
  if (shown) changed = giveBack(*shown, place.window);
  Selection *selection = Selection::find(place.shown);
  if (selection && selectionHandle()->getSelectionOf(place.window) != selection &&
      selection->getEditingWindow() == place.window)
    selection->makeCurrent();
  for (const Held &held : place.held)
    if (&held != shown) changed = giveBack(held, place.window) || changed;
  if (changed) selectionHandle()->notifySelectionChanged();
}

// The panel standing at the place, else the one before it; null only in an empty storyboard.
Panel *standIn(const StoryBoard *sb, int index) {
  const int count = sb ? sb->getPanelCount() : 0;
  return count > 0 ? sb->getPanel(std::clamp(index, 0, count - 1)) : nullptr;
}

// A current panel that has left the storyboard hands over to the panel at the place it had: the
// place recorded for it while it was current, else the last one the storyboard gave it.
void keepCurrentIn(const Place &was) {
  if (was.window != EditingWindowHandle::MainEditingWindow) return;
  const Panel *current = panelHandle()->getPanel();
  if (!current || inStoryBoard(current)) return;
  panelHandle()->setPanel(standIn(currentStoryBoard(), current != was.panel.getPointer()
                                                           ? current->getGlobalIndex()
                                                           : was.index));
}

void goTo(const Place &place) {
  giveBackSelections(place);
  if (place.window != EditingWindowHandle::MainEditingWindow) return;
  Panel *panel = place.panel.getPointer();
  panelHandle()->setPanel(
      !panel || inStoryBoard(panel) ? panel : standIn(currentStoryBoard(), place.index));
}

// The exposure sheet, moved by the step off a page that left, is moved back the same way when it
// still shows the page the step took it to.
void turnSheet(const Place &from, const Place &to) {
  if (!from.page || !to.page || from.page == to.page) return;
  if (pageHandle()->getPage() != from.page.getPointer()) return;
  if (inStoryBoard(to.page.getPointer())) pageHandle()->setPage(to.page.getPointer());
}

// The sheet moves off a page the step took out before the step records where it left it.
void keepSheetIn() {
  XSheetPage *page = pageHandle()->getPage();
  if (page && !inStoryBoard(page)) pageHandle()->requestFollow();
}

// What the two records of a step share: the places the step found and left, and, while it is
// undone or redone, where the user was just before.
struct StepEnds {
  Place found, left, before;
  bool moved() const { return !found.sameAs(left); }
  void start() {
    before = here(found.window);
    ++s_givingBack;
  }
  // Where the step put the user back, or where the user stays. The things selected that left
  // with the step drop out once it is done (Places::moved).
  void finish(const Place &from, const Place &to) {
    if (moved())
      goTo(to);
    else
      keepCurrentIn(before);
    turnSheet(from, to);
    --s_givingBack;
  }
};

// A step's first record: done first by Redo, last by Undo. Its first redo, the push, does nothing.
class UndoOpening : public QUndoCommand {
public:
  explicit UndoOpening(Window window) : m_ends(std::make_shared<StepEnds>()) {
    m_ends->found = here(window);
  }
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

class WindowPlaces : public History::Places {
public:
  QUndoCommand *opening(const QUndoStack *stack) override {
    const std::optional<Window> window =
        TApp::instance()->getEditingWindowHandle()->windowOfHistory(stack);
    return window ? new UndoOpening(*window) : nullptr;
  }
  QUndoCommand *closing(QUndoCommand *opening) override {
    const auto *first = dynamic_cast<UndoOpening *>(opening);
    if (!first) return nullptr;
    const std::shared_ptr<StepEnds> &ends = first->ends();
    // The command took the current panel out without choosing who follows.
    keepCurrentIn(ends->found);
    if (ends->found.window == EditingWindowHandle::MainEditingWindow) keepSheetIn();
    ends->left = here(ends->found.window);
    return new UndoClosing(ends);
  }
  void moved(const QUndoStack *) override { Selection::followTheDocument(); }
};
} // namespace

namespace StepPlaces {

void install() {
  static WindowPlaces places;
  History::setPlaces(&places);
}

bool isGivingBack() { return s_givingBack > 0; }

Larkmere::Panel *follower(int index) { return standIn(currentStoryBoard(), index); }

bool isPlaceRecord(const QUndoCommand *record) {
  return dynamic_cast<const UndoOpening *>(record) || dynamic_cast<const UndoClosing *>(record);
}

} // namespace StepPlaces
