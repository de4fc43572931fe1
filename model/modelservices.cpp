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

CurrentStoryBoardScope::~CurrentStoryBoardScope() { standingIn = m_previous; }

Larkmere::StoryBoard *CurrentStoryBoardScope::storyBoard() { return standingIn; }

ModelServices *ModelServices::instance() { return installed ? installed : &builtIn; }

void ModelServices::install(ModelServices *services) { installed = services; }

QSize currentCanvasSize() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getCanvasSize() : QSize(-1, -1);
}
