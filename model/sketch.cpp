/*
 * Keeps a sketch's stack of layers and list of vector objects, and turns both into pictures.
 * Adding an entry takes one reference and removing it gives that back; the camera is an entry of
 * the object list that m_camera also points to. The list changes announce nothing: callers follow
 * them with notifySketchModified, which renews the version by which cached pictures are
 * recognised. Pictures are built on layer 0 with the higher layers drawn over it at their
 * matrices, then optionally redrawn through the main matrix with the objects on top, and tinted
 * last by a fade.
 */
#include "model/sketch.h"

#include "model/arrow.h"
#include "model/camera.h"
#include "model/panel.h"
#include "model/textbox.h"
#include "model/transition.h"
#include "model/vectorobject.h"
#include "model/xsheetpage.h"

#include "easeinout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>

namespace {
QImage whiteImage(const QSize &size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (!image.isNull()) image.fill(Qt::white);
  return image;
}

// Makes `out` a premultiplied picture of the size filled with the opaque background, reusing its
// pixels when it has that size and format and nothing else shares them; false when out of memory.
bool prepareBuffer(QImage &out, const QSize &size, const QColor &background) {
  // A picture that shares its pixels is replaced rather than filled, because filling it would
  // first copy the shared pixels just to overwrite them.
  if (out.size() != size || out.format() != QImage::Format_ARGB32_Premultiplied ||
      !out.isDetached())
    out = QImage(size, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return false;
  // The alpha is forced to 255 so that a translucent background colour still gives an opaque
  // picture.
  QColor fill = background;
  fill.setAlpha(255);
  out.fill(fill);
  return true;
}

// Draws a layer's pixels, without copying them, at its corner under the matrix.
void drawPlaced(QPainter &painter, const TRaster32P &raster, const QPoint &corner,
                const QTransform &matrix) {
  const QImage image = wrapAsQImage(raster);
  if (image.isNull()) return;
  // The matrix replaces the painter's own instead of adding to it. Callers with a view of their
  // own must multiply it into the matrix, and must set the painter's transform again before
  // drawing anything else.
  painter.setWorldTransform(matrix);
  painter.drawImage(corner, image);
}

// Draws the layer's cached pixels at its corner under the matrix.
void drawLayer(QPainter &painter, Layer *layer, const QTransform &matrix) {
  // The raster returned here is a temporary that lives until the call ends, so the pixels stay
  // valid while they are drawn.
  drawPlaced(painter, layer->getRaster(true), layer->getTopLeftCorner(), matrix);
}

// The tint a fade lays over a frame of a panel of `duration` frames; invalid when none.
QColor fadeTint(const Transition *t, int frame, int duration) {
  // With a length of 10, a fade-in gives alpha 1 at frame 0, 0.5 at frame 5 and 0 at frame 10. A
  // fade-out of the same length in a panel of 50 frames starts with alpha 0 at frame 39 and
  // reaches 1 at frame 49, the last one. A length of 0 or less is turned away first, since the
  // alpha is divided by it.
  if (!t) return QColor();
  const int d = t->getDuration();
  if (d <= 0) return QColor();
  double alpha;
  if (t->getType() == Transition::FadeInType && frame <= d)
    alpha = 1.0 - double(frame) / d;
  else if (t->getType() == Transition::FadeOutType && frame >= duration - d - 1)
    alpha = double(frame - (duration - d - 1)) / d;
  else
    return QColor();
  QColor c = t->getColor();
  // Frames outside the panel would give an alpha below 0 or above 1: frame 50 in the fade-out
  // above gives 1.1, which becomes 1.
  c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

// Mixes the four edges one by one: left edges at 0 and 100 with e = 0.25 give 25. Position and
// size therefore change together in a straight line.
QRectF blend(const QRectF &a, const QRectF &b, double e) {
  QRectF r;
  r.setLeft(a.left() * (1 - e) + b.left() * e);
  r.setTop(a.top() * (1 - e) + b.top() * e);
  r.setRight(a.right() * (1 - e) + b.right() * e);
  r.setBottom(a.bottom() * (1 - e) + b.bottom() * e);
  return r;
}

// Counts from 1, so the 0 a Snapshot starts with matches no sketch's version. One counter serves
// all sketches, which is what keeps two of them from having the same number.
quint64 nextVersion() {
  static std::atomic<quint64> last{0};
  return ++last;
}

// How many times the framing of the pictures changed.
std::atomic<quint64> framingCount{0};
} // namespace

Sketch::Sketch() { renewVersion(); }

Sketch::Sketch(Larkmere::Panel *panel) : m_panel(panel), m_isXSheet(false) { renewVersion(); }

// Const, with mutable fields, so that getVersion can call it. Noting the framing count together
// with the number stops getVersion from renewing again until the framing changes once more.
void Sketch::renewVersion() const {
  m_framing = framingCount;
  m_version = nextVersion();
}

quint64 Sketch::getVersion() const {
  // A sketch out of the storyboard's panels (held by an undo record, say) was not told of the
  // framing change: it learns when asked.
  if (m_framing != framingCount) renewVersion();
  return m_version;
}

// The version is renewed before either signal goes out, so a slot that asks for it already gets
// the new number.
void Sketch::notifySketchModified() {
  renewVersion();
  emit versionChanged();
  emit sketchModified();
}

void Sketch::announceVersion() {
  renewVersion();
  emit versionChanged();
}

void Sketch::notifyViewChanged() { announceVersion(); }

void Sketch::notifyFramingChanged(const std::vector<Sketch *> &shown) {
  // The count goes up before the sketches are told, so they record the new one. Going from 4 to 5,
  // the sketches in the list note 5 at once, while the others still hold 4 and renew at their next
  // getVersion.
  ++framingCount;
  for (Sketch *sketch : shown)
    sketch->announceVersion();
}

// Gives back the references the lists hold. A layer or object that something else also holds, such
// as an undo record, outlives the sketch.
Sketch::~Sketch() {
  for (Layer *l : std::as_const(m_layers))
    l->release();
  m_layers.clear();
  // The camera shares the reference of its entry in the object list.
  m_camera = nullptr;
  for (VectorObject *o : std::as_const(m_objects))
    o->release();
  m_objects.clear();
}

// A sketch without a panel has no length and gives 0.
int Sketch::getDuration() const { return m_panel ? m_panel->getTime() : 0; }

// The new sketch is returned without a reference added for the caller. Its camera goes through
// setCamera and so loses its timing when the new panel is too short for it, while the layers go
// through addLayer, which does not check hold times.
Sketch *Sketch::clone(Larkmere::Panel *panel) const {
  auto *s = new Sketch(panel);
  if (m_camera) s->setCamera(static_cast<Camera *>(m_camera->clone()));
  s->m_mainMatrix = m_mainMatrix;
  // The camera was set before this loop and is skipped in it; the other objects are appended
  // behind it in their old order.
  for (VectorObject *o : m_objects) {
    if (o->getType() == VectorObject::ArrowType)
      s->addArrow(static_cast<Arrow *>(o->clone()));
    else if (o->getType() == VectorObject::TextType)
      s->addText(static_cast<Text *>(o->clone()));
  }
  for (Layer *l : m_layers)
    s->addLayer(l->clone());
  return s;
}

// --- Layers

void Sketch::addLayer(Layer *layer) {
  if (!layer) return;
  // This is the one place that marks a layer as background. Inserting or moving a layer to index 0
  // leaves its flag and placements as they were.
  if (m_layers.isEmpty()) {
    layer->setBackground(true);
    layer->setPlacement(Placement(), Layer::StartMatrix);
    layer->setPlacement(Placement(), Layer::EndMatrix);
  }
  layer->addRef();
  m_layers.append(layer);
}

void Sketch::insertLayer(int index, Layer *layer) {
  if (!layer || index < 0 || index > m_layers.size()) return;
  // In a panel of 24 frames, holds of 10 and 15 leave -1 frames, so the four timing values are
  // cleared; holds of 10 and 14 leave 0 and are kept. A page's sketch has no length to compare
  // with, so the test is skipped there.
  if (m_panel && layer->hasAnimation() && getDuration() - layer->startOffset - layer->endOffset < 0)
    layer->startOffset = layer->endOffset = layer->easeIn = layer->easeOut = 0;
  layer->addRef();
  m_layers.insert(index, layer);
}

void Sketch::removeLayer(int index) {
  if (index < 0 || index >= m_layers.size()) return;
  // The layer leaves the list before its reference is given back, so the list does not point to a
  // layer that this release destroys. The current layer index stays as it is and may then name
  // another layer or none.
  m_layers.takeAt(index)->release();
}

// A layer that is not in the sketch has index -1, which the range check turns away.
void Sketch::removeLayer(Layer *layer) { removeLayer(getLayerIndex(layer)); }

// Both indices must name existing layers, and the layer ends up at `to`: moving 0 to 2 in A, B, C
// gives B, C, A. References do not change.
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

QTransform Sketch::getLayerCurrentMatrix(int index) const {
  const Layer *l = getLayer(index);
  return l ? l->getCurrentMatrix() : QTransform();
}

QImage Sketch::getImage(int index) const {
  Layer *l = getLayer(index);
  return l ? l->getImage() : QImage();
}

QImage Sketch::getImageCopy(int index) const {
  Layer *l = getLayer(index);
  return l ? l->getImageCopy() : QImage();
}

void Sketch::setLayersStatus(Layer::Status status) {
  for (Layer *l : std::as_const(m_layers))
    if (!l->isPictureUnreadable()) l->setStatus(status);
}

// Clears the layers' pictures but keeps the layers and the vector objects, and announces the
// change once after the last layer rather than per layer.
void Sketch::clear() {
  for (Layer *l : std::as_const(m_layers))
    l->clear();
  notifySketchModified();
}

void Sketch::startDrawing() {
  if (Layer *l = getCurrentLayer()) l->enlargePixmap();
}

// Appends directly instead of through addLayer, so the page's layer is not marked as background
// and its placements are not reset.
void Sketch::createXSheetLayer(const QSize &size) {
  auto *l = new Layer(size, false);
  l->setName(QStringLiteral("XSHBG"));
  l->addRef();
  m_layers.append(l);
}

void Sketch::createXSheetLayer(const QString &path) {
  auto *l = new Layer(TFilePath(path), Placement(), false);
  l->setName(QStringLiteral("XSHBG"));
  l->addRef();
  m_layers.append(l);
}

// --- Animated layers

int Sketch::getAnimationCount() const {
  int count = 0;
  for (int i = 1; i < m_layers.size(); ++i)
    if (m_layers[i]->hasAnimation()) ++count;
  return count;
}

Layer *Sketch::getAnimatedLayer(int n) const {
  if (n < 1) return nullptr;
  // The decrement happens for animated layers alone. With layers 1 and 3 animated and n = 2, layer
  // 1 brings n down to 1 and layer 3 down to 0, so layer 3 is returned.
  for (int i = 1; i < m_layers.size(); ++i)
    if (m_layers[i]->hasAnimation() && --n == 0) return m_layers[i];
  return nullptr;
}

// For an animated layer this is the inverse of getAnimatedLayer: with layers 1 and 3 animated,
// layer 3 has number 2. A layer not in the sketch has index -1, so the loop does not run and the
// number is 1.
int Sketch::getAnimationNumber(Layer *layer) const {
  const int index = getLayerIndex(layer);
  int number = 1;
  for (int i = 1; i < index; ++i)
    if (m_layers[i]->hasAnimation()) ++number;
  return number;
}

// --- Vector objects

void Sketch::addArrow(Arrow *arrow) { insertObject(getVectorObjectCount(), arrow); }

void Sketch::addText(Text *text) { insertObject(getVectorObjectCount(), text); }

void Sketch::addXSheetThumb(XSheetThumb *thumb) { insertObject(getVectorObjectCount(), thumb); }

// The sketch holds the reference to the new arrow. A caller that needs the pointer after the arrow
// may have been removed must add its own.
Arrow *Sketch::addArrow(const QPointF &start, const QPointF &end) {
  auto *a = new Arrow(start, end);
  addArrow(a);
  return a;
}

Text *Sketch::addText(const QPointF &pos) {
  auto *t = new Text();
  t->move(pos);
  addText(t);
  return t;
}

// The other add and insert calls for objects end here, except those for the camera: installCamera
// is what sets m_camera, and a Camera inserted here does not become the sketch's camera.
void Sketch::insertObject(int index, VectorObject *object) {
  if (!object || index < 0 || index > m_objects.size()) return;
  object->addRef();
  m_objects.insert(index, object);
}

void Sketch::insertText(int index, Text *text) { insertObject(index, text); }

void Sketch::insertArrow(int index, Arrow *arrow) { insertObject(index, arrow); }

void Sketch::removeObject(int index) {
  if (index < 0 || index >= m_objects.size()) return;
  VectorObject *o = m_objects.takeAt(index);
  // The camera's reference was that entry's: the sketch no longer has a camera.
  if (o == m_camera) m_camera = nullptr;
  o->release();
}

void Sketch::removeObject(VectorObject *object) { removeObject(getVectorObjectIndex(object)); }

void Sketch::removeArrow(int index) {
  const VectorObject *o = getVectorObject(index);
  if (o && o->getType() == VectorObject::ArrowType) removeObject(index);
}

void Sketch::removeText(int index) {
  const VectorObject *o = getVectorObject(index);
  if (o && o->getType() == VectorObject::TextType) removeObject(index);
}

void Sketch::removeArrow(Arrow *arrow) { removeArrow(getVectorObjectIndex(arrow)); }

void Sketch::removeText(Text *text) { removeText(getVectorObjectIndex(text)); }

VectorObject *Sketch::getVectorObject(int index) const {
  return index >= 0 && index < m_objects.size() ? m_objects[index] : nullptr;
}

int Sketch::getArrowIndex(Arrow *arrow) const { return int(m_objects.indexOf(arrow)); }

// An object already in the sketch matches itself, so the question makes sense before the object is
// added.
bool Sketch::overlapWithAnotherObject(VectorObject *object) const {
  if (!object) return false;
  const QRectF r = object->boundingRect();
  return std::any_of(m_objects.begin(), m_objects.end(),
                     [&r](const VectorObject *o) { return o->boundingRect() == r; });
}

bool Sketch::takesObjectType(int type) const {
  if (m_isXSheet) return type == VectorObject::XSheetThumbType || type == VectorObject::TextType;
  if (m_panel && m_panel->getSketchNote() == this) return false;
  return type == VectorObject::CameraType || type == VectorObject::ArrowType ||
         type == VectorObject::TextType;
}

// Testing m_camera first matters: without a camera, an index out of range would compare null with
// null and pass for the camera.
bool Sketch::isCamera(int index) const { return m_camera && getVectorObject(index) == m_camera; }

// The list entry and m_camera share one reference, so there is one release, after both have let go
// of the pointer.
void Sketch::releaseCamera() {
  Camera *camera = m_camera;
  if (!camera) return;
  m_camera = nullptr;
  m_objects.removeOne(camera);
  camera->release();
}

void Sketch::setCamera(Camera *camera) {
  // Setting the same camera again must stop here: installCamera releases the old camera before it
  // adds a reference to the new one, which could destroy the object in between.
  if (camera == m_camera) return;
  // The same test as for a moving layer in insertLayer: holds that add up to exactly the panel's
  // length are kept, one frame more clears the timing. Null passes through and just removes the
  // camera.
  if (camera && m_panel && getDuration() - camera->startOffset - camera->endOffset < 0)
    camera->startOffset = camera->endOffset = camera->easeIn = camera->easeOut = 0;
  installCamera(camera);
}

void Sketch::restoreCamera(Camera *camera) {
  if (camera != m_camera) installCamera(camera);
}

// Callers make sure that the camera differs from the present one. Inserting at index 0 keeps the
// camera first, and so drawn beneath the arrows and text boxes.
void Sketch::installCamera(Camera *camera) {
  releaseCamera();
  if (!camera) return;
  camera->addRef();
  m_camera = camera;
  m_objects.insert(0, camera);
}

// --- Camera framing and transitions

double Sketch::cameraEase(int frame, int last) const {
  const Camera *c = m_camera;
  return easeInOut(frame, c->startOffset, c->easeIn, last - c->easeOut, last - c->endOffset);
}

QRectF Sketch::getCameraRect(int frame) const {
  const Camera *c = m_camera;
  if (!c) {
    // Documents of older versions store panels without a camera: the default camera frames
    // them, in every view and export alike. A page's sketch has no framing.
    const QRectF framing = m_panel ? Camera::getDefaultRect() : QRectF();
    return framing.isValid() ? framing : QRectF();
  }
  const QRectF start = c->getStartRect();
  // In a panel of 48 frames with a start hold of 5 and an end hold of 7, frames 0 to 5 give the
  // start frame, 6 to 40 the eased move and 41 onwards the end frame. A camera that lacks one of
  // its two keys does not move.
  if (!c->hasStart || !c->hasEnd || frame <= c->startOffset || frame <= 0) return start;
  const QRectF end = c->getEndRect();
  const int last = getDuration() - 1;
  if (frame > last - c->endOffset || frame > last) return end;
  // The clamp is needed by pointAtPercent below, which accepts values from 0 to 1 and gives a null
  // point for others.
  const double e = std::clamp(cameraEase(frame, last), 0.0, 1.0);
  if (c->hasLinearPath) return blend(start, end, e);
  // On a curved path size and centre are mixed apart: the size goes straight from start to end,
  // while the centre takes e as the parameter of the quadratic curve. Centres (0, 0) and (200, 0)
  // with control point (100, 200) give (100, 100) at e = 0.5, and the rectangle is rebuilt around
  // it.
  const QSizeF size = start.size() * (1 - e) + end.size() * e;
  QPainterPath path(start.center());
  path.quadTo(c->curveControlPoint, end.center());
  const QPointF centre = path.pointAtPercent(e);
  return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                size.height());
}

double Sketch::getCameraAngle(int frame) const {
  const Camera *c = m_camera;
  if (!c) return 0;
  if (!c->hasStart || !c->hasEnd || frame <= c->startOffset || frame <= 0) return c->startAngle;
  // The angle's motion ends one frame later than the frame's.
  const int last = getDuration();
  if (frame > last - c->endOffset || frame > last) return c->endAngle;
  const double e = cameraEase(frame, last);
  // A plain mix of the degrees, not the shorter way round: going from 350 to 10 passes through
  // 180. Unlike the frame's fraction, this one is not clamped.
  return c->startAngle * (1 - e) + c->endAngle * e;
}

QTransform Sketch::getCameraMatrix(int frame, const QSize &size) const {
  const QRectF r = getCameraRect(frame);
  // A frame without area maps nothing anywhere sensible; leave the picture unframed.
  if (r.width() == 0 || r.height() == 0) return QTransform();
  // A frame at (100, 50) of 400 x 200 shown in 800 x 400 has both scales 2 and offsets -200 and
  // -100: its corner (100, 50) goes to (0, 0) and (500, 250) to (800, 400).
  const double sx = size.width() / r.width(), sy = size.height() / r.height();
  QTransform m(sx, 0, 0, sy, -sx * r.x(), -sy * r.y());
  const QPointF c = r.center();
  // Qt puts these steps in front of the matrix, so a canvas point is first turned about the
  // frame's centre and then scaled into the picture.
  m.translate(c.x(), c.y());
  m.rotate(-getCameraAngle(frame));
  m.translate(-c.x(), -c.y());
  return m;
}

QPair<double, double> Sketch::getCameraScale(int frame, const QSize &size) const {
  const QRectF r = getCameraRect(frame);
  // Ratios of 1 match the identity that getCameraMatrix gives for a frame without area.
  if (r.width() == 0 || r.height() == 0) return {1.0, 1.0};
  return {size.width() / r.width(), size.height() / r.height()};
}

QTransform Sketch::getDissolveCameraMatrix(int, const QSize &size, DissolveTransition *t) const {
  if (!t) return QTransform();
  Larkmere::Panel *first = t->getFirstPanel();
  Larkmere::Panel *second = t->getSecondPanel();
  // Seen from the first panel, the other one is taken at its frame 0. Seen from the second, the
  // first is taken at its full duration, one past its last frame, where a moving camera has
  // reached its end frame. getDissolveImage picks the same moments, so picture and framing agree.
  if (m_panel != first) {
    if (first && first->getSketch())
      return first->getSketch()->getCameraMatrix(first->getTime(), size);
    return QTransform();
  }
  if (second && second->getSketch()) return second->getSketch()->getCameraMatrix(0, size);
  return QTransform();
}

double Sketch::getDissolveOpacity(int frame, DissolveTransition *t) const {
  if (!t) return 0;
  const int s = t->getStartDuration();
  const int l = s + t->getEndDuration();
  if (l <= 0) return 0; // a transition without length shows nothing of the other panel
  // Take a start part of 4 frames, an end part of 6 and a first panel of 48. In the first panel
  // the second one's opacity is 0 at frame 44 and 0.3 at frame 47. In the second panel the first
  // one's is 0.6 at frame 0 and 0 at frame 6. The second panel's share thus goes on from 0.3 to
  // 0.4 across the cut.
  if (m_panel == t->getFirstPanel()) {
    const int d = getDuration();
    return frame >= d - s ? double(frame + s - d) / l : 0;
  }
  return frame + s <= l ? 1 - double(frame + s) / l : 0;
}

double Sketch::getWipeFactor(int frame, WipeTransition *t) const {
  if (!t) return 0;
  // The factor is the second panel's share in both panels. In the first panel that equals the
  // dissolve opacity; in the second it is the opposite share, so with parts of 4 and 6 frames it
  // grows there from 0.4 at frame 0 to 1 at frame 6.
  if (m_panel == t->getFirstPanel()) return getDissolveOpacity(frame, t);
  const int s = t->getStartDuration();
  const int l = s + t->getEndDuration();
  if (l <= 0) return 0;
  return frame + s <= l ? double(frame + s) / l : 0;
}

QRect Sketch::getWipeClipRect(int frame, WipeTransition *t, const QSize &size) const {
  if (!t) return QRect();
  const double f = getWipeFactor(frame, t);
  const double w = size.width();
  const bool left = t->getType() == Transition::WipeLeftType;
  int x0, x1;
  // With a width of 1000 and a factor of 0.25, the first panel gives columns 0 to 249 for a left
  // wipe and 750 to 999 otherwise; the second gives 250 to 999 and 0 to 749. The -1 is there
  // because QRect counts both corners as inside. A factor of 0 in the first panel leaves an empty
  // rectangle.
  if (m_panel == t->getFirstPanel()) {
    x0 = left ? 0 : int(w - w * f);
    x1 = x0 + int(w * f) - 1;
  } else {
    x0 = left ? int(w * f) : 0;
    x1 = x0 + int(w - w * f) - 1;
  }
  return QRect(QPoint(x0, 0), QPoint(x1, size.height() - 1));
}

// --- Composed pictures

void Sketch::drawObjects(QPainter &painter) const {
  for (VectorObject *o : m_objects)
    o->draw(painter, true);
}

QImage Sketch::getOverallImage(const QRect &rect) const {
  if (m_layers.isEmpty()) return QImage();
  Layer *bg = m_layers[0];
  // Copying the rectangle gives the painter pixels of its own; parts of the rectangle outside
  // layer 0 come out transparent.
  QImage base = bg->isHidden() ? whiteImage(rect.size()) : bg->getImage().copy(rect);
  if (base.isNull() || m_layers.size() == 1) return base;
  QPainter p(&base);
  // The shift comes after a layer's own matrix and brings the rectangle's top left corner to (0,
  // 0) of the picture.
  const QTransform shift = QTransform::fromTranslate(-rect.left(), -rect.top());
  for (int i = 1; i < m_layers.size(); ++i) {
    Layer *l = m_layers[i];
    if (!l->isHidden()) drawLayer(p, l, l->getCurrentMatrix() * shift);
  }
  return base;
}

namespace {
// Layer 0 with the other shown layers over it at their placements: layer 0 itself when it is
// alone, white in its place when hidden. markLoaded as Layer::getRaster takes it.
QImage composeLayers(const std::vector<Sketch::Snapshot::Entry> &layers, bool markLoaded) {
  if (layers.empty()) return QImage();
  const Sketch::Snapshot::Entry &bg = layers.front();
  const bool alone = layers.size() == 1;
  // The copy keeps the painter off layer 0's own pixels. A lone layer 0 has nothing drawn over it,
  // so it is passed on without that cost, and its pixels must not be painted on by whoever
  // receives the result.
  QImage base = bg.hidden ? whiteImage(bg.layer->getSize())
                : alone   ? wrapAsQImage(bg.layer->getRaster(markLoaded))
                          : wrapAsQImage(bg.layer->getRaster(markLoaded)).copy();
  if (base.isNull() || alone) return base;
  QPainter p(&base);
  for (size_t i = 1; i < layers.size(); ++i) {
    const Sketch::Snapshot::Entry &l = layers[i];
    if (!l.hidden) drawPlaced(p, l.layer->getRaster(markLoaded), l.corner, l.matrix);
  }
  return base;
}
} // namespace

QImage Sketch::getLowerLayersImage(int count) const {
  // A count beyond the stack takes the whole stack. A negative one is raised to 0 for reserve,
  // where it would turn into a huge unsigned size, and gives a null picture.
  count = std::min(count, getLayerCount());
  std::vector<Snapshot::Entry> layers;
  layers.reserve(size_t(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    Layer *l = m_layers[i];
    layers.push_back({l, l->getCurrentMatrix(), l->getTopLeftCorner(), l->isHidden()});
  }
  return composeLayers(layers, true);
}

QImage Sketch::getOverallImage(const Snapshot &snapshot, bool objects) {
  const QImage base = composeLayers(snapshot.layers, false);
  if (base.isNull() || !objects) return base;
  // The objects go onto a new picture because the base may be layer 0's own pixels. White beneath
  // it makes the result opaque, while the result without objects keeps its transparency.
  QImage out;
  if (!prepareBuffer(out, base.size(), Qt::white)) return out;
  QPainter p(&out);
  p.drawImage(0, 0, base);
  for (const TSmartPointerT<VectorObject> &o : snapshot.objects)
    o->draw(p, true);
  return out;
}

QImage Sketch::getOverallImage(bool view, bool objects, const QColor &background, double scale,
                               bool smooth) const {
  QImage out;
  drawOverallImage(out, view, objects, background, scale, smooth);
  return out;
}

void Sketch::drawOverallImage(QImage &out, bool view, bool objects, const QColor &background,
                              double scale, bool smooth) const {
  const QImage base = getLowerLayersImage(getLayerCount());
  // In this case the scale and the background are not used, and `out` may share layer 0's pixels
  // afterwards.
  if (base.isNull() || (!view && !objects)) {
    out = base;
    return;
  }
  // Fractions are cut off: a width of 1001 at scale 0.5 gives 500.
  const QSize size(int(base.width() * scale), int(base.height() * scale));
  if (!prepareBuffer(out, size, background)) return;
  QPainter p(&out);
  if (view) {
    if (scale != 1) {
      if (smooth) p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.scale(scale, scale);
    }
    p.setWorldMatrixEnabled(true);
    // Combined with the scale already set, the main matrix acts first: x = 10 moved by 20 and
    // scaled by 0.5 lands at 15. The background shows where the moved layers leave the picture
    // uncovered.
    p.setWorldTransform(m_mainMatrix, true);
  }
  p.drawImage(0, 0, base);
  if (objects) drawObjects(p);
}

Sketch::Snapshot Sketch::takeSnapshot() const {
  Snapshot snapshot;
  snapshot.mainMatrix = m_mainMatrix;
  // Asked through getVersion rather than read from the field, so that a framing change this sketch
  // was not told of is counted too.
  snapshot.version = getVersion();
  snapshot.layers.reserve(m_layers.size());
  // The entries hold references, so a layer removed from the sketch stays alive for the snapshot.
  // Matrix, corner and hidden flag are values of this moment.
  for (Layer *l : m_layers)
    snapshot.layers.push_back({l, l->getCurrentMatrix(), l->getTopLeftCorner(), l->isHidden()});
  snapshot.objects.reserve(m_objects.size());
  for (VectorObject *o : m_objects) {
    if (o->getType() == VectorObject::CameraType) {
      // Every field, selection included: the copy draws what the object draws.
      snapshot.objects.emplace_back(new Camera(*static_cast<Camera *>(o)));
    } else if (o->getType() == VectorObject::ArrowType) {
      snapshot.objects.emplace_back(new Arrow(*static_cast<Arrow *>(o)));
    } else {
      // Objects other than cameras and arrows go in as themselves, so a later change to one shows
      // in the snapshot as well.
      snapshot.portable = false;
      snapshot.objects.emplace_back(o);
    }
  }
  return snapshot;
}

void Sketch::drawSmallImage(const Snapshot &snapshot, QImage &out, const QSize &box,
                            const QColor &background, SmallImageStyle style) {
  const bool merged = style == SmallImageStyle::MergedStretched;
  if (snapshot.layers.empty()) {
    out = QImage();
    return;
  }
  // Read without marking the layers loaded: this may run off the layers' thread.
  const Snapshot::Entry &bg = snapshot.layers.front();
  // Held in a variable because its size is needed first and its pixels later, so the layer is
  // asked once and the pixels stay valid until they are drawn.
  const TRaster32P bgRaster = bg.layer->getRaster(false);
  const QSize full = bgRaster ? QSize(bgRaster->getLx(), bgRaster->getLy()) : QSize();
  // A layer 0 of 2000 x 1000 in a box of 200 x 200 gives 200 x 100 with both scales 0.1;
  // stretched, it gives 200 x 200 with scales 0.1 and 0.2.
  const QSize size = merged ? box : full.scaled(box, Qt::KeepAspectRatio);
  // The fitted size can be empty even when the layer is not: 2000 x 1 in a box of 100 x 100 has no
  // height left. The test also keeps the divisions below from a zero size.
  if (full.isEmpty() || size.isEmpty()) {
    out = QImage();
    return;
  }
  if (!prepareBuffer(out, size, background)) return;
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.scale(double(size.width()) / full.width(), double(size.height()) / full.height());
  if (!merged) p.setWorldTransform(snapshot.mainMatrix, true);
  // Kept because drawPlaced replaces the painter's transform: the layers below multiply it in, and
  // the objects need it set again.
  const QTransform view = p.worldTransform();
  // A hidden layer 0 leaves the white page the canvas shows.
  if (bg.hidden)
    p.fillRect(QRect(QPoint(), full), Qt::white);
  else
    p.drawImage(0, 0, wrapAsQImage(bgRaster));
  if (snapshot.layers.size() > 1) {
    // The layers are composed on layer 0's area only.
    p.setClipRect(QRect(QPoint(), full));
    // The clip was set under the view's transform and stays where it is while the layers change
    // the matrix.
    for (size_t i = 1; i < snapshot.layers.size(); ++i) {
      const Snapshot::Entry &l = snapshot.layers[i];
      if (!l.hidden) drawPlaced(p, l.layer->getRaster(false), l.corner, l.matrix * view);
    }
    // Objects may reach beyond layer 0's area and are drawn in canvas coordinates, so the clip
    // goes and the view comes back.
    p.setClipping(false);
    p.setWorldTransform(view);
  }
  if (merged) return;
  for (const TSmartPointerT<VectorObject> &o : snapshot.objects)
    o->draw(p, true);
}

QImage Sketch::getOverallImage(int frame, bool view, bool objects, Transition *t) const {
  if (m_layers.isEmpty()) return QImage();
  Layer *bg = m_layers[0];
  const QSize size = bg->getSize();
  // Layer 0 is copied only when something is drawn over it.
  const bool compose = m_layers.size() > 1 || t;
  QImage base = bg->isHidden() ? whiteImage(size)
                : compose      ? bg->getImage().copy()
                               : bg->getImage();
  if (base.isNull()) return base;
  const int duration = getDuration();
  const QColor tint = fadeTint(t, frame, duration);
  if (compose) {
    QPainter p(&base);
    for (int i = 1; i < m_layers.size(); ++i) {
      Layer *l = m_layers[i];
      if (!l->isHidden()) drawLayer(p, l, l->getMatrix(frame, duration));
    }
    // The tint must come last and once. It goes on here when the layers are the final picture;
    // otherwise it waits until the objects are drawn, so that it covers them too.
    if (!view && !objects && tint.isValid()) {
      // The last drawn layer left its matrix on the painter, which would misplace the fill.
      p.resetTransform();
      p.fillRect(base.rect(), tint);
    }
  }
  if (!view && !objects) return base;

  QImage out = whiteImage(base.size());
  QPainter p(&out);
  if (view) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setWorldTransform(m_mainMatrix);
  }
  p.drawImage(0, 0, base);
  if (objects) drawObjects(p);
  if (tint.isValid()) {
    // A fade covers the whole picture, whatever pan, zoom or rotation the main matrix holds.
    p.resetTransform();
    p.fillRect(out.rect(), tint);
  }
  return out;
}

QImage Sketch::getMergedImage() const {
  if (m_layers.isEmpty()) return QImage();
  // Copied even when layer 0 is alone, so the caller gets a picture apart from the layer.
  QImage base = m_layers[0]->getImage().copy();
  if (base.isNull() || m_layers.size() == 1) return base;
  QPainter p(&base);
  for (int i = 1; i < m_layers.size(); ++i) {
    Layer *l = m_layers[i];
    if (!l->isHidden()) drawLayer(p, l, l->getCurrentMatrix());
  }
  return base;
}

QImage Sketch::getBGImage(bool objects) const {
  if (m_layers.isEmpty()) return QImage();
  const QImage layer0 = m_layers[0]->getImage();
  QImage out = whiteImage(layer0.size());
  // An unreadable or empty layer 0 has no size, so the white picture is null and is returned
  // before a painter is opened on it.
  if (out.isNull()) return out;
  QPainter p(&out);
  p.drawImage(0, 0, layer0);
  if (objects) drawObjects(p);
  return out;
}

QImage Sketch::getDissolveImage(DissolveTransition *t, bool view, bool objects) const {
  if (!t) return QImage();
  Larkmere::Panel *first = t->getFirstPanel();
  Larkmere::Panel *second = t->getSecondPanel();
  if (m_panel == first) {
    if (!second || !second->getSketch()) return QImage();
    // No transition is passed on, so the other panel's picture carries no fade of its own.
    return second->getSketch()->getOverallImage(0, view, objects, nullptr);
  }
  if (!first || !first->getSketch()) return QImage();
  return first->getSketch()->getOverallImage(first->getTime(), view, objects, nullptr);
}
