#pragma once

#include "app/clipboard.h"
#include "app/selection.h"

#include "pagelayout/printlayout.h"

#include <set>

class PageViewer;

// The frames picked on the page canvas, by their indices in the layout (ascending). Indices that
// no longer name a frame, after an undo took frames away, are dropped before any command runs.
class LayoutItemSelection : public Selection {
public:
  // The canvas gives the paste offset (its grid while snapping); may be null.
  explicit LayoutItemSelection(PageViewer *viewer = nullptr);
  ~LayoutItemSelection() override;

  bool isItemSelected(int index) const { return m_indices.count(index) > 0; }
  bool isEmpty() const override;
  int getFirstIndex() const;
  const std::set<int> &getIndices() const { return m_indices; }
  PrintLayout *getPrintLayout() const { return m_layout.getPointer(); }

  // Nothing for a null layout; otherwise always announces selectionChanged.
  void selectItem(int index, PrintLayout *layout, bool on);
  void selectNone(bool notify) override;
  // The selected frames in index order (copies with clone), owned by the caller.
  LayoutItemGroup *selectedItems(bool clone) const;
  // Drops indices past the layout's end; announces when any went.
  void dropStaleIndices();

  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;
  EditingWindowHandle::EditingWindow getEditingWindow() override {
    return EditingWindowHandle::LayoutEditingWindow;
  }

private:
  PageViewer *m_viewer;
  TSmartPointerT<PrintLayout> m_layout;
  std::set<int> m_indices;
};

// Copied frames on the clipboard, each kept alive by the group.
class LayoutItemGroupData : public ClipboardData {
public:
  // Takes over the group.
  explicit LayoutItemGroupData(LayoutItemGroup *group);
  ~LayoutItemGroupData() override;
  // Fresh copies of the frames, owned by the caller.
  LayoutItemGroup *getGroup() const;
  ClipboardData *clone() const override;

private:
  LayoutItemGroup *m_group;
};
