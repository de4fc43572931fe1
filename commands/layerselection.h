#pragma once

#include "commands/sketchselection.h"

#include "tsmartobject.h"

#include <QMetaObject>
#include <QPointer>

#include <set>
#include <vector>

class Layer;
class LayerGroup;

// Layers of one sketch, held by identity as a row selection of Qt's item views is: a layer stays
// selected under whatever index a step, Undo or Redo moves it to, and drops out once the sketch
// announces a change without it, so that an Undo that puts it back does not select it again.
// Indices count from the background layer, 0.
class LayerSelection : public SketchSelection {
public:
  LayerSelection();
  ~LayerSelection() override;

  bool isEmpty() const override { return getIndices().empty(); }
  // Keeps the sketch.
  void selectNone(bool notify) override;

  // Every operation acts on the layers selected, in the sketch they lie in, whichever panel is
  // current. Copy puts clones of them on the clipboard ("Copy Layers"); paste inserts copies
  // after the sketch's current layer ("Paste Layer") and selects them alone; delete removes them
  // ("Delete Layer").
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  // Where the selected layers stand in the sketch now.
  std::set<int> getIndices() const;
  bool isLayerSelected(int index) const { return getIndices().count(index) > 0; }
  // The layer at the index of the sketch put in or taken out; always announces a change. A null
  // sketch changes nothing; an index that names no layer only makes the sketch the selection's.
  void selectLayer(int index, Sketch *sketch, bool on);
  // Makes the selection current and holding exactly this layer of the sketch; nothing when it
  // already holds it.
  void selectOnly(Sketch *sketch, Layer *layer);
  // The selected layers, ascending, cloned when asked; null when the selection's sketch is not
  // in the storyboard. The caller owns the group.
  LayerGroup *selectedLayers(bool cloned) const;

  std::optional<Content> getContent() const override;
  void setContent(const Content &content) override;
  void dropGone() override;
  std::vector<int> getPlaces() const override;

private:
  void forgetGone();
  void watch(Sketch *sketch);

  std::vector<TSmartPointerT<Layer>> m_layers;
  // The sketch whose announcements let the selection forget the layers that left it.
  QPointer<Sketch> m_watched;
  QMetaObject::Connection m_watch;
};
