#pragma once

// The storyboards the benchmarks of the whole program build: scenes of panels made in code.

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include <QSize>

// A new current storyboard of `panels` panels in scenes of `sceneSize`, numbered and timed, on a
// canvas of the size (the default one when invalid); makePanel(scene, n) adds the storyboard's
// n-th panel to its scene.
template <class MakePanel>
Larkmere::StoryBoard *newStoryBoard(int panels, int sceneSize, const QSize &canvas,
                                    MakePanel makePanel) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  if (canvas.isValid()) handle->setCanvasSize(canvas);
  for (int made = 0; made < panels;) {
    auto *scene = new Larkmere::Scene(true);
    for (int p = 0; p < sceneSize && made < panels; ++p, ++made)
      makePanel(scene, made);
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
  return sb;
}
