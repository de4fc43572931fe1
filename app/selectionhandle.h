#pragma once

#include "app/editingwindowhandle.h"

#include <QObject>

#include <array>

class Selection;

// The selection that copy, cut, paste and delete act on, kept for each editing window: what is
// selected in one window stays selected there while the user works in another. The selections
// themselves emit selectionChanged() through it when their content changes.
class SelectionHandle : public QObject {
  Q_OBJECT
public:
  SelectionHandle() = default;

  // The selection made current last, in whichever window.
  Selection *getSelection() const { return m_selection; }
  // The window's current selection, when it is still that window's (a tool's object selection
  // moves with the sketch it works on); else null. What a canvas itself draws reads this.
  Selection *getSelectionOf(EditingWindowHandle::EditingWindow window) const;
  // The same when the window shows it now: for a selection lying on a sketch, that the window
  // shows that sketch. What the window's commands act on: nothing acts that is not drawn.
  Selection *getShownSelectionOf(EditingWindowHandle::EditingWindow window) const;
  // Null is refused. The selection becomes current in its own window; the one it replaces there
  // is told after the switch (Selection::onReplaced). Other windows' selections stay.
  void setSelection(Selection *selection);
  // Drops every pointer to that selection without any signal when it is being destroyed.
  void forgetSelection(Selection *selection);

  // A selection that belongs to one window for as long as it lives (a window's pixel selection):
  // a paste of what it takes reaches it in that window whatever else is selected there.
  void setStandingSelection(EditingWindowHandle::EditingWindow window, Selection *selection);
  // Where the window's Paste goes: its current selection, unless that takes nothing of what the
  // clipboard holds and the window's standing selection does.
  Selection *getPasteTargetOf(EditingWindowHandle::EditingWindow window) const;
  // Puts away what the window's current and standing selections hold on a panel or page no
  // longer in the storyboard.
  void putAwayGone(EditingWindowHandle::EditingWindow window);

  // Empties every window's selections, current and standing: what they hold belongs to a
  // storyboard that goes.
  void selectNone(bool notify);
  void doCopy();
  void doPaste();
  void doDelete();
  // Copy and delete as one undo step "Cut".
  void doCut();

  void notifySelectionChanged();

signals:
  void selectionChanged();
  void selectionSwitched();

private:
  Selection *m_selection = nullptr; // not owned
  std::array<Selection *, 3> m_current{};
  std::array<Selection *, 3> m_standing{};
};
