/*
 * Ties a selection to one counted sketch: getSketch() lets go of a sketch that has left the
 * storyboard, while liveSketch() merely answers null.
 */
#include "commands/sketchselection.h"

#include "model/modelservices.h"
#include "model/sketch.h"

void SketchSelection::forgetAll() {
  for (Selection *s : all())
    if (auto *sketchSelection = dynamic_cast<SketchSelection *>(s)) sketchSelection->forget();
}

void SketchSelection::forget() {
  // The sketch is still held while this runs, so an override can reach it through heldSketch().
  selectNone(false);
  m_sketch.reset();
}

Sketch *SketchSelection::getSketch() {
  if (m_sketch && !inStoryBoard(m_sketch.getPointer())) forget();
  return m_sketch.getPointer();
}

Sketch *SketchSelection::liveSketch() const {
  return inStoryBoard(m_sketch.getPointer()) ? m_sketch.getPointer() : nullptr;
}

void SketchSelection::setSketch(Sketch *sketch) {
  if (sketch == m_sketch.getPointer()) return;
  selectNone(false);
  m_sketch = sketch;
}

TSmartObject *SketchSelection::getOwner() const { return m_sketch.getPointer(); }

// Null, or an owner that is no Sketch, leaves no sketch held.
void SketchSelection::setOwner(TSmartObject *owner) { setSketch(dynamic_cast<Sketch *>(owner)); }
