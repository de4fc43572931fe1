/*
 * Turns a cursor id into a Qt cursor. Both free functions go through the single CursorManager,
 * which looks in its map first, then in the static table, and stores whatever it finds, the
 * fallback included. Later requests for the same id are answered from the map without reading a
 * picture again.
 */
#include "tools/cursors.h"

#include <QWidget>

namespace {
struct CursorInfo {
  int id;
  const char *name;
  int x, y;
};

// Ended by an entry without a name; the ids need not be in order.
const CursorInfo cursorInfo[] = {
    {ToolCursor::Brush, "brush", 16, 16},
    {ToolCursor::Eraser, "eraser", 7, 21},
    {ToolCursor::Move, "move", 15, 15},
    {ToolCursor::Pan, "pan", 18, 19},
    {ToolCursor::Rotate, "rot", 15, 15},
    {ToolCursor::Scale, "scale", 15, 15},
    {ToolCursor::ReverseScale, "rscale", 15, 15},
    {ToolCursor::ScaleV, "scale_v", 15, 15},
    {ToolCursor::ScaleH, "scale_h", 15, 15},
    {ToolCursor::TypeIn, "type_in", 16, 19},
    {ToolCursor::Zoom, "zoom", 14, 14},
    {ToolCursor::Picker, "picker", 8, 23},
    {ToolCursor::Select, "select", 11, 6},
    {ToolCursor::SelectMulti, "select_multi", 11, 6},
    {ToolCursor::TrimLeft, "trim_left", 13, 15},
    {ToolCursor::TrimRight, "trim_right", 13, 15},
    {ToolCursor::NoDrawLocked, "nodraw_lock", 16, 16},
    {ToolCursor::NoDrawHidden, "nodraw_visibility", 16, 16},
    {ToolCursor::Distort, "selection_distort", 11, 6},
    {0, nullptr, 0, 0},
};
} // namespace

CursorManager *CursorManager::instance() {
  // Created on the first call rather than at program start, since its QPixmap members need a
  // running Qt GUI application.
  static CursorManager manager;
  return &manager;
}

const QPixmap &CursorManager::fallback() {
  // The flag, not the picture, records the attempt, so a file that fails to load is not tried
  // again on each call.
  if (!m_fallbackLoaded) {
    m_fallback = QPixmap(QStringLiteral("cursors/hook.png"));
    m_fallbackLoaded = true;
  }
  return m_fallback;
}

CursorData &CursorManager::getCursorData(int cursorId) {
  auto it = m_cursors.find(cursorId);
  if (it != m_cursors.end()) return it.value();
  CursorData data;
  const CursorInfo *info = cursorInfo;
  // The name is tested first because the closing entry has id 0, the same as Brush. An id such as
  // 99 stops at that entry and takes the fallback.
  while (info->name && info->id != cursorId)
    ++info;
  if (info->name) {
    data.pixmap = QPixmap(QStringLiteral(":Resources/%1.png").arg(QLatin1String(info->name)));
    data.x = info->x;
    data.y = info->y;
  } else {
    data.pixmap = fallback();
  }
  return m_cursors.insert(cursorId, data).value();
}

QCursor getCursor(int cursorId) {
  const CursorData &data = CursorManager::instance()->getCursorData(cursorId);
  // A picture that could not be read shows no cursor at all.
  if (data.pixmap.isNull()) return QCursor(Qt::BlankCursor);
  return QCursor(data.pixmap, data.x, data.y);
}

void setToolCursor(QWidget *widget, int cursorId) {
  if (widget) widget->setCursor(getCursor(cursorId));
}
