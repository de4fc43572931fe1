#pragma once

#include "commands/indexselection.h"

#include "tsmartobject.h"

class Sketch;

// A selection of indices into one sketch (its layers or its vector objects). It holds a
// reference on the sketch, and lets go of it, with the indices, once the sketch is no longer
// part of the current storyboard (its panel deleted, another storyboard opened): an operation
// never reaches a sketch the user can no longer see.
class SketchSelection : public IndexSelection {
public:
  SketchSelection();
  ~SketchSelection() override;

  // Null until a sketch is given, and once it has left the current storyboard.
  Sketch *getSketch();
  void setSketch(Sketch *sketch);
  Sketch *getTargetSketch() override { return getSketch(); }

  // Every sketch selection lets go of its sketch and indices at once, without a word: the
  // storyboard is about to go.
  static void forgetAll();

protected:
  // A null sketch changes nothing; otherwise the sketch becomes the selection's and the index is
  // put in or taken out. The set is not cleared for another sketch: callers clear it first.
  void selectIn(int index, Sketch *sketch, bool on);

private:
  TSmartPointerT<Sketch> m_sketch;
};
