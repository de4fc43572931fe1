#pragma once

class QString;
class QUndoCommand;
class QUndoStack;

// Every step goes onto a window's undo stack through here. A macro opens on its stack only when
// its first record is pushed, so that a command (or a caller grouping commands) that ends up
// changing nothing leaves no empty step behind. Without a stack a record still runs: it is done
// once and dropped.
namespace History {
void push(QUndoStack *stack, QUndoCommand *command);
void beginMacro(QUndoStack *stack, const QString &text);
void endMacro(QUndoStack *stack);
// Whether a step is being built on the stack: a macro begun and not yet ended.
bool isBuilding(const QUndoStack *stack);
// The stack's window is going: nothing follows its steps from now on, also those the window
// still pushes as it goes (pixels put down, a stroke ended), so that clearing the stack sets
// nothing off among what the window is tearing down. Its call is the window's destructor's first
// work.
void release(QUndoStack *stack);

// Where the user is, recorded by each step so that its Undo and Redo can take the user back: the
// first record of the step is made when the step opens (before any of its work), the last when it
// closes. A record pushed alone becomes a step of three records under its own text, unless it
// merges with the records after it (its id is not -1). A window whose steps move the user
// installs them.
class Places {
public:
  virtual ~Places() = default;
  // The step's first record, or null for a stack whose steps move nobody.
  virtual QUndoCommand *opening(const QUndoStack *stack) = 0;
  // The step's last record, made from its first once the step's work is done.
  virtual QUndoCommand *closing(QUndoCommand *opening) = 0;
  // A step pushed, undone or redone on a stack, once it is whole (a merging record too, for
  // which no place is recorded).
  virtual void moved(const QUndoStack *) {}
};
// Not owned; null for none.
void setPlaces(Places *places);
} // namespace History
