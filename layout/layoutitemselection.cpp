/*
 * Keeps the frames picked on the page canvas tied to one layout and carries out copy, cut, paste
 * and delete on them. Picking a frame goes through setOwner, which empties the selection before it
 * changes to another layout. Copying puts clones on the clipboard and pasting clones them again,
 * so one copy can be pasted many times. Delete and paste change the layout through undo records
 * gathered in a macro, so each is a single step.
 */
#include "layout/layoutitemselection.h"

#include "layout/layoutitemundo.h"
#include "layout/pageviewer.h"

#include "commands/undo.h"
#include "pagelayout/layoutitem.h"

#include <QObject>

#include <memory>

namespace {

// The paste flag doubles as the record's insert flag: a paste record adds the frame on redo, a
// delete record removes it.
QUndoCommand *makeRecord(LayoutItem *item, int index, PrintLayout *layout, bool paste) {
  auto *record = new LayoutItemInsertUndo(item, index, layout, paste);
  if (item->getType() == LayoutItem::SketchType)
    record->setText(paste ? QObject::tr("Paste Sketch Frame") : QObject::tr("Delete Sketch Frame"));
  else if (item->getType() > 0)
    record->setText(paste ? QObject::tr("Paste Note Frame") : QObject::tr("Delete Note Frame"));
  return record;
}

} // namespace

LayoutItemSelection::LayoutItemSelection(PageViewer *viewer) : m_viewer(viewer) {}

LayoutItemSelection::~LayoutItemSelection() = default;

std::vector<std::optional<int>> LayoutItemSelection::locate(const Things &items) const {
  return byWalkUpTo(items, m_layout ? m_layout->getItemCount() : 0);
}

LayoutItem *LayoutItemSelection::thingAt(const int &index) const {
  return m_layout ? m_layout->getItem(index) : nullptr;
}

void LayoutItemSelection::setOwner(TSmartObject *owner) {
  auto *layout = dynamic_cast<PrintLayout *>(owner);
  if (layout == m_layout.getPointer()) return;
  // The old frames are let go while m_layout still names their layout, since locate and thingAt
  // read it.
  selectNone(false);
  m_layout = layout;
}

void LayoutItemSelection::selectItem(int index, PrintLayout *layout, bool on) {
  if (!layout) return;
  setOwner(layout);
  selectAt({index}, on);
}

LayoutItemGroup *LayoutItemSelection::selectedItems(bool clone) const {
  auto *group = new LayoutItemGroup();
  for (const TSmartPointerT<LayoutItem> &item : getThings())
    group->addItem(clone ? item->clone() : item.getPointer());
  return group;
}

void LayoutItemSelection::doCopy() {
  if (isEmpty()) return;
  Clipboard::instance()->setData(new LayoutItemGroupData(selectedItems(true)), "Copy Frame", true);
}

// From the highest index down, so the lower ones still name their frames.
void LayoutItemSelection::doDelete() {
  if (isEmpty()) return;
  Undo::MacroGuard macro(QObject::tr("Delete Frame"));
  // Taken before the first removal, because each pushed record changes which frames the layout
  // holds. With 1 and 3 selected, 3 goes first, then 1; undo runs backwards and puts 1 in before
  // 3, so both land at their old places.
  const std::set<int> indices = getIndices();
  for (auto it = indices.crbegin(); it != indices.crend(); ++it)
    if (LayoutItem *item = m_layout->getItem(*it))
      Undo::push(makeRecord(item, *it, m_layout.getPointer(), false));
  selectNone(true);
}

void LayoutItemSelection::doCut() {
  if (!m_layout) return;
  Undo::cut(this, QObject::tr("Cut Frame"));
}

// Each copy is shifted until no frame sits exactly where it would; the copies end up selected.
void LayoutItemSelection::doPaste() {
  auto *data = dynamic_cast<LayoutItemGroupData *>(Clipboard::instance()->getData());
  if (!data || !m_layout) return;
  const std::unique_ptr<LayoutItemGroup> group(data->getGroup());
  if (group->m_items.isEmpty()) return;
  const double step = m_viewer && m_viewer->isSnapToGrid() ? m_viewer->getGridSize() : 10;
  // What was pasted is selected inside the step: its Undo gives back what was selected before.
  Undo::MacroGuard macro(QObject::tr("Paste Frame"));
  PrintLayout *layout = m_layout.getPointer();
  std::vector<LayoutItem *> pasted;
  for (LayoutItem *item : std::as_const(group->m_items)) {
    // Frames pushed earlier in this loop count too, as they are already in the layout. With a step
    // of 10 and the original still at 100, 100, the first paste lands at 110, 110 and the second
    // at 120, 120, since the clipboard keeps the copied position.
    while (layout->overlapWithAnotherItem(item))
      item->move(QPointF(step, step));
    Undo::push(makeRecord(item, layout->getItemCount(), layout, true));
    pasted.push_back(item);
  }
  selectNone(false);
  select(pasted, true);
}

// --- LayoutItemGroupData

LayoutItemGroupData::LayoutItemGroupData(LayoutItemGroup *group) : m_group(group) {}

LayoutItemGroupData::~LayoutItemGroupData() { delete m_group; }

LayoutItemGroup *LayoutItemGroupData::getGroup() const { return m_group->clone(); }

ClipboardData *LayoutItemGroupData::clone() const {
  return new LayoutItemGroupData(m_group->clone());
}
