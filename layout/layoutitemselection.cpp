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

bool LayoutItemSelection::isEmpty() const {
  if (!m_layout) return m_indices.empty();
  return std::none_of(m_indices.cbegin(), m_indices.cend(),
                      [this](int i) { return m_layout->getItem(i) != nullptr; });
}

int LayoutItemSelection::getFirstIndex() const {
  for (int i : m_indices)
    if (!m_layout || m_layout->getItem(i)) return i;
  return -1;
}

void LayoutItemSelection::selectItem(int index, PrintLayout *layout, bool on) {
  if (!layout) return;
  m_layout = layout;
  if (on)
    m_indices.insert(index);
  else
    m_indices.erase(index);
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void LayoutItemSelection::selectNone(bool notify) {
  m_indices.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

LayoutItemGroup *LayoutItemSelection::selectedItems(bool clone) const {
  auto *group = new LayoutItemGroup();
  if (!m_layout) return group;
  for (int i : m_indices)
    if (LayoutItem *item = m_layout->getItem(i)) group->addItem(clone ? item->clone() : item);
  return group;
}

void LayoutItemSelection::dropStaleIndices() {
  if (!m_layout) return;
  const auto first = m_indices.lower_bound(m_layout->getItemCount());
  if (first == m_indices.end()) return;
  m_indices.erase(first, m_indices.end());
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void LayoutItemSelection::doCopy() {
  dropStaleIndices();
  if (!m_layout || m_indices.empty()) return;
  Clipboard::instance()->setData(new LayoutItemGroupData(selectedItems(true)), "Copy Frame", true);
}

// From the highest index down, so the lower ones still name their frames.
void LayoutItemSelection::doDelete() {
  dropStaleIndices();
  if (!m_layout || m_indices.empty()) return;
  Undo::MacroGuard macro(QObject::tr("Delete Frame"));
  const std::set<int> indices = m_indices;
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
  selectNone(false);
  Undo::MacroGuard macro(QObject::tr("Paste Frame"));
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
