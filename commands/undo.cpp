/*
 * Sends commands and macros to an undo stack through History, and runs a window's undo and redo.
 * Where no stack is given, the one TApp reports at that moment is used. Undo and redo keep one
 * order: the gesture is ended, the stack moves, then the tools are told. connectActions() puts a
 * window's actions on that path and ties their enabled state to both the stack and the gestures.
 */
#include "commands/undo.h"

#include "app/history.h"
#include "app/selection.h"
#include "app/tapp.h"
#include "app/toolhandle.h"

#include <QAction>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

namespace Undo {

void push(QUndoCommand *command) { push(command, TApp::instance()->undoStack()); }

void push(QUndoCommand *command, QUndoStack *stack) { History::push(stack, command); }

MacroGuard::MacroGuard(const QString &text) : m_stack(TApp::instance()->undoStack()) {
  History::beginMacro(m_stack, text);
}

MacroGuard::~MacroGuard() { History::endMacro(m_stack); }

void pushAll(const QString &text, const QList<QUndoCommand *> &records) {
  if (records.isEmpty()) return;
  MacroGuard macro(text);
  for (QUndoCommand *record : records)
    push(record);
}

void undo(QUndoStack *stack) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  // Comes before the null check, so a gesture is ended even when there is no stack to move.
  tools->requestGestureEnd();
  if (!stack) return;
  stack->undo();
  tools->notifyHistoryMoved(stack);
}

void redo(QUndoStack *stack) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  tools->requestGestureEnd();
  if (!stack) return;
  stack->redo();
  tools->notifyHistoryMoved(stack);
}

namespace {
bool gestureUnderWay(const QWidget *window) {
  return TApp::instance()->getToolHandle()->isGestureUnderWay(window);
}
} // namespace

bool canUndo(const QUndoStack *stack, const QWidget *window) {
  // A null stack gives false even during a gesture.
  return stack && (stack->canUndo() || gestureUnderWay(window));
}

bool canRedo(const QUndoStack *stack, const QWidget *window) {
  return stack && (stack->canRedo() || gestureUnderWay(window));
}

namespace {
// The action follows the stack and the gestures of its window. The stack and the window may go
// before the action does.
void keepEnabled(QAction *action, QUndoStack *stack, QWidget *window, bool isUndo) {
  // A QPointer turns null when its object is destroyed; with the stack gone, canUndo() and
  // canRedo() give false and the action is disabled.
  const QPointer<QUndoStack> s(stack);
  const QPointer<QWidget> w(window);
  const auto update = [action, s, w, isUndo] {
    action->setEnabled(isUndo ? canUndo(s, w) : canRedo(s, w));
  };
  QObject::connect(stack, isUndo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged,
                   action, update);
  QObject::connect(TApp::instance()->getToolHandle(), &ToolHandle::gestureUnderWayChanged, action,
                   update);
  // The signals report only later changes, so the first state is set here.
  update();
}
} // namespace

void connectActions(QWidget *window, QUndoStack *stack, QAction *undoAction, QAction *redoAction) {
  // Left connected, the stack's own slots would move the history a second time on each trigger,
  // and its setEnabled connections could disable an action while a gesture is under way.
  QObject::disconnect(undoAction, &QAction::triggered, stack, &QUndoStack::undo);
  QObject::disconnect(redoAction, &QAction::triggered, stack, &QUndoStack::redo);
  QObject::disconnect(stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
  QObject::disconnect(stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
  QObject::connect(undoAction, &QAction::triggered, stack, [stack] { undo(stack); });
  QObject::connect(redoAction, &QAction::triggered, stack, [stack] { redo(stack); });
  keepEnabled(undoAction, stack, window, true);
  keepEnabled(redoAction, stack, window, false);
}

void cut(Selection *selection, const QString &text) {
  if (selection->isEmpty()) return;
  MacroGuard macro(text);
  // Copy has to come first, while the selection still holds what the delete takes away.
  selection->doCopy();
  selection->doDelete();
}

} // namespace Undo
