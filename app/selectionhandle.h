#pragma once

#include <QObject>

class Selection;

// The one selection that copy, cut, paste and delete act on. The selections themselves emit
// selectionChanged() through it when their content changes.
class SelectionHandle : public QObject {
  Q_OBJECT
public:
  SelectionHandle() = default;

  Selection *getSelection() const { return m_selection; }
  // Null is refused. The previous selection is told after the switch (Selection::onReplaced).
  void setSelection(Selection *selection);
  // Drops the pointer without any signal when that selection is being destroyed.
  void forgetSelection(Selection *selection) {
    if (m_selection == selection) m_selection = nullptr;
  }

  void selectNone(bool notify);
  void doCopy();
  void doPaste();
  void doDelete();
  // Copy and delete as one undo step "Cut".
  void doCut();

  void notifySelectionChanged() { emit selectionChanged(); }

signals:
  void selectionChanged();
  void selectionSwitched();

private:
  Selection *m_selection = nullptr; // not owned
};
