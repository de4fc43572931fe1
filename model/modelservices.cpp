#include "model/modelservices.h"

#include "model/storyboard.h"

namespace {
ModelServices builtIn;
ModelServices *installed = nullptr;
} // namespace

ModelServices *ModelServices::instance() { return installed ? installed : &builtIn; }

void ModelServices::install(ModelServices *services) { installed = services; }

QSize currentCanvasSize() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getCanvasSize() : QSize(-1, -1);
}
