#include "app/history.h"

#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVariant>

#include <map>
#include <utility>

namespace History {
namespace {
Places *s_places = nullptr;

// The macros of a stack begun and not yet ended: the outer ones opened on the stack, the inner
// ones still waiting for a first record.
struct Macros {
  int opened = 0;
  QList<QString> waiting;
  // The outermost macro's first record, owned here until the macro opens.
  QUndoCommand *opening = nullptr;
  // Once pushed, the stack's.
  QUndoCommand *pushedOpening = nullptr;
};
std::map<const QUndoStack *, Macros> s_macros;
// The watch and the release mark live on the stack itself and go with it, so that another stack
// made at its address starts afresh: a list of stacks kept here would need to hear of each going,
// and the windows disconnect their stack from everything as they go.
// The name of the child of a watched stack: the context of the connection that tells its moves.
constexpr char kWatcher[] = "historyWatcher";
// Marks a stack whose window is going: what is pushed on it from then on reaches no watcher.
constexpr char kReleased[] = "historyReleased";

QObject *watcherOf(const QUndoStack *stack) {
  return stack->findChild<QObject *>(QLatin1String(kWatcher), Qt::FindDirectChildrenOnly);
}

void moved(const QUndoStack *stack) {
  if (s_places) s_places->moved(stack);
}

// Every Undo and Redo of the stack from its first step on: the stack emits its index once the
// whole step is done, never inside a macro. A push at the undo limit leaves the index as it
// was: such a push tells of itself.
void watch(QUndoStack *stack) {
  if (stack->property(kReleased).toBool() || watcherOf(stack)) return;
  auto *watcher = new QObject(stack);
  watcher->setObjectName(QLatin1String(kWatcher));
  QObject::connect(stack, &QUndoStack::indexChanged, watcher, [stack] { moved(stack); });
}

void openWaiting(QUndoStack *stack) {
  const auto it = s_macros.find(stack);
  if (it == s_macros.end()) return;
  Macros &m = it->second;
  const QList<QString> waiting = std::exchange(m.waiting, {});
  for (const QString &text : waiting) {
    stack->beginMacro(text);
    if (m.opened++ == 0 && m.opening) {
      m.pushedOpening = std::exchange(m.opening, nullptr);
      stack->push(m.pushedOpening);
    }
  }
}

// A macro waiting for its first record; the outermost one takes the step's first record.
void wait(QUndoStack *stack, const QString &text, QUndoCommand *opening) {
  Macros &m = s_macros[stack];
  if (m.opened == 0 && m.waiting.isEmpty()) m.opening = opening;
  m.waiting.append(text);
}
} // namespace

void push(QUndoStack *stack, QUndoCommand *command) {
  if (!stack) {
    command->redo();
    delete command;
    return;
  }
  watch(stack);
  const bool alone = !isBuilding(stack);
  // A record alone is a step of its own, which records the places as any other, unless it merges
  // with the records that follow (typing), which a macro would stop.
  if (alone && s_places && command->id() == -1)
    if (QUndoCommand *opening = s_places->opening(stack)) {
      wait(stack, command->text(), opening);
      push(stack, command);
      endMacro(stack);
      return;
    }
  openWaiting(stack);
  const int index = stack->index();
  stack->push(command);
  if (alone && stack->index() == index) moved(stack);
}

void beginMacro(QUndoStack *stack, const QString &text) {
  if (!stack) return;
  const Macros *m = isBuilding(stack) ? &s_macros[stack] : nullptr;
  // Where the user is before any of the step's work.
  const bool outermost = !m || (m->opened == 0 && m->waiting.isEmpty());
  wait(stack, text, outermost && s_places ? s_places->opening(stack) : nullptr);
}

void endMacro(QUndoStack *stack) {
  const auto it = stack ? s_macros.find(stack) : s_macros.end();
  if (it == s_macros.end()) return;
  Macros &m = it->second;
  const int index = stack->index();
  if (!m.waiting.isEmpty()) {
    // Nothing was pushed in it: no step.
    m.waiting.removeLast();
  } else if (m.opened > 0) {
    if (m.opened == 1 && m.pushedOpening && s_places)
      if (QUndoCommand *closing = s_places->closing(std::exchange(m.pushedOpening, nullptr)))
        push(stack, closing);
    stack->endMacro();
    --m.opened;
  }
  if (m.opened == 0 && m.waiting.isEmpty()) {
    const bool pushed = !m.opening;
    delete m.opening;
    s_macros.erase(it);
    if (pushed && stack->index() == index) moved(stack);
  }
}

bool isBuilding(const QUndoStack *stack) { return stack && s_macros.count(stack) > 0; }

void release(QUndoStack *stack) {
  delete watcherOf(stack);
  stack->setProperty(kReleased, true);
  if (const auto m = s_macros.find(stack); m != s_macros.end()) {
    delete m->second.opening;
    s_macros.erase(m);
  }
}

void setPlaces(Places *places) { s_places = places; }

} // namespace History
