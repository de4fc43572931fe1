#pragma once

#include "app/clipboard.h"
#include "app/selection.h"

#include "pagelayout/printlayout.h"

#include <set>
#include <vector>

class PageViewer;

// The frames picked on the page canvas. The selection holds the frames themselves, so a frame
// stays selected whatever goes in or out before it, and one that leaves the layout drops out;
// the indices it takes and reports are where its frames stand now (ascending).
class LayoutItemSelection : public Selection {
public:
  // The canvas gives the paste offset (its grid while snapping); may be null.
  explicit LayoutItemSelection(PageViewer *viewer = nullptr);
  ~LayoutItemSelection() override;

  bool isItemSelected(int index) const { return getIndices().count(index) > 0; }
  bool isEmpty() const override { return getIndices().empty(); }
  int getFirstIndex() const;
  std::set<int> getIndices() const;
  PrintLayout *getPrintLayout() const { return m_layout.getPointer(); }

  // Nothing for a null layout; otherwise always announces selectionChanged.
  void selectItem(int index, PrintLayout *layout, bool on);
  void selectNone(bool notify) override;
  // The selected frames in index order (copies with clone), owned by the caller.
  LayoutItemGroup *selectedItems(bool clone) const;
  // Drops the frames no longer in the layout; announces when any went.
  void dropStaleIndices();

  std::optional<Content> getContent() const override;
  void setContent(const Content &content) override;
  void dropGone() override;
  std::vector<int> getPlaces() const override;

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
  std::vector<TSmartPointerT<LayoutItem>> m_items;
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
