#include "commands/layerpixels.h"

#include "model/layer.h"

LayerPixels::LayerPixels(Layer *layer)
    : m_bbox(layer->getBBox()), m_enlarged(layer->isEnlarged()),
      m_start(layer->getPlacement(Layer::StartMatrix)),
      m_end(layer->getPlacement(Layer::EndMatrix)) {
  if (const TRaster32P r = layer->getRaster(true)) m_raster = r->clone();
}

void LayerPixels::restore(Layer *layer) const {
  if (!m_raster) return;
  layer->setRaster(m_raster->clone());
  layer->setBBox(m_bbox);
  layer->setEnlarged(m_enlarged);
  layer->setPlacement(m_start, Layer::StartMatrix);
  layer->setPlacement(m_end, Layer::EndMatrix);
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
