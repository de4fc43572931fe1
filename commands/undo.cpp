#include "commands/undo.h"

#include "app/selection.h"
#include "app/tapp.h"
#include "app/toolhandle.h"

#include <QAction>
#include <QUndoCommand>
#include <QUndoStack>

namespace Undo {

void push(QUndoCommand *command) { push(command, TApp::instance()->undoStack()); }

void push(QUndoCommand *command, QUndoStack *stack) {
  if (stack) {
    stack->push(command);
  } else {
    command->redo();
    delete command;
  }
}

void beginMacro(const QString &text) {
  if (QUndoStack *stack = TApp::instance()->undoStack()) stack->beginMacro(text);
}

void endMacro() {
  if (QUndoStack *stack = TApp::instance()->undoStack()) stack->endMacro();
}

void pushAll(const QString &text, const QList<QUndoCommand *> &records) {
  if (records.isEmpty()) return;
  MacroGuard macro(text);
  for (QUndoCommand *record : records)
    push(record);
}

void undo(QUndoStack *stack) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  tools->requestGestureEnd();
  if (!stack) return;
  stack->undo();
  tools->notifyHistoryMoved();
}

void redo(QUndoStack *stack) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  tools->requestGestureEnd();
  if (!stack) return;
  stack->redo();
  tools->notifyHistoryMoved();
}

void connectActions(QUndoStack *stack, QAction *undoAction, QAction *redoAction) {
  QObject::disconnect(undoAction, &QAction::triggered, stack, &QUndoStack::undo);
  QObject::disconnect(redoAction, &QAction::triggered, stack, &QUndoStack::redo);
  QObject::connect(undoAction, &QAction::triggered, stack, [stack] { undo(stack); });
  QObject::connect(redoAction, &QAction::triggered, stack, [stack] { redo(stack); });
}

void cut(Selection *selection, const QString &text) {
  if (selection->isEmpty()) return;
  MacroGuard macro(text);
  selection->doCopy();
  selection->doDelete();
}

} // namespace Undo
