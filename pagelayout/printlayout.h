#pragma once

#include "pagelayout/layoutitem.h"

#include <QObject>

// The page-layout document in memory: the frames of one printed page in drawing order, the
// page geometry last taken from the printer (page units) and a modified flag.
class PrintLayout : public QObject, public TSmartObject {
  Q_OBJECT
public:
  PrintLayout();
  ~PrintLayout() override;

  void addItem(LayoutItem *item);
  // Before position i, 0 <= i <= count.
  void insertItem(int i, LayoutItem *item);
  void removeItem(LayoutItem *item);
  void removeItem(int i);
  // Empties the layout and clears the modified flag; the geometry stays.
  void reset();
  void notifyLayoutModified();

  int getItemCount() const { return int(m_items.size()); }
  LayoutItem *getItem(int i) const;
  int getItemIndex(LayoutItem *item) const;
  // 1 + the frames of type t before the frame; -1 when the frame is not in the layout.
  int getItemIndexType(LayoutItem *item, LayoutItem::ObjectType t) const;
  // The frame of 0-based slot n among the frames of type t; null when there is none.
  LayoutItem *getItemWithType(int n, LayoutItem::ObjectType t) const;
  int getItemTypeCount(LayoutItem::ObjectType t) const;
  bool hasItemWithType(LayoutItem::ObjectType t) const;
  bool hasPageItem() const { return hasItemWithType(LayoutItem::PageNumberType); }
  LayoutItem *getPageItem() const { return getItemWithType(0, LayoutItem::PageNumberType); }
  // Panels one printed page shows: the largest count among the sketch and caption 1 to 6 types.
  int getPanelCount() const;
  // Whether some frame of the layout has the same rectangle, within 1e-12 relative.
  bool overlapWithAnotherItem(LayoutItem *item) const;

  QList<LayoutItem *> m_items;
  QSizeF m_pageSize = QSizeF(-1, -1);
  QSizeF m_paperSize = QSizeF(-1, -1);
  QPointF m_pageTopLeft = QPointF(0, 0);
  bool m_modified = false;

signals:
  void layoutModified();
};
