#pragma once

// Helpers shared by the tests that build storyboards: a fresh current storyboard on the
// application's handle, an undo stack, and scenes of given panel durations.

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "app/xsheetpagehandle.h"

#include <QList>
#include <QUndoStack>

#include <memory>

namespace fixture {

// Installs a new empty storyboard as the current one (the handle owns it), with the undo stack
// cleared and made current, and returns it.
inline Larkmere::StoryBoard *freshStoryBoard(QUndoStack *stack) {
  TApp *app = TApp::instance();
  stack->clear();
  app->getPanelHandle()->setPanel(nullptr);
  app->getXSheetPageHandle()->resetPage();
  app->setUndoStack(stack);
  auto *sb = new Larkmere::StoryBoard();
  app->getStoryBoardHandle()->setStoryBoard(sb);
  return sb;
}

// The same with a fresh undo stack. The previous stack is cleared before the old storyboard goes.
inline Larkmere::StoryBoard *freshStoryBoard(std::unique_ptr<QUndoStack> &stack) {
  if (stack) stack->clear();
  auto fresh = std::make_unique<QUndoStack>();
  Larkmere::StoryBoard *sb = freshStoryBoard(fresh.get());
  stack = std::move(fresh);
  return sb;
}

// Appends a scene whose panels last the given frames, and updates the storyboard.
inline Larkmere::Scene *addScene(Larkmere::StoryBoard *sb, const QList<int> &durations) {
  auto *scene = new Larkmere::Scene(true);
  for (int d : durations)
    (new Larkmere::Panel(scene, true))->setTime(d);
  sb->insertSceneEntry(sb->getSceneCount(), scene);
  sb->renumberScenes();
  sb->update();
  return scene;
}

} // namespace fixture
