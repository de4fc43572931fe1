/*
 * Resolves the current services and storyboard from a process-wide pointer with a built-in
 * fallback and a per-thread override. The membership tests and the canvas size go through
 * currentStoryBoard(), which asks this thread's scope before the services, so the same call can
 * answer differently on two threads.
 */
#include "model/modelservices.h"

#include "model/storyboard.h"

namespace {
ModelServices builtIn;
ModelServices *installed = nullptr;
thread_local Larkmere::StoryBoard *standingIn = nullptr;
} // namespace

CurrentStoryBoardScope::CurrentStoryBoardScope(Larkmere::StoryBoard *storyBoard)
    : m_previous(standingIn) {
  standingIn = storyBoard;
}

// Putting back the previous value lets scopes nest, provided they end in reverse order on the
// thread that opened them.
CurrentStoryBoardScope::~CurrentStoryBoardScope() { standingIn = m_previous; }

Larkmere::StoryBoard *CurrentStoryBoardScope::storyBoard() { return standingIn; }

ModelServices *ModelServices::instance() { return installed ? installed : &builtIn; }

void ModelServices::install(ModelServices *services) { installed = services; }

namespace {
// With no current storyboard the test is false and contains is not called.
template <class Contains> bool inCurrent(Contains contains) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && contains(*sb);
}
} // namespace

bool inStoryBoard(const Larkmere::Panel *panel) {
  return inCurrent([panel](const Larkmere::StoryBoard &sb) { return sb.containsPanel(panel); });
}

bool inStoryBoard(const Sketch *sketch) {
  return inCurrent([sketch](const Larkmere::StoryBoard &sb) { return sb.containsSketch(sketch); });
}

bool inStoryBoard(const XSheetPage *page) {
  return inCurrent([page](const Larkmere::StoryBoard &sb) { return sb.containsXSheetPage(page); });
}

bool inStoryBoard(const Transition *transition) {
  return inCurrent(
      [transition](const Larkmere::StoryBoard &sb) { return sb.containsTransition(transition); });
}

QSize currentCanvasSize() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getCanvasSize() : QSize(-1, -1);
}
