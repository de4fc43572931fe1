#pragma once

#include "tsmartobject.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <memory>

class LayoutItem;
class LayoutItemGroup;
class PageViewer;
class PrintLayout;

// A mouse gesture on frames of the page canvas, fed with the pointer in page units from the left
// press to the left release. What it changes ends up as one undo step on release.
class LayoutItemDragTool {
public:
  explicit LayoutItemDragTool(PageViewer *viewer) : m_viewer(viewer) {}
  virtual void onClick(const QPoint &) {}
  virtual void onDrag(const QPoint &) {}
  virtual void onRelease(const QPoint &) {}
  virtual ~LayoutItemDragTool() = default;
  virtual bool isMoveTool() const { return false; }

  // The keys held at the pointer event about to be handed on.
  void setModifiers(Qt::KeyboardModifiers modifiers) { m_modifiers = modifiers; }

  // Takes over the group.
  static LayoutItemDragTool *makeMoveItemTool(PageViewer *viewer, LayoutItemGroup *items);
  static LayoutItemDragTool *makeScaleItemTool(PageViewer *viewer, LayoutItem *item, int handle);

protected:
  PrintLayout *layout() const;

  PageViewer *m_viewer;
  Qt::KeyboardModifiers m_modifiers;
};

// Moves every frame of a group by the pointer's movement.
class MoveItemTool : public LayoutItemDragTool {
public:
  MoveItemTool(PageViewer *viewer, LayoutItemGroup *items);
  ~MoveItemTool() override;
  void onClick(const QPoint &p) override { m_last = p; }
  void onDrag(const QPoint &p) override;
  void onRelease(const QPoint &p) override;
  bool isMoveTool() const override { return true; }

private:
  std::unique_ptr<LayoutItemGroup> m_items;
  QPoint m_last;
  QPoint m_offset;
};

// Resizes one frame by one of its handles (1 to 4 corners, 5 to 8 edges): the opposite corner
// or edge stays, or with Alt the centre.
class ScaleItemTool : public LayoutItemDragTool {
public:
  ScaleItemTool(PageViewer *viewer, LayoutItem *item, int handle);
  void onClick(const QPoint &p) override;
  void onDrag(const QPoint &p) override;
  void onRelease(const QPoint &p) override;
  int getHandle() const { return m_handle; }

private:
  void scaleBy(double dx, double dy);
  void scaleEdge(double dx, double dy, bool alt);

  TSmartPointerT<LayoutItem> m_item;
  QPoint m_last;
  QSizeF m_startSize, m_size;
  QPointF m_startCenter, m_center;
  int m_handle;
  int m_sign;
};
