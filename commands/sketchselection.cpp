#include "commands/sketchselection.h"

#include "model/modelservices.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <set>

namespace {
// Every sketch selection alive (GUI thread only).
std::set<SketchSelection *> &instances() {
  static std::set<SketchSelection *> all;
  return all;
}
} // namespace

SketchSelection::SketchSelection() { instances().insert(this); }

SketchSelection::~SketchSelection() { instances().erase(this); }

void SketchSelection::forgetAll() {
  for (SketchSelection *s : instances())
    s->forget();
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

void SketchSelection::setSketch(Sketch *sketch) { m_sketch = sketch; }
