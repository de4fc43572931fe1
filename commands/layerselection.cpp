#include "commands/layerselection.h"

#include "commands/groupdata.h"
#include "commands/layercmd.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/sketch.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <memory>

namespace {
QString trCmd(const char *text) { return QCoreApplication::translate("LayerSelection", text); }

// Inserts a pasted layer into a sketch; undo takes that very layer out again.
class UndoPasteLayer : public QUndoCommand {
public:
  UndoPasteLayer(Layer *layer, int index, Sketch *sketch)
      : QUndoCommand(trCmd("Paste Layer")), m_layer(layer), m_index(index), m_sketch(sketch) {}

  void redo() override {
    // Layer pictures stay trimmed to their content: widen before, trim again after.
    const bool trimmed = !m_layer->isBackground();
    if (trimmed) m_layer->enlargePixmap();
    m_sketch->insertLayer(m_index, m_layer.getPointer());
    if (trimmed) m_layer->updatePixmapBBox();
    m_sketch->notifySketchModified();
  }
  void undo() override {
    m_sketch->removeLayer(m_layer.getPointer());
    m_sketch->notifySketchModified();
  }

private:
  TSmartPointerT<Layer> m_layer;
  int m_index;
  TSmartPointerT<Sketch> m_sketch;
};
} // namespace

LayerSelection::LayerSelection() = default;

LayerSelection::~LayerSelection() = default;

std::vector<std::optional<int>> LayerSelection::locate(const Things &layers) const {
  return byWalkUpTo(layers, heldSketch()->getLayerCount());
}

Layer *LayerSelection::thingAt(const int &index) const {
  const Sketch *sketch = heldSketch();
  return sketch ? sketch->getLayer(index) : nullptr;
}

void LayerSelection::selectLayers(Sketch *sketch, const std::vector<int> &indices) {
  if (!sketch) return;
  setSketch(sketch);
  selectNone(false);
  selectAt(indices, true);
}

LayerGroup *LayerSelection::selectedLayers(bool cloned) const {
  if (!liveSketch()) return nullptr;
  auto *group = new LayerGroup;
  for (const TSmartPointerT<Layer> &layer : getThings())
    group->addLayer(cloned ? layer->clone() : layer.getPointer());
  return group;
}

void LayerSelection::doCopy() {
  if (isEmpty()) return;
  LayerGroup *group = selectedLayers(true);
  if (!group) return;
  // Copying changes nothing in the document: it leaves no undo step and no modified mark.
  Clipboard::instance()->setData(new LayerGroupData(group), "Copy Layers", false);
}

void LayerSelection::doCut() { Undo::cut(this, trCmd("Cut Layer")); }

void LayerSelection::doDelete() {
  Sketch *sketch = getSketch();
  if (isEmpty() || !sketch) return;
  // The background layer stays: with nothing else selected, Delete leaves no step that changes
  // nothing.
  std::vector<int> indices;
  for (int index : getIndices())
    if (index > 0) indices.push_back(index);
  if (indices.empty()) return;
  // Nothing is selected once they are gone: inside the step, so that its Undo gives them back
  // selected.
  Undo::MacroGuard macro(trCmd("Delete Layer"));
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    PanelCmd::deleteLayer(sketch->getPanel(), *it);
  selectNone(true);
}

void LayerSelection::doPaste() {
  const auto *data = clipboardDataOf<LayerGroupData>();
  Sketch *sketch = getSketch();
  if (!data || !sketch) return;
  const std::unique_ptr<LayerGroup> group(data->getGroup());
  if (group->getLayerCount() == 0) return;
  // The pasted layers follow the current layer in their copied order.
  Undo::MacroGuard macro(trCmd("Paste Layer"));
  int index = sketch->getCurrentLayerIndex();
  for (int i = 0; i < group->getLayerCount(); ++i)
    Undo::push(new UndoPasteLayer(group->getLayer(i), ++index, sketch));
  // What was pasted is what the user goes on with: inside the step, so that its Undo gives back
  // what was selected before and its Redo the pasted layers.
  std::vector<Layer *> pasted;
  for (int i = 0; i < group->getLayerCount(); ++i)
    pasted.push_back(group->getLayer(i));
  selectNone(false);
  select(pasted, true);
}

void LayerSelection::selectOnly(Sketch *sketch, Layer *layer) {
  if (!sketch || !layer) return;
  const int index = sketch->getLayerIndex(layer);
  if (index < 0) return;
  // The same index of another sketch is another layer.
  if (getSketch() == sketch && isLayerSelected(index)) return;
  makeCurrent();
  selectLayers(sketch, {index});
}
