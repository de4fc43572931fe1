/*
 * Turns mouse drags on the page canvas into moves or resizes of frames, and a finished drag into
 * an undo step. While the mouse moves, onDrag changes the live frames and keeps the running
 * result: an offset for a move, a size and centre for a scale. onRelease then pushes commands, and
 * a push runs redo at once. Move records are relative, so the frames are put back first; scale
 * records hold absolute states and can be applied over the finished drag.
 */
#include "layout/layoutitemdragtool.h"

#include "layout/pageviewer.h"

#include "commands/undo.h"
#include "pagelayout/layoutitem.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include <QObject>
#include <QUndoCommand>

#include <cmath>

namespace {

// Records hold their frame and layout, so an undo after the frame left the layout (or the
// layout left the canvas) still works on live objects.
class UndoMoveItem : public QUndoCommand {
public:
  UndoMoveItem(LayoutItem *item, const QPointF &offset, PrintLayout *layout)
      : m_item(item), m_offset(offset), m_layout(layout) {
    setText(QObject::tr("Move Frame"));
  }
  void redo() override { apply(m_offset); }
  void undo() override { apply(-m_offset); }

private:
  void apply(const QPointF &offset) {
    m_item->move(offset);
    if (m_layout) m_layout->notifyLayoutModified();
  }

  TSmartPointerT<LayoutItem> m_item;
  QPointF m_offset;
  TSmartPointerT<PrintLayout> m_layout;
};

// Holds the size and centre before and after the drag rather than a difference, so applying a
// state to a frame already in it changes nothing.
class UndoScaleItem : public QUndoCommand {
public:
  struct State {
    QSizeF size;
    QPointF center;
  };
  UndoScaleItem(LayoutItem *item, const State &start, const State &end, PrintLayout *layout,
                int handle)
      : m_item(item), m_start(start), m_end(end), m_layout(layout), m_handle(handle) {
    setText(QObject::tr("Scale Frame"));
  }
  void redo() override { apply(m_end); }
  void undo() override { apply(m_start); }

private:
  void apply(const State &s) {
    m_item->setCenter(s.center);
    // Corner handles, 1 to 4, go through scale; edge handles, 5 to 8, set width and height
    // separately, matching the calls the drag itself makes.
    if (m_handle <= 4) {
      m_item->scale(s.size);
    } else {
      m_item->setWidth(s.size.width());
      m_item->setHeight(s.size.height());
    }
    if (m_layout) m_layout->notifyLayoutModified();
  }

  TSmartPointerT<LayoutItem> m_item;
  State m_start, m_end;
  TSmartPointerT<PrintLayout> m_layout;
  int m_handle;
};

bool sameSize(const QSizeF &a, const QSizeF &b) {
  auto same = [](double x, double y) {
    // The tolerance grows with the values: at a width of 200, differences up to 2e-10 count as
    // equal. The <= lets two zeros match.
    return std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y));
  };
  return same(a.width(), b.width()) && same(a.height(), b.height());
}

bool samePoint(const QPointF &a, const QPointF &b) {
  // Absolute tolerance, since a coordinate may lie at or near zero, where a relative one would
  // shrink to nothing.
  return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}

} // namespace

// --- LayoutItemDragTool

LayoutItemDragTool *LayoutItemDragTool::makeMoveItemTool(PageViewer *viewer,
                                                         LayoutItemGroup *items) {
  return new MoveItemTool(viewer, items);
}

LayoutItemDragTool *LayoutItemDragTool::makeScaleItemTool(PageViewer *viewer, LayoutItem *item,
                                                          int handle) {
  return new ScaleItemTool(viewer, item, handle);
}

PrintLayout *LayoutItemDragTool::layout() const {
  // Without a viewer the layout is null; the records accept that and skip the notification.
  return m_viewer ? m_viewer->getPrintLayout() : nullptr;
}

// --- MoveItemTool

MoveItemTool::MoveItemTool(PageViewer *viewer, LayoutItemGroup *items)
    : LayoutItemDragTool(viewer), m_items(items) {}

MoveItemTool::~MoveItemTool() = default;

void MoveItemTool::onDrag(const QPoint &p) {
  // Frames move by the step since the last event while m_offset sums the steps: x going 10, 13, 18
  // moves them by 3 and then 5, and records 8.
  const QPoint d = p - m_last;
  for (LayoutItem *item : std::as_const(m_items->m_items))
    item->move(d);
  m_last = p;
  m_offset += d;
}

// The frames go back and the records move them again, so the step redoes what was seen.
void MoveItemTool::onRelease(const QPoint &) {
  // A drag that ends where it began leaves no undo step.
  if (m_offset.isNull()) return;
  // Groups the records of several frames, so one undo takes them all back.
  Undo::MacroGuard macro(QObject::tr("Move Frame"));
  for (LayoutItem *item : std::as_const(m_items->m_items)) {
    item->move(-QPointF(m_offset));
    Undo::push(new UndoMoveItem(item, m_offset, layout()));
  }
}

// --- ScaleItemTool

ScaleItemTool::ScaleItemTool(PageViewer *viewer, LayoutItem *item, int handle)
    : LayoutItemDragTool(viewer), m_item(item), m_startSize(item->getRect().size()),
      m_size(m_startSize), m_startCenter(item->getCenter()), m_center(m_startCenter),
      m_handle(handle), m_sign(handle == 1 || handle == 2 || handle == 5 ? -1 : 1) {}

// Starts the drag from the handle's exact position instead of the mouse point, so the first onDrag
// closes the gap between them. Handles 1 to 4 are the corners from (x, y + h) by way of (x, y); 5
// to 8 are the middles of the left, top, right and bottom edges in page coordinates. For a frame
// at (10, 20) sized 100 x 40, handle 3 is (110, 20) and handle 8 is (60, 60).
void ScaleItemTool::onClick(const QPoint &) {
  const QRectF r = m_item->getRect();
  const int x = qRound(r.x()), y = qRound(r.y()), w = qRound(r.width()), h = qRound(r.height());
  const QPoint handles[] = {{x, y + h},
                            {x, y},
                            {x + w, y},
                            {x + w, y + h},
                            {x, (2 * y + h) / 2},
                            {(2 * x + w) / 2, y},
                            {x + w, (2 * y + h) / 2},
                            {(2 * x + w) / 2, y + h}};
  if (m_handle >= 1 && m_handle <= 8) m_last = handles[m_handle - 1];
}

void ScaleItemTool::onDrag(const QPoint &p) {
  // The sign makes an outward drag on the left side count as growth: handle 2 pulled by (-6, -4)
  // gives dx 6 and dy 4.
  double dx = (p.x() - m_last.x()) * m_sign, dy = (p.y() - m_last.y()) * m_sign;
  if (dx == 0 && dy == 0) return;
  const bool alt = m_modifiers & Qt::AltModifier, shift = m_modifiers & Qt::ShiftModifier;
  // Drops shifts made before Alt was pressed, so the frame grows around its original centre.
  if (alt) m_item->setCenter(m_startCenter);
  const LayoutItem::ObjectType type = m_item->getType();
  const bool flip = m_handle == 1 || m_handle == 3;
  if (type == LayoutItem::SketchType || type == LayoutItem::SketchNoteType) {
    // The height follows the width at the camera's aspect.
    dy = dx / PageLayoutServices::instance()->cameraAspectRatio();
    // scaleBy negates dy for these two corners, so it is negated here first; the height then grows
    // along with the width.
    if (flip) dy = -dy;
  } else if (shift && m_handle <= 4) {
    const double q1 = m_startSize.width() / m_item->getWidth();
    const double q2 = m_startSize.height() / m_item->getHeight();
    dy = q1 == q2 ? dx : dx * (q2 / q1);
    if (flip) dy = -dy;
  }
  m_last = p;
  if (alt && shift) {
    // Picks the outward direction of the handle: upward for 6, downward for 8, otherwise dx. Both
    // dimensions gain twice this amount, so 100 x 40 with d = 5 becomes 110 x 50.
    const double d = m_handle == 6 ? -dy : m_handle == 8 ? dy : dx;
    const QSizeF r = m_item->getRect().size();
    const QSizeF s(r.width() + 2 * d, r.height() + 2 * d);
    if (s.width() > 0 && s.height() > 0) {
      m_size = s;
      m_item->scale(s);
    }
  } else if (m_handle <= 4) {
    scaleBy(dx, dy);
  } else {
    scaleEdge(dx, dy, alt);
  }
  m_center = m_item->getCenter();
}

// A corner: the opposite corner stays (without Alt).
void ScaleItemTool::scaleBy(double dx, double dy) {
  const QSizeF r = m_item->getRect().size();
  const bool flip = m_handle == 1 || m_handle == 3;
  const QSizeF s(r.width() + dx, r.height() + (flip ? -dy : dy));
  // Tested before the move, so a refused step leaves the frame where it is. The negated form also
  // refuses NaN.
  if (!(s.width() > 0 && s.height() > 0)) return;
  const bool alt = m_modifiers & Qt::AltModifier;
  // Scaling works around the centre, so moving the centre by half the change keeps the opposite
  // corner still. Handle 2 with dx 6 and dy 4 moves the centre by (-3, -2) while the size grows by
  // 6 and 4.
  const double k = m_handle <= 2 ? -0.5 : 0.5;
  if (!alt) m_item->move(QPointF(k * dx, k * dy));
  m_size = s;
  m_item->scale(s);
}

// An edge: the opposite edge stays; with Alt the change is made on both sides.
void ScaleItemTool::scaleEdge(double dx, double dy, bool alt) {
  const QSizeF r = m_item->getRect().size();
  const bool horizontal = m_handle == 5 || m_handle == 7;
  // Turns the drag into growth along the one dimension this edge controls; at the top edge, moving
  // up is a negative dy and so needs its sign turned.
  const double change = m_handle == 6 ? -dy : horizontal ? dx : dy;
  const double base = horizontal ? m_item->getWidth() : m_item->getHeight();
  if (base + change < 0) return;
  const double value = base + (alt ? 2 * change : change);
  if (!alt) {
    // Indexed by handle minus 5, in the order left, top, right, bottom, so this function must only
    // be reached with handles 5 to 8. The left entry is negated because m_sign already turned dx
    // into growth.
    const QPointF shift[] = {{-dx / 2, 0}, {0, dy / 2}, {dx / 2, 0}, {0, dy / 2}};
    m_item->move(shift[m_handle - 5]);
  }
  if (horizontal) {
    m_size = QSizeF(value, r.height());
    m_item->setWidth(value);
  } else {
    m_size = QSizeF(r.width(), value);
    m_item->setHeight(value);
  }
}

void ScaleItemTool::onRelease(const QPoint &) {
  // A drag that ends at the starting size and centre records nothing.
  if (sameSize(m_size, m_startSize) && samePoint(m_center, m_startCenter)) return;
  Undo::push(new UndoScaleItem(m_item.getPointer(), {m_startSize, m_startCenter},
                               {m_size, m_center}, layout(), m_handle));
}
