/*
 * Captures a layer's pixels, box and placements and puts them back. LayerForm::restore reshapes a
 * layer around the pixels it already has, while assign writes only the fields, for
 * LayerPixels::restore, which has just set a raster of that form. Rasters are cloned on the way in
 * and out, so later drawing does not change a stored one.
 */
#include "commands/layerpixels.h"

#include "model/layer.h"

LayerForm::LayerForm(const Layer *layer)
    : m_null(false), m_bbox(layer->getBBox()), m_enlarged(layer->isEnlarged()),
      m_croppedBox(layer->getCroppedBox()), m_start(layer->getPlacement(Layer::StartMatrix)),
      m_end(layer->getPlacement(Layer::EndMatrix)) {}

void LayerForm::restore(Layer *layer) const {
  if (m_null || !layer) return;
  if (layer->isEnlarged() != m_enlarged || layer->getBBox() != m_bbox) {
    // Goes through the whole canvas first, from which either form can be reached without moving
    // pixels.
    layer->enlargePixmap();
    // A layer that cannot take the whole canvas keeps the form it has.
    if (layer->isEnlarged()) {
      if (m_enlarged)
        layer->setBBox(m_bbox);
      else if (!layer->isBackground())
        layer->cropTo(m_bbox);
    }
  }
  if (layer->isEnlarged() == m_enlarged) layer->setCroppedBox(m_croppedBox);
  // Placements come last, because the cropping above moves their pivot.
  layer->setPlacement(m_start, Layer::StartMatrix);
  layer->setPlacement(m_end, Layer::EndMatrix);
}

void LayerForm::assign(Layer *layer) const {
  if (m_null || !layer) return;
  layer->setBBox(m_bbox);
  layer->setEnlarged(m_enlarged);
  layer->setCroppedBox(m_croppedBox);
  layer->setPlacement(m_start, Layer::StartMatrix);
  layer->setPlacement(m_end, Layer::EndMatrix);
}

LayerPixels::LayerPixels(Layer *layer) : m_form(layer) {
  if (const TRaster32P r = layer->getRaster(true)) m_raster = r->clone();
}

void LayerPixels::restore(Layer *layer) const {
  if (!m_raster) return;
  layer->setRaster(m_raster->clone());
  m_form.assign(layer);
}

void LayerPixels::install(Layer *layer, const TRaster32P &raster, bool cropped, bool crop) {
  if (!raster) return;
  if (cropped) {
    layer->setBBox(QRect(0, 0, raster->getLx(), raster->getLy()));
    layer->setEnlarged(true);
  }
  layer->setRaster(raster->clone());
  if (cropped && crop) layer->updatePixmapBBox();
}
