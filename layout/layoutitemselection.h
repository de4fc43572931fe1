#pragma once

#include "app/clipboard.h"
#include "app/thingselection.h"
#include "pagelayout/layoutitem.h"

#include "pagelayout/printlayout.h"

#include <optional>
#include <vector>

class PageViewer;

// The frames picked on the page canvas. The selection holds the frames themselves, so a frame
// stays selected whatever goes in or out before it, and one that leaves the layout drops out;
// the indices it takes and reports are where its frames stand now (ascending).
class LayoutItemSelection : public ThingSelection<LayoutItem> {
public:
  // The canvas gives the paste offset (its grid while snapping); may be null.
  explicit LayoutItemSelection(PageViewer *viewer = nullptr);
  ~LayoutItemSelection() override;

  bool isItemSelected(int index) const { return isSelectedAt(index); }
  PrintLayout *getPrintLayout() const { return m_layout.getPointer(); }

  // Nothing for a null layout; otherwise always announces selectionChanged. Another layout lets
  // go of the frames of the one before.
  void selectItem(int index, PrintLayout *layout, bool on);
  // The selected frames in index order (copies with clone), owned by the caller.
  LayoutItemGroup *selectedItems(bool clone) const;

  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;
  EditingWindowHandle::EditingWindow getEditingWindow() override {
    return EditingWindowHandle::LayoutEditingWindow;
  }

protected:
  std::vector<std::optional<int>> locate(const Things &items) const override;
  LayoutItem *thingAt(const int &index) const override;
  TSmartObject *getOwner() const override { return m_layout.getPointer(); }
  void setOwner(TSmartObject *owner) override;

private:
  PageViewer *m_viewer;
  TSmartPointerT<PrintLayout> m_layout;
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
