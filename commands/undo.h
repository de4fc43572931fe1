#pragma once

class QString;
class QUndoCommand;

// Pushing on the application's current undo stack. Without a stack the command still runs:
// it is redone once and dropped.
namespace Undo {
void push(QUndoCommand *command);
void beginMacro(const QString &text);
void endMacro();
} // namespace Undo
