#pragma once

#include "tsmartobject.h"

#include <QList>
#include <QObject>
#include <QTransform>

class Camera;
class Layer;
namespace Larkmere {
class Panel;
}

// The drawing of a panel or of an exposure-sheet page: a stack of layers with the background at
// index 0, and the panel's camera. The layer list and camera are all the storyboard needs so far.
class Sketch : public QObject, public TSmartObject {
  Q_OBJECT
public:
  // An exposure-sheet sketch, without a panel.
  Sketch();
  explicit Sketch(Larkmere::Panel *panel);
  ~Sketch() override;

  Larkmere::Panel *getPanel() const { return m_panel; }
  bool isXSheetSketch() const { return m_isXSheet; }

  // A copy for another panel: camera and layers cloned, current layer index 0.
  Sketch *clone(Larkmere::Panel *panel) const;

  // The first layer added becomes the background layer.
  void addLayer(Layer *layer);
  void insertLayer(int index, Layer *layer);
  void removeLayer(int index);
  void removeLayer(Layer *layer);
  void moveLayer(int from, int to);
  Layer *getLayer(int index) const;
  int getLayerCount() const { return m_layers.size(); }
  int getLayerIndex(Layer *layer) const { return m_layers.indexOf(layer); }

  int getCurrentLayerIndex() const { return m_currentLayerIndex; }
  Layer *getCurrentLayer() const { return getLayer(m_currentLayerIndex); }
  void setCurrentLayerIndex(int index);

  // Layers with index 1 and up that move during the panel.
  int getAnimationCount() const;

  Camera *getCamera() const { return m_camera; }
  // A camera whose hold times exceed the panel loses its timing.
  void setCamera(Camera *camera);

  const QTransform &getMainMatrix() const { return m_mainMatrix; }
  void setMainMatrix(const QTransform &m) { m_mainMatrix = m; }

  void notifySketchModified() { emit sketchModified(); }

signals:
  void sketchModified();
  void layerChanged();

private:
  QList<Layer *> m_layers;    // one reference each
  Camera *m_camera = nullptr; // one reference
  QTransform m_mainMatrix;
  Larkmere::Panel *m_panel = nullptr; // not owned
  int m_currentLayerIndex = 0;
  bool m_isXSheet = true;
};
