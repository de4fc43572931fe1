#pragma once

#include "model/layer.h"
#include "model/vectorobject.h"

#include "tsmartobject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <vector>

class Arrow;
class Camera;
class DissolveTransition;
class Text;
class Transition;
class VectorObject;
class WipeTransition;
class XSheetThumb;
namespace Larkmere {
class Panel;
}

// The drawing of a panel or of an exposure-sheet page: a stack of raster layers with the
// background at index 0, and vector objects drawn over them (the panel's camera, if it has one,
// first). Besides keeping both lists it frames the panel's camera at any frame, gives the factors
// of dissolves and wipes, and composes layers and objects into the pictures every view and
// exporter draws.
//
// Frame arguments are local to the panel (0 .. duration - 1). Out-of-range indices do nothing or
// give a neutral value.
class Sketch : public QObject, public TSmartObject {
  Q_OBJECT
public:
  // An exposure-sheet sketch, without a panel.
  Sketch();
  explicit Sketch(Larkmere::Panel *panel);
  ~Sketch() override;

  Larkmere::Panel *getPanel() const { return m_panel; }
  bool isXSheetSketch() const { return m_isXSheet; }

  // A copy for another panel: camera, arrows, text boxes and layers cloned (thumbnails are not),
  // main matrix kept, current layer index 0.
  Sketch *clone(Larkmere::Panel *panel) const;

  // --- Layers

  // The first layer a sketch receives becomes its background layer, at the default placements.
  void addLayer(Layer *layer);
  // Index in 0 .. count. A moving layer whose hold times exceed the panel loses its timing.
  void insertLayer(int index, Layer *layer);
  void removeLayer(int index);
  void removeLayer(Layer *layer);
  void moveLayer(int from, int to);
  Layer *getLayer(int index) const;
  int getLayerCount() const { return int(m_layers.size()); }
  int getLayerIndex(Layer *layer) const { return int(m_layers.indexOf(layer)); }

  int getCurrentLayerIndex() const { return m_currentLayerIndex; }
  Layer *getCurrentLayer() const { return getLayer(m_currentLayerIndex); }
  // Any index is stored; announced also when unchanged.
  void setCurrentLayerIndex(int index);
  QTransform getCurrentLayerMatrix() const { return getLayerCurrentMatrix(m_currentLayerIndex); }
  QTransform getLayerCurrentMatrix(int index) const;

  // The layer's pixels shared, or copied; null out of range.
  QImage getImage(int index) const;
  QImage getCurrentImage() const { return getImage(m_currentLayerIndex); }
  QImage getImageCopy(int index) const;
  QImage getCurrentImageCopy() const { return getImageCopy(m_currentLayerIndex); }

  // Layers whose picture could not be read keep their status (and their file).
  void setLayersStatus(Layer::Status status);
  void clear();
  // The current layer covers the whole canvas before the raster tools paint on it.
  void startDrawing();
  // Announces a change of the drawing, and counts it.
  void notifySketchModified();
  // Announces that the view the sketch's pictures are drawn through (the main matrix) changed,
  // the drawing not: counted, but no edit. The canvas calls it once a gesture's view changes end.
  void notifyViewChanged();
  // The framing every sketch's pictures are drawn through changed: the current storyboard's
  // camera size, fit, default camera size or canvas size. Every sketch, wherever it is kept (an
  // undo record too), has a new version from now on; the ones given announce it.
  static void notifyFramingChanged(const std::vector<Sketch *> &shown);
  // Which state of what the sketch's pictures are drawn from it is: the drawing, its view and the
  // framing. A new number at each announced change, never one another sketch had, so a picture
  // made at a version shows the sketch as it is while the version stays (also when a sketch is
  // made at a gone one's address). GUI thread.
  quint64 getVersion() const;

  // The drawing layer of an exposure-sheet page, blank or read from a file.
  void createXSheetLayer(const QSize &size);
  void createXSheetLayer(const QString &path);

  // --- Animated layers (index 1 and up; the background never moves)

  int getAnimationCount() const;
  // The n-th animated layer counting from 1; null when there is none.
  Layer *getAnimatedLayer(int n) const;
  // 1 + the animated layers below this one (background excluded).
  int getAnimationNumber(Layer *layer) const;

  // --- Vector objects

  void addArrow(Arrow *arrow);
  void addText(Text *text);
  void addXSheetThumb(XSheetThumb *thumb);
  Arrow *addArrow(const QPointF &start, const QPointF &end);
  Text *addText(const QPointF &pos);
  // Index in 0 .. count.
  void insertObject(int index, VectorObject *object);
  void insertText(int index, Text *text);
  void insertArrow(int index, Arrow *arrow);
  void removeObject(int index);
  void removeObject(VectorObject *object);
  // Only when the object there is of that kind.
  void removeArrow(int index);
  void removeText(int index);
  void removeArrow(Arrow *arrow);
  void removeText(Text *text);
  int getVectorObjectCount() const { return int(m_objects.size()); }
  VectorObject *getVectorObject(int index) const;
  int getVectorObjectIndex(VectorObject *object) const { return int(m_objects.indexOf(object)); }
  int getArrowIndex(Arrow *arrow) const;
  // Whether some object has the same bounding rectangle as this one.
  bool overlapWithAnotherObject(VectorObject *object) const;

  // Whether objects of this kind (VectorObject::Type) belong in this sketch: those its document
  // keeps. A panel's sketch keeps its camera, arrows and text boxes, a page's its thumbnails and
  // text boxes, a sketch note none. An object of another kind would show until the next save.
  bool takesObjectType(int type) const;

  // Null for a page and for a panel of an older document, which has none: object 0 is then the
  // first arrow or text box.
  Camera *getCamera() const { return m_camera; }
  // Whether the object at the index is the camera.
  bool isCamera(int index) const;
  // Replaces the camera (first of the objects). A camera whose hold times exceed the panel loses
  // its timing.
  void setCamera(Camera *camera);
  // Puts back a camera the sketch had before (an undo), with all its values: its timing stays,
  // however the panel's length has changed since.
  void restoreCamera(Camera *camera);

  // The canvas view (pan, zoom, rotation) of this sketch. Setting it announces nothing: its
  // changes come in steps, announced once they end (notifyViewChanged, notifySketchModified).
  const QTransform &getMainMatrix() const { return m_mainMatrix; }
  void setMainMatrix(const QTransform &m) { m_mainMatrix = m; }

  // --- Camera framing and transitions

  // The camera frame in canvas pixels; a panel's sketch without a camera has the default
  // camera's, a page's sketch none (null).
  QRectF getCameraRect(int frame) const;
  // Degrees.
  double getCameraAngle(int frame) const;
  // Maps canvas pixels into an output picture of the size: turned by minus the camera angle about
  // the frame's centre and scaled so that the frame fills the picture.
  QTransform getCameraMatrix(int frame, const QSize &size) const;
  // (width ratio, height ratio) of the picture to the camera frame.
  QPair<double, double> getCameraScale(int frame, const QSize &size) const;
  // The other panel's framing at the boundary of the dissolve or wipe.
  QTransform getDissolveCameraMatrix(int frame, const QSize &size, DissolveTransition *t) const;
  // The opacity of the other panel's picture over this one's.
  double getDissolveOpacity(int frame, DissolveTransition *t) const;
  double getWipeFactor(int frame, WipeTransition *t) const;
  // Where the other panel's picture is drawn; empty without a transition.
  QRect getWipeClipRect(int frame, WipeTransition *t, const QSize &size) const;

  // --- Composed pictures (premultiplied ARGB32)

  // The area of the canvas: layers only, no objects, no main matrix.
  QImage getOverallImage(const QRect &rect) const;
  // The first `count` layers at their current placements, composed as getOverallImage composes
  // them: layer 0 itself when it is the only one taken, else a copy with the others over it.
  QImage getLowerLayersImage(int count) const;
  // The current placements. With neither view nor objects the bare layers (layer 0 itself when
  // it is alone); otherwise a picture scaled by `scale` on the opaque background colour, through
  // the main matrix when view is set, with the objects when asked.
  QImage getOverallImage(bool view, bool objects, const QColor &background, double scale,
                         bool smooth) const;
  // The same picture drawn into `out`, which is reused when it has the picture's size and
  // format and nothing else shares it: a caller drawing many pictures spares allocating each.
  void drawOverallImage(QImage &out, bool view, bool objects, const QColor &background,
                        double scale, bool smooth) const;
  // What a small picture of the sketch is drawn from: the layers themselves, their placements
  // and the objects. Taken on the sketch's thread with copies of the objects, it lets another
  // thread draw the picture while the sketch goes on changing; the layers' pixels are read there,
  // from the image cache or the file.
  struct Snapshot {
    struct Entry {
      TSmartPointerT<Layer> layer;
      QTransform matrix;
      QPoint corner;
      bool hidden = false;
    };
    std::vector<Entry> layers;
    QTransform mainMatrix;
    std::vector<TSmartPointerT<VectorObject>> objects;
    quint64 version = 0; // the sketch's when taken
    // False when an object has no copy that another thread may draw (a text box holds a
    // document): such a picture is drawn on the sketch's thread.
    bool portable = true;
  };
  Snapshot takeSnapshot() const;
  // What getOverallImage(false, objects, Qt::white, ...) composes, from a snapshot: on any thread
  // for a portable one, the layers' pixels read without marking them loaded.
  static QImage getOverallImage(const Snapshot &snapshot, bool objects);
  // The picture of getOverallImage(true, true, background, ...) fitted into `box` with layer 0's
  // proportions, drawn straight at that size into `out`, which is reused as drawOverallImage
  // reuses it: every layer is resampled once, smoothly, and no picture at full size is made,
  // which counts for small pictures of many sketches. Null for a sketch without layers.
  // MergedStretched draws the shown layers (a hidden layer 0 as the canvas shows it, white) with
  // no objects and no main matrix, stretched to fill `box`: the timeline's panel thumbnails.
  enum class SmallImageStyle { Overall, MergedStretched };
  static void drawSmallImage(const Snapshot &snapshot, QImage &out, const QSize &box,
                             const QColor &background,
                             SmallImageStyle style = SmallImageStyle::Overall);
  // Draws copies of the camera and arrows as well: a camera keeps the view it was last drawn in,
  // which must stay the canvas's.
  void drawSmallImage(QImage &out, const QSize &box, const QColor &background) const {
    drawSmallImage(takeSnapshot(), out, box, background);
  }
  // The layers placed at a frame, tinted by a fade; layer 0 itself when it is alone and no
  // transition is given.
  QImage getOverallImage(int frame, bool view, bool objects, Transition *t) const;
  // Every visible layer over a copy of layer 0, hidden or not.
  QImage getMergedImage() const;
  // Layer 0 over white, with the objects when asked.
  QImage getBGImage(bool objects) const;
  // The other panel's picture at the boundary of the dissolve or wipe; null without one.
  QImage getDissolveImage(DissolveTransition *t, bool view, bool objects) const;

signals:
  // A new version: every picture made before shows the sketch as it was. Comes with each change
  // of the drawing (before sketchModified), of its view and of the framing.
  void versionChanged();
  // The drawing changed: an edit.
  void sketchModified();
  void layerChanged();

private:
  int getDuration() const;
  // The ease fraction of the camera's move at a frame of a motion ending at `last`.
  double cameraEase(int frame, int last) const;
  void drawObjects(QPainter &painter) const;
  void releaseCamera();
  void installCamera(Camera *camera);
  void renewVersion() const;
  // A new version, announced to the pictures only.
  void announceVersion();

  QList<Layer *> m_layers;         // one reference each
  QList<VectorObject *> m_objects; // one reference each
  Camera *m_camera = nullptr;      // see setCamera
  QTransform m_mainMatrix;
  Larkmere::Panel *m_panel = nullptr; // not owned
  int m_currentLayerIndex = 0;
  bool m_isXSheet = true;
  // Renewed at each announced change and, when asked, after a framing change.
  mutable quint64 m_version = 0;
  mutable quint64 m_framing = 0; // the framing count m_version was taken at
};
