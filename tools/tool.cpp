/*
 * Registers a tool with the application's tool handle and turns a layer into the current layer
 * selection.
 */
#include "tools/tool.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/layerselection.h"
#include "model/sketch.h"

void TTool::bind(int) {
  TApp::instance()->getToolHandle()->bind(QString::fromStdString(m_name), this);
}

void TTool::selectLayer(Sketch *sketch, Layer *layer) {
  if (!sketch || !layer) return;
  const int index = sketch->getLayerIndex(layer);
  // A negative index means the sketch does not hold the layer, so the selection stays as it was.
  if (index < 0) return;
  LayerSelection *selection = TApp::instance()->getLayerSelection();
  // The same index of another sketch is another layer.
  if (selection->getSketch() == sketch && selection->isLayerSelected(index)) return;
  selection->makeCurrent();
  selection->selectNone(false);
  selection->selectLayer(index, sketch, true);
}
