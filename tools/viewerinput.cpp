/*
 * Turns viewer input into tool switches, cursors and a dropped file's path. HeldToolKey and
 * EraserEndSwitch keep state between calls, so one object has to see both halves of an action:
 * press and release, or eraser end and pen tip.
 */
#include "tools/viewerinput.h"

#include "app/tool.h"
#include "app/toolhandle.h"
#include "tools/cursors.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QWidget>

void HeldToolKey::handle(ToolHandle *tools, const QEvent *e, const char *viewerClass) {
  const QEvent::Type type = e->type();
  // Losing the focus forgets the key, so a later release restores nothing.
  if (type == QEvent::FocusOut) m_key = 0;
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return;
  const auto *k = static_cast<const QKeyEvent *>(e);
  if (k->isAutoRepeat()) return;
  if (type != QEvent::KeyRelease) {
    m_key = k->key();
    tools->storeTool();
    return;
  }
  if (k->key() != m_key) return;
  m_key = 0;
  QWidget *focus = QApplication::focusWidget();
  if (!focus || qstrcmp(focus->metaObject()->className(), viewerClass) == 0) tools->restoreTool();
}

void setViewerCursor(QWidget *viewer, TTool *tool) {
  const int type = tool->getToolType();
  if (type == TTool::RasterType || type == TTool::LayerEditType)
    tool->updateCursor();
  else
    setToolCursor(viewer, tool->getCursorId());
}

bool EraserEndSwitch::update(ToolHandle *tools, bool eraserEnd) {
  TTool *tool = tools->getTool();
  if (eraserEnd) {
    // While the switch is active, further eraser events must not overwrite the saved tool with the
    // eraser itself.
    if (m_active || !tool || tool->getName() == "EraserTool") return false;
    m_saved = tool;
    m_savedName = tools->getToolName();
    tools->setTool(QStringLiteral("Eraser"));
    m_active = true;
    return true;
  }
  if (m_active) {
    m_active = false;
    // If the name is now bound to another tool, the saved pointer is used instead.
    if (tools->getTool(m_savedName) == m_saved)
      tools->setTool(m_savedName);
    else
      tools->setTool(m_saved);
  }
  return false;
}

QString droppedLocalFile(const QMimeData *data, const QStringList &suffixes,
                         Qt::CaseSensitivity cs) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return QString();
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return QString();
  const QString path = url.toLocalFile();
  // The suffix is what follows the last dot: "a.tar.gz" is compared as "gz".
  return suffixes.contains(QFileInfo(path).suffix(), cs) ? path : QString();
}
