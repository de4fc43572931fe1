#pragma once

#include <QString>
#include <QStringList>

class QEvent;
class QMimeData;
class QWidget;
class TTool;
class ToolHandle;

// What every tool viewer (the sketch canvas, the exposure-sheet view) does alike with the input
// it hands to the current tool.

// The temporary tool switch of a key held in one viewer: the key's press remembers the current
// tool, and the release of that same key restores it when the focus is in a viewer of the class
// named, or nowhere. A release whose press the viewer did not see (the focus came to it while
// the key was down) restores nothing: the tool an earlier key left stored never comes back.
// Auto-repeats do neither.
class HeldToolKey {
public:
  void handle(ToolHandle *tools, const QEvent *e, const char *viewerClass);

private:
  // The key whose press stored the tool; 0 for none.
  int m_key = 0;
};

// The cursor of a tool over a viewer: raster and layer tools set their own.
void setViewerCursor(QWidget *viewer, TTool *tool);

// The pen's eraser end switches to the tool bound as "Eraser" while it is in use; the other end
// switches back to the tool used before, by its name when it is still bound under it, so that
// the tool handle records the right one.
class EraserEndSwitch {
public:
  // True when this call switched to the eraser.
  bool update(ToolHandle *tools, bool eraserEnd);

private:
  bool m_active = false;
  TTool *m_saved = nullptr;
  QString m_savedName;
};

// The local file a drop carries first, when its suffix is one of the suffixes; otherwise empty.
QString droppedLocalFile(const QMimeData *data, const QStringList &suffixes,
                         Qt::CaseSensitivity cs);
