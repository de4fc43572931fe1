#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QUndoStack;
class QWidget;
class Sketch;
class TTool;

// The current tool and the table of tools by name. A tool key held longer than 500 ms switches
// back to the previous tool when released (storeTool on press, restoreTool on release).
class ToolHandle : public QObject {
  Q_OBJECT
public:
  // Milliseconds on a monotonic clock.
  using Clock = std::function<qint64()>;

  ToolHandle();

  TTool *getTool() const { return m_tool; }
  void setTool(TTool *tool);
  // Records the name even when no tool is bound to it.
  void setTool(const QString &name);
  TTool *getTool(const QString &name) const { return m_tools.value(name); }
  const QString &getToolName() const { return m_toolName; }

  void bind(const QString &name, TTool *tool) { m_tools.insert(name, tool); }
  QMap<QString, TTool *> getToolsTable() const { return m_tools; }

  void storeTool();
  void restoreTool();

  // Requests the commands make of the tools at work, without knowing them: end every gesture
  // still under way on a viewer (a stroke, a drag), as its release would, before the history is
  // undone or redone; paste down the pixels floating in the window that shows the sketch before
  // its pixels or the place of its layers change; select a vector object just pasted (its type
  // and index in the sketch) when the tool for its kind is current.
  void requestGestureEnd() { emit gestureEndRequested(); }
  void requestSelectionConfirm(const Sketch *sketch) { emit selectionConfirmRequested(sketch); }
  void notifyObjectPasted(int objectType, int index) { emit objectPasted(objectType, index); }
  // After Undo or Redo has moved a window's history: a tool whose work a step of it brought back
  // shows it again (an outline or floating pixels come back with the Selection tool).
  void notifyHistoryMoved(QUndoStack *stack) { emit historyMoved(stack); }

  // Viewers tell when a stroke or drag opens on a widget of theirs and when it ends, so that its
  // window offers Undo and Redo, which end it first, even while its history is empty.
  void setGestureUnderWay(const QWidget *surface, bool underWay);
  // Whether a gesture is open on the window or on a widget inside it.
  bool isGestureUnderWay(const QWidget *window) const;

  // Tests drive the key rule with their own clock.
  void setClock(Clock clock);
  // The clock the key rule runs on when no other is given.
  static qint64 monotonicMs();

signals:
  // At requestGestureEnd() and before the current tool is deactivated for another: a viewer ends
  // a gesture still open.
  void gestureEndRequested();
  void toolSwitched();
  void selectionConfirmRequested(const Sketch *sketch);
  void historyMoved(QUndoStack *stack);
  // A gesture opened or ended somewhere.
  void gestureUnderWayChanged();
  void objectPasted(int objectType, int index);

private:
  TTool *m_tool = nullptr; // not owned
  QString m_toolName;
  QMap<QString, TTool *> m_tools;
  QString m_storedToolName;
  qint64 m_storeTime = 0;
  bool m_storeTimeValid = false;
  Clock m_clock;
  QList<QPointer<const QWidget>> m_gestureSurfaces;
};
