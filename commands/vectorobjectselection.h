#pragma once

#include "app/thingselection.h"
#include "commands/sketchselection.h"
#include "model/vectorobject.h"

#include <optional>
#include <vector>

// The selection of an object tool: objects of one sketch. It holds the objects themselves, so
// an object stays selected whatever goes in or out before it, and one that leaves the sketch drops
// out; the indices it takes and reports are where its objects stand now. selectNone keeps the
// sketch, so a later paste goes where the user last worked.
class VectorObjectSelection : public ThingSelection<VectorObject, int, SketchSelection> {
public:
  VectorObjectSelection();
  ~VectorObjectSelection() override;

  // Every operation acts on the lowest selected index. Copy puts a copy of that object on the
  // clipboard; paste adds a copy of the clipboard's object to the sketch, moved by (10, 10)
  // until it covers no other object (a camera replaces the sketch's camera); a kind the sketch
  // does not keep (Sketch::takesObjectType) is not pasted. Delete removes the object, or a
  // camera's selected box; cut copies and deletes anything but the camera and a page's first
  // thumbnail.
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;
  // Whether the first selected object is one that cut leaves alone (a camera, a page's first
  // thumbnail); false when there is none.
  bool isCutRefused();

  // The object standing at the index of the sketch put in or taken out; another sketch lets go
  // of what was selected in the one before. A null sketch changes nothing. Always announces a
  // change, even when the set stays the same.
  void selectObject(int index, Sketch *sketch, bool on);

protected:
  std::vector<std::optional<int>> locate(const Things &objects) const override;
  VectorObject *thingAt(const int &index) const override;
};
