#include "model/layer.h"
#include "model/shownpictures.h"

#include "model/modelservices.h"
#include "model/sketch.h"
#include "model/vectormath.h"
#include "model/storyboard.h"

#include "easeinout.h"
#include "timagecache.h"
#include "timageio.h"
#include "trop.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <unordered_map>

namespace {
// Keys are never reused, not even after a layer is gone: a late loader of a deleted layer can
// then only leave an orphan entry behind, never hand its pixels to a newer layer.
std::string newCacheId() {
  static std::atomic<quint64> serial{0};
  return "LAYER#" + std::to_string(++serial);
}

TRaster32P blankRaster(const QSize &size, bool background) {
  TRaster32P r(size.width(), size.height());
  r->fill(background ? TPixelRGBM32::White : TPixelRGBM32::Transparent);
  return r;
}

TRaster32P rasterOf(const TImageP &image) {
  const TRasterImageP ri(image);
  return ri ? TRaster32P(ri->getRaster()) : TRaster32P();
}

QMutex &unreadableMutex() {
  static QMutex m;
  return m;
}
QStringList &unreadableFiles() {
  static QStringList files;
  return files;
}

QMutex &liveMutex() {
  static QMutex m;
  return m;
}
QSet<Layer *> &liveSet() {
  static QSet<Layer *> layers;
  return layers;
}

// Layers whose pixels were read from their file only to be shown, oldest first, with the bytes
// of their pixels. Guarded by the live layers' mutex; never destroyed, as layers may outlive the
// other statics.
struct ShownPictures {
  std::list<Layer *> order;
  std::unordered_map<const Layer *, std::pair<std::list<Layer *>::iterator, qint64>> where;
  qint64 bytes = 0;
  qint64 budget = qint64(256) << 20;
};
ShownPictures &shownPictures() {
  static auto *shown = new ShownPictures;
  return *shown;
}

void forgetShownLocked(const Layer *layer) {
  ShownPictures &shown = shownPictures();
  const auto it = shown.where.find(layer);
  if (it == shown.where.end()) return;
  shown.bytes -= it->second.second;
  shown.order.erase(it->second.first);
  shown.where.erase(it);
}
} // namespace

void Layer::setShownPicturesBudget(qint64 bytes) {
  QMutexLocker lock(&liveMutex());
  shownPictures().budget = std::max<qint64>(0, bytes);
}

TImageP releaseShownPicture(Layer *layer) {
  TImageP taken;
  if (!layer || layer->getStatus() != Layer::NotLoaded) return taken;
  QMutexLocker lock(&liveMutex());
  if (!shownPictures().where.count(layer)) return taken;
  if (TImageCache::instance()->removeIfUnshared(layer->getCacheId(), &taken))
    forgetShownLocked(layer);
  return taken;
}

qint64 Layer::shownPicturesBytes() {
  QMutexLocker lock(&liveMutex());
  return shownPictures().bytes;
}

void Layer::noteShown(qint64 bytes) {
  QMutexLocker lock(&liveMutex());
  ShownPictures &shown = shownPictures();
  forgetShownLocked(this);
  shown.order.push_back(this);
  shown.where[this] = {std::prev(shown.order.end()), bytes};
  shown.bytes += bytes;
  // The oldest give their pixels back while over the budget; pixels someone holds are passed
  // over for now. The layer just read stays.
  TImageCache *cache = TImageCache::instance();
  size_t tries = shown.order.size();
  while (shown.bytes > shown.budget && tries-- > 0 && shown.order.front() != this) {
    Layer *oldest = shown.order.front();
    if (!cache->removeIfUnshared(oldest->m_cacheId)) {
      shown.order.splice(shown.order.end(), shown.order, shown.order.begin());
      continue;
    }
    forgetShownLocked(oldest);
    // Its pixels are the file's again, as before they were read: a save treats it so.
    Status loaded = Loaded;
    oldest->m_status.compare_exchange_strong(loaded, NotLoaded);
  }
}

void Layer::touchShown() {
  QMutexLocker lock(&liveMutex());
  ShownPictures &shown = shownPictures();
  const auto it = shown.where.find(this);
  if (it != shown.where.end()) shown.order.splice(shown.order.end(), shown.order, it->second.first);
}

void Layer::forgetShown() {
  QMutexLocker lock(&liveMutex());
  forgetShownLocked(this);
}

Layer::Registration::Registration(Layer *l) : layer(l) {
  QMutexLocker lock(&liveMutex());
  liveSet().insert(layer);
}

Layer::Registration::~Registration() {
  QMutexLocker lock(&liveMutex());
  liveSet().remove(layer);
}

QList<Layer *> Layer::liveLayers() {
  QMutexLocker lock(&liveMutex());
  return liveSet().values();
}

Layer::PictureState Layer::getPictureState() const {
  PictureState s;
  s.path = m_path;
  s.savedImagePath = m_savedImagePath;
  s.targetImagePath = m_targetImagePath;
  s.status = m_status.load();
  s.unreadable = m_unreadable.load();
  return s;
}

void Layer::setPictureState(const PictureState &s) {
  m_path = s.path;
  m_savedImagePath = s.savedImagePath;
  m_targetImagePath = s.targetImagePath;
  m_status = s.status;
  m_unreadable = s.unreadable;
}

Layer::Layer(const TImageP &image, const Placement &placement, bool background)
    : m_cacheId(newCacheId()), m_startPlacement(placement), m_endPlacement(placement),
      m_name(QStringLiteral("Layer")), m_background(background), m_canvasSize(currentCanvasSize()),
      m_status(Loaded), m_enlarged(true) {
  TImageCache::instance()->add(m_cacheId, image, true);
}

Layer::Layer(const TFilePath &path, const Placement &placement, bool background)
    : m_cacheId(newCacheId()), m_startPlacement(placement), m_endPlacement(placement),
      m_name(QStringLiteral("Layer")), m_background(background), m_canvasSize(currentCanvasSize()),
      m_path(path), m_savedImagePath(path.getQString()), m_status(NotLoaded), m_enlarged(false) {}

Layer::Layer(const QSize &size, bool background)
    : m_cacheId(newCacheId()), m_background(background), m_canvasSize(currentCanvasSize()),
      m_status(Loaded), m_enlarged(true) {
  cacheRaster(blankRaster(size, background));
}

Layer::Layer(bool background)
    : m_cacheId(newCacheId()), m_name(QStringLiteral("Layer")), m_background(background),
      m_canvasSize(currentCanvasSize()), m_status(Modified), m_enlarged(true) {
  cacheRaster(TRaster32P(m_canvasSize.width(), m_canvasSize.height()));
  clear();
}

Layer::~Layer() {
  forgetShown();
  TImageCache::instance()->remove(m_cacheId);
}

void Layer::setStatus(Status status) {
  // Edited pixels exist nowhere else: they stay.
  if (status == Modified) forgetShown();
  m_status = status;
  if (status == Modified) {
    m_unreadable = false;
    m_missing = false;
  }
}

QStringList Layer::takeUnreadablePictures() {
  QMutexLocker lock(&unreadableMutex());
  QStringList files;
  files.swap(unreadableFiles());
  return files;
}

void Layer::cacheRaster(const TRaster32P &raster) {
  // Pixels given to the layer, or reshaped (enlarged, cropped), are not the file's form: they stay.
  forgetShown();
  TImageCache::instance()->add(m_cacheId, TImageP(new TRasterImage(raster)), true);
  ++m_pixelsSerial;
}

TRaster32P Layer::getRaster(bool markLoaded) {
  TImageCache *cache = TImageCache::instance();
  if (const TImageP cached = cache->get(m_cacheId, true)) {
    touchShown();
    return rasterOf(cached);
  }

  const QString file = m_path.getQString();
  QImage image;
  if (!file.isEmpty()) image = TImageReader::load(file);
  TRaster32P raster;
  bool unreadable = false;
  // A file named but not there: the blank shown stands for pixels the layer does not have, so the
  // layer stays NotLoaded and no save writes the blank in the picture's place.
  bool missing = false;
  if (image.isNull()) {
    // A file that is there but does not decode is kept as it is: the layer shows blank pixels of
    // the size the file would have had, so its box and form stay those of the document.
    const QFileInfo info(file);
    unreadable = !file.isEmpty() && info.exists() && !info.isDir();
    missing = !file.isEmpty() && !info.exists();
    const bool fileBox = unreadable && m_bbox.isValid() && !m_enlarged;
    raster = blankRaster(fileBox ? m_bbox.size() : m_canvasSize, m_background);
  } else {
    // Any depth the file has becomes premultiplied 32-bit pixels, adopted without a copy.
    raster = TRaster32Factory::fromQImage(std::move(image));
    m_missing = false;
  }

  // Another thread may have loaded the layer meanwhile: the raster that got into the cache first is
  // the one everybody draws into.
  const TImageP mine(new TRasterImage(raster));
  const TImageP stored = cache->getOrAdd(m_cacheId, mine);
  if (stored == mine) {
    if (unreadable) {
      m_unreadable = true;
      QMutexLocker lock(&unreadableMutex());
      if (!unreadableFiles().contains(file)) unreadableFiles().append(file);
    } else if (markLoaded && !missing) {
      m_status = Loaded;
    }
    // Read from the file and unchanged: it can be given back and read again.
    const Status status = m_status.load();
    if (!unreadable && !missing && !file.isEmpty() && status != Modified)
      noteShown(qint64(raster->getLx()) * raster->getLy() * 4);
  }
  return rasterOf(stored);
}

QImage Layer::getImage() { return wrapAsQImage(getRaster(true)); }

void Layer::setRaster(const TRaster32P &raster) { cacheRaster(raster); }

void Layer::clear() {
  const TRaster32P r = getRaster(true);
  if (r) r->fill(m_background ? TPixelRGBM32::White : TPixelRGBM32::Transparent);
}

QPoint Layer::boxCentre() const {
  // Integer division truncates toward zero, as the stored documents expect.
  return QPoint((m_bbox.left() + m_bbox.right()) / 2, (m_bbox.top() + m_bbox.bottom()) / 2);
}

void Layer::computeBBox() {
  const TRect box = TRop::computeBBox(getRaster(true));
  const int w = box.x1 < box.x0 ? 0 : box.x1 - box.x0 + 1;
  const int h = box.y1 < box.y0 ? 0 : box.y1 - box.y0 + 1;
  m_bbox = QRect(box.x0, box.y0, w, h);
  if (m_bbox == m_croppedBox) return;
  // The pivot now belongs to this box: coming back to the earlier one later is a move like any.
  m_croppedBox = QRect();
  const QPointF k(boxCentre());
  m_startPlacement.setCenter(k, true);
  m_endPlacement.setCenter(k, true);
}

void Layer::updatePixmapBBox() {
  if (!m_enlarged) return;
  computeBBox();
  // Pixels filling the canvas, or none, keep the whole-canvas form: that box is their crop, which
  // a crop finding it again keeps, pivot and all, as it keeps a cropped raster's made whole.
  if (m_bbox.size() == m_canvasSize || m_bbox.width() == 0 || m_bbox.height() == 0) {
    m_croppedBox = m_bbox;
    return;
  }
  cropTo(m_bbox);
}

void Layer::cropTo(const QRect &box) {
  if (!m_enlarged || box.isEmpty()) return;
  const TRaster32P r = getRaster(true);
  if (!r || !QRect(0, 0, r->getLx(), r->getLy()).contains(box)) return;
  const TRaster32P part = r->extract(box.left(), box.top(), box.right(), box.bottom());
  TRaster32P cropped(box.width(), box.height());
  if (!TRop::copy(cropped, part)) return;
  cacheRaster(cropped);
  m_bbox = box;
  m_enlarged = false;
  m_croppedBox = QRect();
}

void Layer::enlargePixmap() {
  if (m_background || m_enlarged) return;
  const bool valid = m_bbox.right() >= m_bbox.left() && m_bbox.bottom() >= m_bbox.top();
  if (valid && m_bbox.size() == m_canvasSize) return;
  const TRaster32P r = getRaster(true);
  if (r && QSize(r->getLx(), r->getLy()) == m_canvasSize) return;
  if (!valid || !r) return;
  // Pixels that would fall outside the canvas stay in the cropped form rather than being cut.
  const QRect target(m_bbox.topLeft(), QSize(r->getLx(), r->getLy()));
  if (!QRect(QPoint(0, 0), m_canvasSize).contains(target)) return;
  TRaster32P whole(m_canvasSize.width(), m_canvasSize.height());
  whole->fill(TPixelRGBM32::Transparent);
  if (!TRop::copy(whole->extract(target.left(), target.top(), target.right(), target.bottom()), r))
    return;
  m_croppedBox = m_bbox;
  m_bbox = QRect(QPoint(0, 0), m_canvasSize);
  cacheRaster(whole);
  m_enlarged = true;
}

QSize Layer::getSize() const {
  if (const TRaster32P r = rasterOf(TImageCache::instance()->get(m_cacheId, false)))
    return QSize(r->getLx(), r->getLy());
  if (m_background) return m_canvasSize;
  if (!m_path.isEmpty() && QFileInfo::exists(m_path.getQString())) {
    const TLevelReaderP reader(new TLevelReader(m_path));
    const TDimension d = reader->getImageSize();
    return QSize(d.lx, d.ly);
  }
  return QSize(0, 0);
}

Layer *Layer::clone() {
  const TRaster32P r = getRaster(true);
  const TRaster32P dup = r ? r->clone() : TRaster32P();
  auto *l = new Layer(TImageP(new TRasterImage(dup)), Placement(), false);
  l->m_name = m_name;
  l->m_enlarged = m_enlarged;
  l->m_croppedBox = m_croppedBox;
  l->m_currentMatrixPos = m_currentMatrixPos;
  l->m_startPlacement = m_startPlacement;
  l->m_endPlacement = m_endPlacement;
  l->m_hidden = m_hidden;
  l->m_locked = m_locked;
  l->m_bbox = m_bbox;
  l->motionTiming() = motionTiming();
  l->m_status = Modified;
  return l;
}

// --- Placements and motion

Placement *Layer::placement(MatrixPos pos) {
  switch (pos) {
  case StartMatrix: return &m_startPlacement;
  case EndMatrix: return &m_endPlacement;
  }
  return nullptr;
}

const Placement &Layer::getPlacement(const MatrixPos &pos) const {
  static const Placement none;
  switch (pos) {
  case StartMatrix: return m_startPlacement;
  case EndMatrix: return m_endPlacement;
  }
  return none;
}

void Layer::setPlacement(const Placement &p, const MatrixPos &pos) {
  if (Placement *target = placement(pos)) *target = p;
}

QTransform Layer::getMatrix(const MatrixPos &pos) const {
  switch (pos) {
  case StartMatrix: return m_startPlacement.getMatrix();
  case EndMatrix: return m_endPlacement.getMatrix();
  }
  return QTransform();
}

QTransform Layer::getMatrix(int frame, int duration) const {
  if (!hasAnimation() && m_startPlacement.isIdentity()) return QTransform();
  if (frame <= startOffset || frame <= 0) return m_startPlacement.getMatrix();
  if (frame >= duration - endOffset) return m_endPlacement.getMatrix();
  double t = easeInOut(double(frame), double(startOffset), double(easeIn),
                       double(duration - easeOut - 1), double(duration - endOffset - 1));
  t = std::clamp(t, 0.0, 1.0);
  if (hasLinearPath) return Placement::interpolate(m_startPlacement, m_endPlacement, t).getMatrix();
  // The curve drawn by drawAnimationArrow runs from the mapped box centre; the layer's position
  // follows it, shifted by the offset between that centre and the start position.
  const QPointF m(m_startPlacement.getMatrix().map(boxCentre()));
  QPainterPath path(m_startPlacement.pos);
  path.quadTo(curveControlPoint - m + m_startPlacement.pos, m_endPlacement.pos);
  const QPointF p = path.pointAtPercent(t);
  return Placement::interpolateWithPos(m_startPlacement, m_endPlacement, t, p).getMatrix();
}

void Layer::move(const QPointF &d, const MatrixPos &pos) {
  if (Placement *p = placement(pos)) {
    p->pos += d;
    p->updateMatrix();
  }
}

void Layer::scale(double sx, double sy, MatrixPos pos) {
  if (Placement *p = placement(pos)) {
    p->scaleX *= sx;
    p->scaleY *= sy;
    p->updateMatrix();
  }
}

void Layer::setScale(double sx, double sy, MatrixPos pos) {
  if (Placement *p = placement(pos)) {
    p->scaleX = sx;
    p->scaleY = sy;
    p->updateMatrix();
  }
}

void Layer::rotate(double radians, MatrixPos pos) {
  if (Placement *p = placement(pos)) {
    p->angle += radians;
    p->updateMatrix();
  }
}

bool Layer::hasAnimation() const {
  if (m_startPlacement.isIdentity() && m_endPlacement.isIdentity()) return false;
  return m_startPlacement != m_endPlacement;
}

bool Layer::isAlmostLinearPath() const {
  const QPointF a = m_startPlacement.getMatrix().map(m_startPlacement.center);
  const QPointF b = m_endPlacement.getMatrix().map(m_endPlacement.center);
  const double d = VectorMath::distanceFromLine(curveControlPoint, a, b);
  return d >= 0 && d < 8;
}

QPolygonF Layer::getPolygon(int margin, const MatrixPos &pos) const {
  const double x = m_bbox.left() - margin, y = m_bbox.top() - margin;
  const double w = (m_bbox.right() - m_bbox.left() + 1) + 2 * margin;
  const double h = (m_bbox.bottom() - m_bbox.top() + 1) + 2 * margin;
  const QTransform m = getMatrix(pos);
  return QPolygonF({m.map(QPointF(x, y)), m.map(QPointF(x, y + h)), m.map(QPointF(x + w, y + h)),
                    m.map(QPointF(x + w, y))});
}

void Layer::resetAnimation() {
  const QPointF k(boxCentre());
  m_startPlacement = Placement();
  m_startPlacement.setCenter(k, true);
  m_endPlacement = Placement();
  m_endPlacement.setCenter(k, true);
  m_currentMatrixPos = StartMatrix;
  hasLinearPath = true;
  curveControlPoint = QPointF(0, 0);
  easeIn = 0;
  easeOut = 0;
}

void Layer::drawAnimationArrow(QPainter &painter, Sketch *sketch) {
  QPen dashed(QBrush(Qt::blue), 4.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  dashed.setDashPattern({5, 5});
  painter.setPen(dashed);

  const QPoint k = boxCentre();
  const QPoint a = m_startPlacement.getMatrix().map(k);
  const QPoint b = m_endPlacement.getMatrix().map(k);
  if (a == b) return;
  painter.setRenderHint(QPainter::Antialiasing, true);

  QPointF u, anchor;
  const QPointF end(b);
  if (hasLinearPath) {
    painter.drawLine(a, b);
    const QPointF d(b - a);
    const double length = std::hypot(d.x(), d.y());
    u = d / length;
    anchor = QPointF(a) + 0.5 * length * u;
  } else {
    QPainterPath path{QPointF(a)};
    path.quadTo(curveControlPoint, end);
    // Stroked, so that a brush left on the painter never fills the bend.
    painter.strokePath(path, dashed);
    const QPointF d = end - path.pointAtPercent(0.9);
    const double length = std::hypot(d.x(), d.y());
    if (length < 0.001) return;
    u = d / length;
    anchor = path.pointAtPercent(0.5);
  }

  painter.setPen(QPen(QBrush(Qt::blue), 4.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawLine(QPointF(end.x() - 15 * u.x() + 15 * u.y(), end.y() - 15 * u.y() - 15 * u.x()),
                   end);
  painter.drawLine(QPointF(end.x() - 15 * u.x() - 15 * u.y(), end.y() - 15 * u.y() + 15 * u.x()),
                   end);

  if (!sketch) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font = painter.font();
  font.setPointSize(20);
  painter.setFont(font);
  const int h = QFontMetrics(font).height();
  painter.drawText(QPointF(anchor.x(), anchor.y() - h / 2),
                   QString::number(sketch->getAnimationNumber(this)));
}

// --- LayerGroup

LayerGroup::~LayerGroup() {
  for (Layer *l : std::as_const(m_layers))
    l->release();
  m_layers.clear();
}

void LayerGroup::addLayer(Layer *layer) {
  if (!layer) return;
  layer->addRef();
  m_layers.append(layer);
}

void LayerGroup::insertLayer(Layer *layer, int index) {
  if (!layer || index < 0 || index >= m_layers.size()) return;
  layer->addRef();
  m_layers.insert(index, layer);
}

void LayerGroup::removeLayer(int index) {
  if (index < 0 || index >= m_layers.size()) return;
  m_layers.takeAt(index)->release();
}

void LayerGroup::removeLayer(Layer *layer) { removeLayer(int(m_layers.indexOf(layer))); }

Layer *LayerGroup::getLayer(int index) const {
  return index >= 0 && index < m_layers.size() ? m_layers[index] : nullptr;
}

LayerGroup *LayerGroup::clone() const {
  auto *g = new LayerGroup();
  for (Layer *l : m_layers)
    g->addLayer(l->clone());
  return g;
}
