#pragma once

#include <QList>

class QAction;
class QString;
class QUndoCommand;
class QUndoStack;
class QWidget;
class Selection;

// Pushing on the application's current undo stack (through History). Without a stack the command
// still runs: it is redone once and dropped.
namespace Undo {
void push(QUndoCommand *command);
// On the given stack, which need not be current.
void push(QUndoCommand *command, QUndoStack *stack);
// The records as one step under the text; an empty list pushes nothing, not even an empty step.
void pushAll(const QString &text, const QList<QUndoCommand *> &records);

// Undo and redo as the user asks for them. A gesture still under way on a canvas (a stroke, a
// drag) is ended first, as its release would end it, so that its step is on the stack before the
// history moves: the history never changes under a gesture, whose records hold what was there
// at its press. Once the history has moved, the tools show what it brought back.
void undo(QUndoStack *stack);
void redo(QUndoStack *stack);
// Whether the window's Undo or Redo has something to act on: a step of its stack, or a gesture
// under way in the window, which they end (and Undo takes back), even on an empty stack.
bool canUndo(const QUndoStack *stack, const QWidget *window);
bool canRedo(const QUndoStack *stack, const QWidget *window);
// Makes a window's undo and redo actions go through undo() and redo(), in place of the stack's
// own slots (to which the actions a stack makes are connected), and keeps them enabled by
// canUndo() and canRedo() from now on.
void connectActions(QWidget *window, QUndoStack *stack, QAction *undoAction, QAction *redoAction);

// A selection's copy followed by its delete, as one step under the text; nothing for an empty
// selection.
void cut(Selection *selection, const QString &text);

// One undo step for everything pushed while it lives: opens a macro on the application's current
// stack and closes it when it goes out of scope, on every path out of the function. Nothing
// pushed, no step.
class MacroGuard {
public:
  explicit MacroGuard(const QString &text);
  ~MacroGuard();
  MacroGuard(const MacroGuard &) = delete;
  MacroGuard &operator=(const MacroGuard &) = delete;

private:
  // The stack it opened on, which stays the one it closes on.
  QUndoStack *m_stack;
};
} // namespace Undo
