/*
 * Holds plain pointers to the selection made current last, to each window's current one and to
 * each window's standing one, and routes the editing commands to them. A selection's window is
 * worked out anew when asked, because it can follow its sketch elsewhere, so a stored pointer
 * counts only after that check. Destroyed selections are removed through forgetSelection.
 */
#include "app/selectionhandle.h"

#include "app/clipboard.h"
#include "app/history.h"
#include "app/selection.h"
#include "app/tapp.h"

#include <QUndoStack>

#include <algorithm>
#include <vector>

namespace {
bool shownIn(EditingWindowHandle::EditingWindow window, Selection *selection) {
  return selection && selection->isDrawn() &&
         TApp::instance()->getEditingWindowHandle()->showsSketch(window,
                                                                 selection->getTargetSketch());
}
} // namespace

Selection *SelectionHandle::getSelectionOf(EditingWindowHandle::EditingWindow window) const {
  Selection *current = m_current[window];
  return current && current->getEditingWindow() == window ? current : nullptr;
}

Selection *SelectionHandle::getShownSelectionOf(EditingWindowHandle::EditingWindow window) const {
  Selection *current = getSelectionOf(window);
  return shownIn(window, current) ? current : nullptr;
}

void SelectionHandle::setSelection(Selection *selection) {
  if (!selection) return;
  const EditingWindowHandle::EditingWindow window = selection->getEditingWindow();
  Selection *previous = m_current[window];
  // Both must match to skip the switch. Coming back from another window, the selection is still
  // current in its own but not the last one, so the signal is sent though nothing is replaced.
  if (selection == m_selection && selection == previous) return;
  m_selection = selection;
  m_current[window] = selection;
  emit selectionSwitched();
  // Both pointers are already switched, so whatever runs while the old selection empties itself
  // finds the new one current.
  if (previous && previous != selection) previous->onReplaced();
}

void SelectionHandle::forgetSelection(Selection *selection) {
  if (m_selection == selection) m_selection = nullptr;
  // Taken by reference so that the slot itself is cleared; one selection may sit in several.
  for (Selection *&s : m_current)
    if (s == selection) s = nullptr;
  for (Selection *&s : m_standing)
    if (s == selection) s = nullptr;
}

void SelectionHandle::setStandingSelection(EditingWindowHandle::EditingWindow window,
                                           Selection *selection) {
  m_standing[window] = selection;
}

Selection *SelectionHandle::getPasteTargetOf(EditingWindowHandle::EditingWindow window) const {
  Selection *current = getSelectionOf(window);
  const ClipboardData *data = Clipboard::instance()->getData();
  Selection *standing = m_standing[window];
  // The standing selection wins only if it takes the data and the current one is missing or does
  // not. If neither takes it, the current one is still the target.
  Selection *target =
      standing && (!current || !current->takesPaste(data)) && standing->takesPaste(data) ? standing
                                                                                         : current;
  return shownIn(window, target) ? target : nullptr;
}

void SelectionHandle::putAwayGone(EditingWindowHandle::EditingWindow window) {
  // Either may empty or replace the other as it goes: each is read when its turn comes.
  if (Selection *standing = m_standing[window]) standing->putAwayIfGone();
  if (Selection *current = getSelectionOf(window)) current->putAwayIfGone();
}

void SelectionHandle::selectNone(bool notify) {
  std::vector<Selection *> all{m_selection};
  all.insert(all.end(), m_current.begin(), m_current.end());
  all.insert(all.end(), m_standing.begin(), m_standing.end());
  // One selection can be last, current and standing at once; sorting brings equal pointers
  // together so that each is emptied only once.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  for (Selection *s : all)
    if (s) s->selectNone(false);
  if (notify) notifySelectionChanged();
}

void SelectionHandle::notifySelectionChanged() {
  // Recorded before the signal, so a reader that checks for moved places in response finds none
  // left to announce.
  Selection::placesAnnounced();
  emit selectionChanged();
}

void SelectionHandle::doCopy() {
  if (m_selection) m_selection->doCopy();
}

void SelectionHandle::doPaste() {
  if (m_selection) m_selection->doPaste();
}

void SelectionHandle::doDelete() {
  if (m_selection) m_selection->doDelete();
}

void SelectionHandle::doCut() {
  if (!m_selection) return;
  QUndoStack *stack = TApp::instance()->undoStack();
  History::beginMacro(stack, tr("Cut"));
  // Copying comes first, while the selection still holds what is to be deleted.
  m_selection->doCopy();
  m_selection->doDelete();
  History::endMacro(stack);
}
