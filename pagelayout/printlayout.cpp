/*
 * Keeps the frames of a page in an ordered list that holds one reference to each, taken on
 * insertion and released on removal, reset or destruction. The order carries meaning twice: it is
 * the drawing order, and the position among frames of the same type is the slot number. Changing
 * the list neither sets the modified flag nor emits the signal; that takes a call to
 * notifyLayoutModified.
 */
#include "pagelayout/printlayout.h"

#include <algorithm>
#include <cmath>

PrintLayout::PrintLayout() = default;

PrintLayout::~PrintLayout() {
  for (LayoutItem *item : std::as_const(m_items))
    item->release();
}

void PrintLayout::addItem(LayoutItem *item) { insertItem(getItemCount(), item); }

void PrintLayout::insertItem(int i, LayoutItem *item) {
  // A position equal to the count appends. A refused frame gets no reference, so its ownership is
  // unchanged.
  if (!item || i < 0 || i > getItemCount()) return;
  m_items.insert(i, item);
  item->setPrintLayout(this);
  item->addRef();
}

// A frame not in the list has index -1, which the overload by position ignores.
void PrintLayout::removeItem(LayoutItem *item) { removeItem(getItemIndex(item)); }

void PrintLayout::removeItem(int i) {
  if (i < 0 || i >= getItemCount()) return;
  m_items.takeAt(i)->release();
}

void PrintLayout::reset() {
  // The list is emptied before the releases, so it never holds a pointer to a frame already let
  // go.
  const QList<LayoutItem *> items = std::exchange(m_items, {});
  for (LayoutItem *item : items)
    item->release();
  m_modified = false;
}

void PrintLayout::notifyLayoutModified() {
  m_modified = true;
  emit layoutModified();
}

LayoutItem *PrintLayout::getItem(int i) const {
  return i >= 0 && i < getItemCount() ? m_items[i] : nullptr;
}

int PrintLayout::getItemIndex(LayoutItem *item) const { return int(m_items.indexOf(item)); }

int PrintLayout::getItemIndexType(LayoutItem *item, LayoutItem::ObjectType t) const {
  const int index = getItemIndex(item);
  if (index < 0) return -1;
  return 1 + int(std::count_if(m_items.cbegin(), m_items.cbegin() + index,
                               [t](LayoutItem *i) { return i->getType() == t; }));
}

LayoutItem *PrintLayout::getItemWithType(int n, LayoutItem::ObjectType t) const {
  if (n < 0) return nullptr;
  // The countdown runs only on frames of the wanted type: n = 1 passes the first match and returns
  // the second.
  for (LayoutItem *item : m_items)
    if (item->getType() == t && n-- == 0) return item;
  return nullptr;
}

int PrintLayout::getItemTypeCount(LayoutItem::ObjectType t) const {
  return int(std::count_if(m_items.cbegin(), m_items.cend(),
                           [t](LayoutItem *i) { return i->getType() == t; }));
}

bool PrintLayout::hasItemWithType(LayoutItem::ObjectType t) const {
  return getItemWithType(0, t) != nullptr;
}

int PrintLayout::getPanelCount() const {
  int n = 0;
  // With 3 sketch frames and 2 of one caption type the page has 3 slots; the third simply lacks
  // that caption.
  for (int t = 0; t <= 6; ++t)
    n = std::max(n, getItemTypeCount(LayoutItem::ObjectType(t)));
  return n;
}

namespace {
bool nearlyEqual(double a, double b) {
  // The tolerance is relative to the smaller value, so 0 equals only an exact 0.
  return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}
} // namespace

bool PrintLayout::overlapWithAnotherItem(LayoutItem *item) const {
  const QRectF r = item->getRect();
  return std::any_of(m_items.cbegin(), m_items.cend(), [&r](LayoutItem *other) {
    const QRectF o = other->getRect();
    return nearlyEqual(r.x(), o.x()) && nearlyEqual(r.y(), o.y()) &&
           nearlyEqual(r.width(), o.width()) && nearlyEqual(r.height(), o.height());
  });
}
