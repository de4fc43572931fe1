#pragma once

// The storyboard the exposure-sheet tests draw: scene 1 of 250 frames (panels of 12, 100 and
// 138 frames: a camera move with offsets on the first, a fade-out ending the last) and scene 2 of
// exactly 100 frames, with production texts and dialogue on the first page.

#include "storyboardfixture.h"

#include "model/camera.h"
#include "model/dialogue.h"
#include "model/sketch.h"
#include "model/transition.h"
#include "model/xsheetpage.h"

namespace fixture {

inline Larkmere::StoryBoard *sheetStoryBoard(std::unique_ptr<QUndoStack> &stack) {
  Larkmere::StoryBoard *sb = freshStoryBoard(stack);
  sb->setProduction("Moonlit");
  sb->setTitle("Harbour");
  sb->setEpisode("Seventh");
  sb->setEpisodeCode("E07");
  for (int i = 0; i < 3; ++i)
    sb->addDialogue(new Dialogue());
  sb->getDialogue(0)->addPhoneme(5, "AH");   // row 4 of page 1
  sb->getDialogue(0)->addComment(8, "sigh"); // row 7, comment only
  Larkmere::Scene *a = addScene(sb, {12, 100, 138});
  Camera *camera = a->getPanel(0)->getSketch()->getCamera();
  camera->hasEnd = true;
  camera->startOffset = 2;
  camera->endOffset = 2;
  camera->startLabel = "K1";
  camera->endLabel = "K2";
  auto *fade = new FadeOutTransition(a->getPanel(2), Qt::black);
  fade->setDuration(6);
  a->getPanel(2)->setEndTransition(fade);
  addScene(sb, {100});
  sb->updateXSheetPages(100);
  return sb;
}

} // namespace fixture
