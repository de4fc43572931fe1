#include "layout/layoutitemselection.h"

#include "layout/layoutitemundo.h"
#include "layout/pageviewer.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "pagelayout/layoutitem.h"

#include <QObject>

#include <algorithm>
#include <memory>

namespace {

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

std::set<int> LayoutItemSelection::getIndices() const {
  std::set<int> indices;
  for (const auto &item : m_items)
    if (const int index = m_layout ? m_layout->getItemIndex(item.getPointer()) : -1; index >= 0)
      indices.insert(index);
  return indices;
}

int LayoutItemSelection::getFirstIndex() const {
  const std::set<int> indices = getIndices();
  return indices.empty() ? -1 : *indices.begin();
}

void LayoutItemSelection::selectItem(int index, PrintLayout *layout, bool on) {
  if (!layout) return;
  if (layout != m_layout.getPointer()) m_items.clear();
  m_layout = layout;
  putIn(m_items, layout->getItem(index), on);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void LayoutItemSelection::selectNone(bool notify) {
  m_items.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

LayoutItemGroup *LayoutItemSelection::selectedItems(bool clone) const {
  auto *group = new LayoutItemGroup();
  if (!m_layout) return group;
  for (int i : getIndices())
    if (LayoutItem *item = m_layout->getItem(i)) group->addItem(clone ? item->clone() : item);
  return group;
}

void LayoutItemSelection::dropStaleIndices() {
  const std::size_t before = m_items.size();
  dropGone();
  if (m_items.size() != before) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

std::optional<Selection::Content> LayoutItemSelection::getContent() const {
  return Content::of(m_layout.getPointer(), m_items);
}

void LayoutItemSelection::setContent(const Content &content) {
  m_layout = content.owner.dynamicCast<PrintLayout>();
  m_items = content.thingsOf<LayoutItem>();
}

void LayoutItemSelection::dropGone() {
  const PrintLayout *layout = m_layout.getPointer();
  forgetWhere(m_items, [layout](const auto &item) {
    return !layout || layout->getItemIndex(item.getPointer()) < 0;
  });
}

std::vector<int> LayoutItemSelection::getPlaces() const { return placesOf(getIndices()); }

void LayoutItemSelection::doCopy() {
  dropStaleIndices();
  if (!m_layout || m_items.empty()) return;
  Clipboard::instance()->setData(new LayoutItemGroupData(selectedItems(true)), "Copy Frame", true);
}

// From the highest index down, so the lower ones still name their frames.
void LayoutItemSelection::doDelete() {
  dropStaleIndices();
  if (!m_layout || m_items.empty()) return;
  Undo::MacroGuard macro(QObject::tr("Delete Frame"));
  const std::set<int> indices = getIndices();
  for (auto it = indices.crbegin(); it != indices.crend(); ++it)
    if (LayoutItem *item = m_layout->getItem(*it))
      Undo::push(makeRecord(item, *it, m_layout.getPointer(), false));
  selectNone(true);
}

void LayoutItemSelection::doCut() {
  dropStaleIndices();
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
  selectNone(false);
  PrintLayout *layout = m_layout.getPointer();
  for (LayoutItem *item : std::as_const(group->m_items)) {
    while (layout->overlapWithAnotherItem(item))
      item->move(QPointF(step, step));
    const int index = layout->getItemCount();
    Undo::push(makeRecord(item, index, layout, true));
    selectItem(index, layout, true);
  }
}

// --- LayoutItemGroupData

LayoutItemGroupData::LayoutItemGroupData(LayoutItemGroup *group) : m_group(group) {}

LayoutItemGroupData::~LayoutItemGroupData() { delete m_group; }

LayoutItemGroup *LayoutItemGroupData::getGroup() const { return m_group->clone(); }

ClipboardData *LayoutItemGroupData::clone() const {
  return new LayoutItemGroupData(m_group->clone());
}
