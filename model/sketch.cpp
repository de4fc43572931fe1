#include "model/sketch.h"

#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"

Sketch::Sketch() = default;

Sketch::Sketch(Larkmere::Panel *panel) : m_panel(panel), m_isXSheet(false) {}

Sketch::~Sketch() {
  for (Layer *l : std::as_const(m_layers))
    l->release();
  m_layers.clear();
  if (m_camera) m_camera->release();
  m_camera = nullptr;
}

Sketch *Sketch::clone(Larkmere::Panel *panel) const {
  auto *s = new Sketch(panel);
  if (m_camera) s->setCamera(m_camera->clone());
  s->m_mainMatrix = m_mainMatrix;
  for (Layer *l : m_layers)
    s->addLayer(l->clone());
  return s;
}

void Sketch::addLayer(Layer *layer) {
  if (!layer) return;
  if (m_layers.isEmpty()) layer->setBackground(true);
  layer->addRef();
  m_layers.append(layer);
}

void Sketch::insertLayer(int index, Layer *layer) {
  if (!layer || index < 0 || index > m_layers.size()) return;
  layer->addRef();
  m_layers.insert(index, layer);
}

void Sketch::removeLayer(int index) {
  if (index < 0 || index >= m_layers.size()) return;
  Layer *l = m_layers.takeAt(index);
  l->release();
}

void Sketch::removeLayer(Layer *layer) { removeLayer(m_layers.indexOf(layer)); }

void Sketch::moveLayer(int from, int to) {
  if (from < 0 || from >= m_layers.size() || to < 0 || to >= m_layers.size()) return;
  m_layers.move(from, to);
}

Layer *Sketch::getLayer(int index) const {
  return index >= 0 && index < m_layers.size() ? m_layers[index] : nullptr;
}

void Sketch::setCurrentLayerIndex(int index) {
  m_currentLayerIndex = index;
  emit layerChanged();
}

int Sketch::getAnimationCount() const {
  int count = 0;
  for (int i = 1; i < m_layers.size(); ++i)
    if (m_layers[i]->hasAnimation()) ++count;
  return count;
}

void Sketch::setCamera(Camera *camera) {
  if (camera == m_camera) return;
  if (camera && m_panel && m_panel->getTime() - camera->startOffset - camera->endOffset < 0) {
    camera->startOffset = camera->endOffset = camera->easeIn = camera->easeOut = 0;
  }
  if (camera) camera->addRef();
  if (m_camera) m_camera->release();
  m_camera = camera;
}
