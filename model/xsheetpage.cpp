/*
 * Places a scene's panels as thumbnails on exposure-sheet pages and lets them be moved and
 * resized. A page holds a sketch whose object list carries the thumbnails; a thumbnail keeps a
 * rectangle in page units and a frame row, and looks its panel up from page number and row when a
 * picture is needed. Row height and page length come from the exposure-sheet view. updatePixmap
 * renders and caches the picture, draw only paints that cache, and drawTools must have run before
 * the handles can be hit.
 */
#include "model/xsheetpage.h"

#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const int kPageHeight = 1300;
// Rows a thumbnail may be placed at, and the lowest row its bottom may reach while dragged.
const int kLastRow = 100;
const int kLastBottomRow = 102;
// Screen pixels of a handle square.
const double kHandlePixels = 8.0;
// The cached and printed pictures never grow past this, whatever a document says the rectangle is.
const QSize kMaxPicture(4096, 4096);

const XSheetGeometry *viewer() { return ModelServices::instance()->xsheetGeometry(); }

// Page units of a frame row; 0 while the exposure-sheet view is missing or not laid out yet, which
// leaves every row-dependent change undone.
int rowHeight() {
  const XSheetGeometry *v = viewer();
  return v && v->rowHeight > 0 ? v->rowHeight : 0;
}

// 0 without the exposure-sheet view.
int framesPerPage() {
  const XSheetGeometry *v = viewer();
  return v && v->framesPerPage > 0 ? v->framesPerPage : 0;
}

double cameraAspectRatio() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getCameraAspectRatio() : 1.33333;
}

// Positions are summed in qint64 and tested here before they are narrowed to the int edges of a
// QRect.
bool fitsInt(qint64 v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The cap works on width and height separately, and the picture is then fitted inside: a 4:3
// picture asked for at 5000 x 3000 is bounded to 4096 x 3000 and comes out 4000 x 3000.
QImage scaledPicture(const QImage &picture, const QSize &size) {
  if (picture.isNull() || size.isEmpty()) return QImage();
  return picture.scaled(size.boundedTo(kMaxPicture), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

// --- XSheetPage

XSheetPage::XSheetPage(Larkmere::Scene *scene) : m_sketch(new Sketch()), m_scene(scene) {
  // The page's own reference, released in the destructor.
  m_sketch->addRef();
}

XSheetPage::~XSheetPage() {
  // Announced first, while the sketch and its objects can still be reached through the page.
  ModelServices::instance()->xsheetPageDestroyed(this);
  // An undo record may keep a thumbnail alive: it must not point at a dead page.
  for (int i = 0; i < getVectorObjectCount(); ++i) {
    VectorObject *o = getVectorObject(i);
    if (o->getType() != VectorObject::XSheetThumbType) continue;
    auto *thumb = static_cast<XSheetThumb *>(o);
    if (thumb->getXSheetPage() == this) thumb->setXSheetPage(nullptr);
  }
  if (m_sketch) m_sketch->release();
}

// The count of 0 without a sketch spares the loops over the objects a check of their own.
int XSheetPage::getVectorObjectCount() const {
  return m_sketch ? m_sketch->getVectorObjectCount() : 0;
}

VectorObject *XSheetPage::getVectorObject(int index) const {
  return m_sketch ? m_sketch->getVectorObject(index) : nullptr;
}

void XSheetPage::insertObject(int index, VectorObject *object) {
  if (m_sketch) m_sketch->insertObject(index, object);
}

void XSheetPage::removeObject(VectorObject *object) {
  if (m_sketch) m_sketch->removeObject(object);
}

void XSheetPage::removeObject(int index) {
  if (m_sketch) m_sketch->removeObject(index);
}

void XSheetPage::notifySketchModified() {
  if (m_sketch) m_sketch->notifySketchModified();
}

void XSheetPage::updateThumbnailPixmaps() {
  for (int i = 0; i < getVectorObjectCount(); ++i) {
    VectorObject *o = getVectorObject(i);
    if (o->getType() == VectorObject::XSheetThumbType)
      static_cast<XSheetThumb *>(o)->updatePixmap();
  }
}

std::vector<Sketch *> XSheetPage::getShownSketches() const {
  std::vector<Sketch *> shown;
  for (int i = 0; i < getVectorObjectCount(); ++i) {
    VectorObject *o = getVectorObject(i);
    if (o->getType() != VectorObject::XSheetThumbType) continue;
    Sketch *sketch = static_cast<XSheetThumb *>(o)->getShownSketch();
    // Several thumbnails may show one sketch; it is listed once, at the place of the first.
    if (sketch && std::find(shown.begin(), shown.end(), sketch) == shown.end())
      shown.push_back(sketch);
  }
  return shown;
}

void XSheetPage::resetThumbnailPixmaps() {
  for (int i = 0; i < getVectorObjectCount(); ++i) {
    VectorObject *o = getVectorObject(i);
    if (o->getType() == VectorObject::XSheetThumbType) static_cast<XSheetThumb *>(o)->resetPixmap();
  }
}

void XSheetPage::clearThumbnails() {
  if (!m_sketch) return;
  // Backwards, because a removal shifts only the entries behind it, which have been visited
  // already.
  for (int i = m_sketch->getVectorObjectCount() - 1; i >= 0; --i) {
    VectorObject *o = m_sketch->getVectorObject(i);
    if (o->getType() == VectorObject::XSheetThumbType) m_sketch->removeObject(o);
  }
}

// Walks the scene's panels, summing their times to get each start frame, and adds a thumbnail for
// those starting on this page that are not too close to the last one placed. Thumbnails already
// there stay, so clearThumbnails has to come first for a fresh layout.
void XSheetPage::generateThumbnails() {
  const int rh = rowHeight();
  if (!m_scene || !rh) return;
  const qint64 endFrame = qint64(m_number) * 100;
  const qint64 startFrame = endFrame - 100;

  const ModelServices *services = ModelServices::instance();
  const double aspect = cameraAspectRatio();
  // Worded so that NaN is refused along with zero and negative values, as the width is divided by
  // it below.
  if (!(aspect > 0)) return;
  const int size = services->thumbnailSize();
  const int alignment = services->thumbnailAlignment();
  // The size is a percentage of the page width: a width of 400 at 50 gives w = 200, and an aspect
  // of 2 then gives h = 100.
  const qint64 w64 = qint64(m_width) * size / 100;
  if (!fitsInt(w64)) return;
  const int w = int(w64);
  const double hd = w / aspect;
  if (!(hd >= 0 && hd <= std::numeric_limits<int>::max())) return;
  const int h = int(hd);
  // 1 centres, 2 aligns right, anything else left: with a page width of 400 and w = 200, x is 100,
  // 200 or 0.
  const int x = alignment == 1 ? int((m_width - w) * 0.5) : alignment == 2 ? m_width - w : 0;
  const QRect rect(x, 0, w, h);
  // Whole rows a thumbnail covers. With h = 100 and rows of 12 this is 8: a panel starting 8
  // frames after the last one shown is skipped, one starting 9 after it fits below.
  const int minGap = h / rh;

  qint64 start = 0;
  qint64 last = 0;
  for (int i = 0; i < m_scene->getPanelCount(); ++i) {
    const qint64 panelStart = start;
    // Advanced before the tests, so that a skipped panel still counts towards the starts of later
    // ones.
    start += m_scene->getPanel(i)->getTime();
    if (panelStart < startFrame) continue;
    if (panelStart >= endFrame) break;
    if (panelStart != 0 && panelStart - last <= minGap) continue;
    auto *thumb = new XSheetThumb(this);
    // The order matters: setRect derives the row from the top edge, setFrame then sets the real
    // row and moves the rectangle there, and updatePixmap needs both row and size.
    thumb->setRect(rect);
    thumb->setFrame(int(panelStart - startFrame));
    thumb->updatePixmap();
    // A position past the end appends, so that after clearThumbnails they follow panel order.
    insertObject(std::min(i, getVectorObjectCount()), thumb);
    // Only a placed thumbnail moves this on; the gap is not measured from skipped panels.
    last = panelStart;
  }
}

bool XSheetPage::hasSketchLayer() const {
  return m_sketch && m_sketch->isXSheetSketch() && m_sketch->getLayerCount() == 1;
}

void XSheetPage::createXSheetLayer() {
  if (m_sketch) m_sketch->createXSheetLayer(QSize(m_width, kPageHeight));
}

// --- XSheetThumb

XSheetThumb::XSheetThumb(XSheetPage *page) : VectorObject(XSheetThumbType), m_page(page) {}

XSheetThumb::~XSheetThumb() = default;

void XSheetThumb::setXSheetPage(XSheetPage *page) { m_page = page; }

void XSheetThumb::setRect(const QRect &rect) {
  if (rect == m_rect) return;
  m_rect = rect;
  // Rounded down to the row holding the top edge: with rows of 12, a top of 30 gives row 2.
  // Without a row height the old row stays.
  if (const int rh = rowHeight()) m_frame = rect.top() / rh;
}

void XSheetThumb::setFrame(int frame) {
  // Kept even when there is no row height to place the rectangle by.
  m_frame = frame;
  if (const int rh = rowHeight()) placeTop(qint64(frame) * rh);
}

// Moves the rectangle without changing its height. Both edges are tested since both move; if
// either leaves the int range, the rectangle stays where it is.
void XSheetThumb::placeTop(qint64 top) {
  const qint64 bottom = top + (qint64(m_rect.bottom()) - m_rect.top());
  if (fitsInt(top) && fitsInt(bottom)) m_rect.moveTop(int(top));
}

// The height decides the width through the camera aspect, and the handle decides which edge stays.
// The rectangle is written only after all the checks, so a refused size leaves it untouched.
void XSheetThumb::setRectHeight(int height, int handle) {
  const int rh = rowHeight();
  if (!rh || height < 2 * rh) return;
  const double wd = height * cameraAspectRatio();
  if (!(wd >= 1 && wd <= std::numeric_limits<int>::max())) return;
  const qint64 w = qint64(wd);
  const qint64 pageWidth = m_page ? m_page->getWidth() : 0;
  const qint64 left = m_rect.left();
  const qint64 right = m_rect.right();
  qint64 newLeft;
  switch (handle) {
  case 1: // the right edge stays
    // QRect::right() is left + width - 1, hence the + 1: edges 100 and 299 with w = 150 give a new
    // left of 150, and the right stays 299.
    newLeft = right + 1 - w;
    if (newLeft < 0) return;
    break;
  case 2: // centred
    // Half the change in width goes to each side: edges 100 and 299 with w = 150 give 125 and 274.
    newLeft = qint64(left + ((right - left + 1) - w) * 0.5);
    if (newLeft + w > pageWidth || newLeft < 1) return;
    break;
  case 3: // the left edge stays
    newLeft = left;
    if (left + w > pageWidth) return;
    break;
  default: return;
  }
  const qint64 newRight = newLeft + w - 1;
  // The top edge stays, so the row does not change.
  const qint64 newBottom = qint64(m_rect.top()) + height - 1;
  if (!fitsInt(newRight) || !fitsInt(newBottom)) return;
  m_rect.setLeft(int(newLeft));
  m_rect.setRight(int(newRight));
  m_rect.setBottom(int(newBottom));
}

void XSheetThumb::setHeight(int rows, int handle) {
  const int rh = rowHeight();
  if (!rh) return;
  const qint64 height = qint64(rows) * rh;
  if (fitsInt(height)) setRectHeight(int(height), handle);
}

// Column and row are judged apart: an x that would push the thumbnail off the page keeps the old
// left edge, and a row out of range keeps the old row, while the other direction still follows.
void XSheetThumb::move(double x, int row) {
  const int rh = rowHeight();
  if (!rh) return;
  const double pageWidth = m_page ? m_page->getWidth() : 0;
  int newLeft = m_rect.left();
  if (x >= 0 && x + m_rect.width() <= pageWidth) newLeft = int(x);
  if (row >= 0 && row <= kLastRow)
    m_frame = row;
  else
    row = m_frame;
  m_rect.moveLeft(newLeft);
  // Placing by row also puts the top edge back on the row grid.
  placeTop(qint64(row) * rh);
}

void XSheetThumb::translate(double dx, int rows) {
  const int rh = rowHeight();
  if (!rh) return;
  const double pageWidth = m_page ? m_page->getWidth() : 0;
  // The right edge may reach the page width itself here, one unit further than move allows.
  if (m_rect.left() + dx >= 0 && m_rect.right() + dx <= pageWidth) m_rect.translate(int(dx), 0);
  if (rows == 0) return;
  const qint64 newFrame = qint64(m_frame) + rows;
  if (newFrame < 0 || newFrame > kLastRow) return;
  const qint64 shift = qint64(rows) * rh;
  // With rows of 12 the bottom edge may come down to 1224.
  if (m_rect.bottom() + shift > qint64(kLastBottomRow) * rh) return;
  m_frame = int(newFrame);
  // Row 0 lands exactly at the page top; other rows keep whatever offset the rectangle had from
  // the grid.
  placeTop(newFrame == 0 ? 0 : m_rect.top() + shift);
}

// Squares of side s along the bottom edge: 1 left, 2 centre, 3 right. The numbers are those
// setRectHeight takes, where dragging the left handle leaves the right edge in place and the other
// way round.
QRectF XSheetThumb::handleRect(int handle, double s) const {
  const double left = m_rect.left();
  const double right = m_rect.right();
  const double top = m_rect.bottom() - s;
  switch (handle) {
  case 1: return QRectF(left, top, s, s);
  case 2: return QRectF(left + (right - left + 1) * 0.5 - 0.5 * s, top, s, s);
  case 3: return QRectF(right - s, top, s, s);
  default: return QRectF();
  }
}

// Gives 1 to 3 for a handle, 0 for the body and -1 for a miss. Handles are asked first because
// they lie over the body.
int XSheetThumb::getClickedTool(const QPointF &p) const {
  // Before the first drawTools there is no zoom, so no handle size: only the body is hit.
  if (m_zoom > 0 && std::isfinite(m_zoom)) {
    // Page units for a fixed size on screen: at a zoom of 2 the side is 4 units.
    const double s = kHandlePixels / m_zoom;
    for (int handle = 1; handle <= 3; ++handle)
      if (handleRect(handle, s).contains(p)) return handle;
  }
  // Keeps qRound within int; NaN and infinite coordinates fail the comparison too.
  const double limit = std::numeric_limits<int>::max() / 2;
  if (!(std::fabs(p.x()) < limit && std::fabs(p.y()) < limit)) return -1;
  return m_rect.contains(QPoint(qRound(p.x()), qRound(p.y()))) ? 0 : -1;
}

// Turns page and row into a frame of the scene, then of the panel: row 20 of page 2 with 144
// frames per page is scene frame 164, and in a panel starting at 150 that is frame 14. The early
// returns leave frame as the caller set it.
Larkmere::Panel *XSheetThumb::panelShown(int &frame) const {
  const int fpp = framesPerPage();
  Larkmere::Scene *scene = getScene();
  if (!scene || !fpp) return nullptr;
  const qint64 sceneFrame = qint64(m_page->getNumber() - 1) * fpp + m_frame;
  if (sceneFrame < 0 || !fitsInt(sceneFrame)) return nullptr;
  int panelStart = 0;
  Larkmere::Panel *panel = scene->getPanelByFrame(int(sceneFrame), panelStart);
  frame = int(sceneFrame) - panelStart;
  return panel;
}

Sketch *XSheetThumb::getShownSketch() const {
  int frame = 0;
  Larkmere::Panel *panel = panelShown(frame);
  return panel ? panel->getSketch() : nullptr;
}

// Renders anew and leaves the cached picture alone.
QImage XSheetThumb::renderPanel() const {
  int frame = 0;
  Larkmere::Panel *panel = panelShown(frame);
  if (!panel || !panel->getSketch()) return QImage();
  return panel->getSketch()->getOverallImage(frame, true,
                                             ModelServices::instance()->includeSymbols(), nullptr);
}

void XSheetThumb::updatePixmap() {
  int frame = 0;
  Larkmere::Panel *panel = panelShown(frame);
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  if (!sketch) return;
  const bool symbols = ModelServices::instance()->includeSymbols();
  // Everything the cached picture is judged by; a difference in one of these renders it again.
  const Rendered now{sketch->getVersion(), frame, panel->getTime(), m_rect.size(), symbols};
  // The image is tested as well, since resetPixmap drops it but leaves the key in place.
  if (m_image && now == m_rendered) return;
  const QImage picture =
      scaledPicture(sketch->getOverallImage(frame, true, symbols, nullptr), m_rect.size());
  // The old picture and key stay when rendering gives nothing, so the next call tries again.
  if (picture.isNull()) return;
  m_image = std::make_unique<QImage>(picture);
  m_rendered = now;
}

void XSheetThumb::resetPixmap() { m_image.reset(); }

void XSheetThumb::notifyThumbModified() {
  if (m_page) m_page->notifySketchModified();
  updatePixmap();
}

void XSheetThumb::draw(QPainter &painter, bool) {
  painter.setPen(QPen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawRect(m_rect);
  if (m_image && !m_image->isNull())
    painter.drawImage(boundingRect(), *m_image, QRectF(m_image->rect()));
}

void XSheetThumb::drawTools(QPainter &painter, double zoom) {
  // Remembered for getClickedTool, so that the hit areas match the squares on screen.
  m_zoom = zoom;
  // One screen pixel whatever the view's zoom.
  QPen pen{QColor(Qt::blue)};
  pen.setCosmetic(true);
  painter.setPen(pen);
  const QBrush oldBrush = painter.brush();
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(m_rect);
  if (zoom > 0 && std::isfinite(zoom)) {
    const double s = kHandlePixels / zoom;
    for (int handle : {2, 1, 3})
      painter.drawRect(handleRect(handle, s));
  }
  painter.setBrush(oldBrush);
}

void XSheetThumb::drawScaledThumb(QPainter &painter, double scale, double dx, double dy) {
  QTransform m;
  m.scale(scale, scale);
  // Applied to points before the scaling, so dx and dy are page units: with scale 2 and dx 10, x =
  // 5 lands at 30.
  m.translate(dx, dy);
  const QRect r = m.mapRect(m_rect);
  painter.setPen(QPen(QBrush(Qt::black), 2 * scale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawRect(r);
  // Rendered for the target size, not enlarged from the cached picture.
  const QImage picture = scaledPicture(renderPanel(), r.size());
  if (!picture.isNull()) painter.drawImage(QRectF(r), picture, QRectF(picture.rect()));
}

QRectF XSheetThumb::boundingRect() const { return QRectF(m_rect); }

QPolygonF XSheetThumb::shape() const { return QPolygonF(boundingRect()); }

// Clicks on a thumbnail are resolved by getClickedTool instead.
bool XSheetThumb::isPointInsideShape(const QPoint &) const { return false; }

VectorObject *XSheetThumb::clone() const { return new XSheetThumb(m_page); }
