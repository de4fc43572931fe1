#pragma once

#include <QCursor>
#include <QMap>
#include <QPixmap>

class QWidget;

// The tool cursors: built-in pictures with hot spots, addressed by a cursor id (0 to 18). Tools
// name their cursor by id; the manager loads each picture once and keeps it for the run.
namespace ToolCursor {
enum Id : int {
  Brush = 0,
  Eraser = 1,
  Move = 2,
  Pan = 3,
  Rotate = 4,
  Scale = 5,
  ReverseScale = 6,
  ScaleV = 7,
  ScaleH = 8,
  TypeIn = 9,
  Picker = 10,
  Zoom = 11,
  Select = 12,
  SelectMulti = 13,
  TrimLeft = 14,
  TrimRight = 15,
  NoDrawLocked = 16,
  NoDrawHidden = 17,
  Distort = 18,
};
} // namespace ToolCursor

struct CursorData {
  QPixmap pixmap;
  int x = 0;
  int y = 0;
};

class CursorManager {
public:
  static CursorManager *instance();

  // The entry for the id, loaded on first use. An id without a picture of its own gets the
  // fallback picture ("cursors/hook.png" beside the working folder) with its hot spot at (0, 0).
  CursorData &getCursorData(int cursorId);

private:
  CursorManager() = default;
  const QPixmap &fallback();

  QMap<int, CursorData> m_cursors;
  QPixmap m_fallback;
  bool m_fallbackLoaded = false;
};

// Shows the cursor of the id on the widget.
void setToolCursor(QWidget *widget, int cursorId);
QCursor getCursor(int cursorId);
