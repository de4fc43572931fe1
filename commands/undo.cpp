#include "commands/undo.h"

#include "app/selection.h"
#include "app/tapp.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace Undo {

void push(QUndoCommand *command) {
  if (QUndoStack *stack = TApp::instance()->undoStack()) {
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

void cut(Selection *selection, const QString &text) {
  if (selection->isEmpty()) return;
  MacroGuard macro(text);
  selection->doCopy();
  selection->doDelete();
}

} // namespace Undo
