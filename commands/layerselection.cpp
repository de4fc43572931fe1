#include "commands/layerselection.h"

#include "app/panelhandle.h"
#include "app/tapp.h"
#include "commands/groupdata.h"
#include "commands/layercmd.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/panel.h"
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

LayerGroup *LayerSelection::selectedLayers(bool cloned) const {
  const Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  if (!panel || !panel->getSketch()) return nullptr;
  auto *group = new LayerGroup;
  for (int index : m_indices)
    if (Layer *layer = panel->getSketch()->getLayer(index))
      group->addLayer(cloned ? layer->clone() : layer);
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
  const std::unique_ptr<LayerGroup> group(selectedLayers(false));
  if (!group || group->getLayerCount() == 0) return;
  {
    Undo::MacroGuard macro(trCmd("Delete Layer"));
    for (int i = group->getLayerCount() - 1; i >= 0; --i) {
      const int index = sketch->getLayerIndex(group->getLayer(i));
      PanelCmd::deleteLayer(sketch->getPanel(), index);
      selectLayer(index, sketch, false);
    }
  }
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
}

void LayerSelection::selectOnly(Sketch *sketch, Layer *layer) {
  if (!sketch || !layer) return;
  const int index = sketch->getLayerIndex(layer);
  if (index < 0) return;
  // The same index of another sketch is another layer.
  if (getSketch() == sketch && isLayerSelected(index)) return;
  makeCurrent();
  selectNone(false);
  selectLayer(index, sketch, true);
}
