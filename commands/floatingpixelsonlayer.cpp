#include "commands/floatingpixelsonlayer.h"

#include "commands/pixmapselection.h"

#include <QList>

namespace {
// The pixels lying on layers now: each window's selection may float pixels on a layer of its own.
QList<FloatingPixelsOnLayer *> s_shown;

bool isShownOn(const Layer *layer) {
  for (const FloatingPixelsOnLayer *shown : s_shown)
    if (shown->layer() == layer) return true;
  return false;
}

bool samePicture(const Layer::PictureState &a, const Layer::PictureState &b) {
  return a.path == b.path && a.savedImagePath == b.savedImagePath &&
         a.targetImagePath == b.targetImagePath && a.status == b.status &&
         a.unreadable == b.unreadable;
}
} // namespace

FloatingPixelsOnLayer::FloatingPixelsOnLayer(PixmapSelection *selection) {
  Layer *layer = selection ? selection->getCurrentLayer() : nullptr;
  // Nothing floats, or the pixels lie on their layer already for a write around this one.
  if (!layer || !selection->isFloating() || isShownOn(layer)) return;
  m_kept = keep(layer);
  if (!m_kept.raster) return;
  // Drawn on a copy: the layer's own raster comes back untouched.
  layer->setRaster(m_kept.raster->clone());
  // Whatever it was, its pixels are no file's now: every writer takes them.
  layer->setStatus(Layer::Modified);
  PixelOps::drawOnLayer(selection->getFloatingPixmap(),
                        PixelOps::rectPath(selection->boundingRect()),
                        selection->getCurrentSketch(), layer, selection->getTranformation());
  m_due = layer->getPictureState();
  m_layer = layer;
  s_shown.append(this);
}

FloatingPixelsOnLayer::~FloatingPixelsOnLayer() { putBack(); }

void FloatingPixelsOnLayer::liftOff(const Layer *layer) {
  if (!layer) return;
  for (FloatingPixelsOnLayer *shown : QList<FloatingPixelsOnLayer *>(s_shown))
    if (shown->layer() == layer) shown->putBack();
}

FloatingPixelsOnLayer::Kept FloatingPixelsOnLayer::keep(Layer *layer) {
  Kept kept;
  // Read without marking it the file's: the status is kept as it is.
  kept.raster = layer->getRaster(false);
  kept.form = LayerForm(layer);
  kept.picture = layer->getPictureState();
  kept.missing = layer->isPictureMissing();
  return kept;
}

void FloatingPixelsOnLayer::putBack() {
  Layer *layer = m_layer.getPointer();
  if (!layer) return;
  s_shown.removeAll(this);
  const bool stored = !samePicture(layer->getPictureState(), m_due);
  layer->setRaster(m_kept.raster);
  m_kept.form.assign(layer);
  if (stored) {
    // Where the writer put the picture stays; without the floating pixels the layer is not it.
    layer->setStatus(Layer::Modified);
  } else {
    layer->setPictureState(m_kept.picture);
    if (m_kept.missing) layer->markPictureMissing();
  }
  m_layer.reset();
}
