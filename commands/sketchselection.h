#pragma once

#include "app/selection.h"

#include "tsmartobject.h"

class Sketch;

// What a selection of things in one sketch (its layers or its vector objects) builds on: it holds
// a reference on the sketch, and lets go of it, with what it selects, once the sketch is no
// longer part of the current storyboard (its panel deleted, another storyboard opened): an
// operation never reaches a sketch the user can no longer see. What it selects is let go of by
// selectNone(false), which keeps the sketch.
class SketchSelection : public Selection {
public:
  SketchSelection() = default;

  // Null until a sketch is given, and once it has left the current storyboard.
  Sketch *getSketch();
  Sketch *getTargetSketch() override { return getSketch(); }
  // Another sketch lets go of what was selected in the one before.
  void setSketch(Sketch *sketch);

  // Every sketch selection lets go of its sketch and of what it selects at once, without a word:
  // the storyboard is about to go.
  static void forgetAll();

protected:
  // The sketch given last, whether or not it is still in the storyboard.
  Sketch *heldSketch() const { return m_sketch.getPointer(); }
  // The sketch given last while it is in the storyboard, else null; forgets nothing.
  Sketch *liveSketch() const;

  TSmartObject *getOwner() const override;
  void setOwner(TSmartObject *owner) override;
  bool ownerInDocument() const override { return liveSketch() != nullptr; }

private:
  void forget();

  TSmartPointerT<Sketch> m_sketch;
};
