#pragma once

#include "commands/sketchselection.h"

#include <set>

// The selection of an object tool: indices into one sketch's vector objects. selectNone keeps
// the sketch, so a later paste goes where the user last worked.
class VectorObjectSelection : public SketchSelection {
public:
  VectorObjectSelection() = default;

  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone(bool notify) override;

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

  bool isObjectSelected(int index) const { return m_indices.count(index) > 0; }
  int getFirstIndex() const { return m_indices.empty() ? -1 : *m_indices.begin(); }
  // A null sketch changes nothing; callers clear the set before switching sketches. Always
  // announces a change, even when the set stays the same.
  void selectObject(int index, Sketch *sketch, bool on);

private:
  std::set<int> m_indices;
};
