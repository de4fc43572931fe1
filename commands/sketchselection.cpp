#include "commands/sketchselection.h"

#include "model/modelservices.h"
#include "model/sketch.h"
#include "model/storyboard.h"

void SketchSelection::forgetAll() {
  for (Selection *s : allAlive())
    if (auto *sketchSelection = dynamic_cast<SketchSelection *>(s)) sketchSelection->forget();
}

void SketchSelection::forget() {
  selectNone(false);
  m_sketch.reset();
}

Sketch *SketchSelection::getSketch() {
  if (m_sketch) {
    const Larkmere::StoryBoard *sb = currentStoryBoard();
    if (!sb || !sb->containsSketch(m_sketch.getPointer())) forget();
  }
  return m_sketch.getPointer();
}

Sketch *SketchSelection::liveSketch() const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && m_sketch && sb->containsSketch(m_sketch.getPointer()) ? m_sketch.getPointer()
                                                                     : nullptr;
}

void SketchSelection::setSketch(Sketch *sketch) { m_sketch = sketch; }
