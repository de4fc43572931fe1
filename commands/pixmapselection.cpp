#include "commands/pixmapselection.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/floatingpixelsonlayer.h"
#include "commands/pixmapselectionstep.h"
#include "commands/putpixelsback.h"
#include "commands/stepplaces.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "app/xsheetpagehandle.h"

#include <QObject>
#include <QPainter>

#include <cmath>

namespace {
using SketchP = TSmartPointerT<Sketch>;

bool s_showingSketch = false;

int nearest(double v) { return int(std::lround(v)); }

QRect integerRect(const QRectF &r) {
  return QRect(nearest(r.x()), nearest(r.y()), nearest(r.width()), nearest(r.height()));
}

QRect boundingRectOf(const QList<QPainterPath> &paths) {
  QRect out;
  for (const QPainterPath &path : paths)
    out = out.united(integerRect(path.boundingRect()));
  return out;
}

// A layer other than a panel's background is kept cropped to its content between edits: it
// takes its whole-canvas form while its pixels are read or written, and is cropped again after.
class WholeCanvas {
public:
  WholeCanvas(const Sketch *sketch, Layer *layer)
      : m_layer(layer),
        m_on(layer && !layer->isBackground() && !(sketch && sketch->isXSheetSketch())) {
    if (m_on) m_layer->enlargePixmap();
  }
  ~WholeCanvas() {
    if (m_on) m_layer->updatePixmapBBox();
  }
  WholeCanvas(const WholeCanvas &) = delete;
  WholeCanvas &operator=(const WholeCanvas &) = delete;

private:
  Layer *m_layer;
  bool m_on;
};

void notify(Sketch *sketch) {
  if (sketch) sketch->notifySketchModified();
}

// Hidden and locked layers are not edited.
bool editable(const Layer *layer) { return layer && !layer->isHidden() && !layer->isLocked(); }

QPixmap transparentPixmap(const QSize &size) {
  QPixmap p(size);
  p.fill(Qt::transparent);
  return p;
}

// --- Records

using Snapshot = PixmapSelection::Snapshot;

// An area added.
class UndoSelectPath : public PixmapSelectionStep {
public:
  UndoSelectPath(PixmapSelection *s, Snapshot before)
      : PixmapSelectionStep(QString(), s, std::move(before), s->snapshot(), s->getCurrentSketch()) {
  }
};

// The outlined pixels lifted off their layer.
class UndoMakeFloating : public PixmapSelectionStep {
public:
  // The layer's pixels under the outline's bounding rectangle as the lift found them.
  UndoMakeFloating(PixmapSelection *s, Snapshot before, const LayerForm &found, const QImage &under)
      : PixmapSelectionStep(QObject::tr("Selection"), s, std::move(before), s->snapshot(),
                            s->getCurrentSketch()),
        m_under(under) {
    keepForm(s->getCurrentLayer(), found);
  }

private:
  void redoPixels() override {
    PixelOps::deletePathsWithoutUndo(after().state.paths, acted(), after().layer.getPointer());
  }
  void undoPixels() override {
    PixelOps::putBackWithoutUndo(m_under, boundingRectOf(after().state.paths).topLeft(), acted(),
                                 after().layer.getPointer());
  }

  QImage m_under;
};

// The area a floating image under the transformation covers on its layer, with a pixel of margin
// for the smoothed edge of a rotated or scaled image.
QRect coveredArea(const QTransform &m, const QRect &bounds) {
  const QRect r = m.mapRect(QRectF(bounds)).toAlignedRect();
  return m.type() <= QTransform::TxTranslate ? r : r.adjusted(-1, -1, 1, 1);
}

// Floating pixels put down on their layer ("Confirm Transform"); the Selection tool then empties
// the selection.
class UndoPasteFloatingSelection : public PixmapSelectionStep {
public:
  UndoPasteFloatingSelection(PixmapSelection *s, const QImage &covered, const LayerForm &found)
      : PixmapSelectionStep(QObject::tr("Confirm Transform"), s, s->snapshot(), Snapshot(),
                            s->getCurrentSketch(), s->getCurrentLayer()),
        m_covered(covered) {
    keepForm(s->getCurrentLayer(), found);
  }

private:
  void redoPixels() override {
    const PixmapSelection::State &floating = before().state;
    PixelOps::pastePathWithoutUndo(floating.floating,
                                   PixelOps::rectPath(boundingRectOf(floating.paths)), acted(),
                                   changed(), floating.transformation);
  }
  void undoPixels() override {
    const PixmapSelection::State &floating = before().state;
    const QRect area = coveredArea(floating.transformation, boundingRectOf(floating.paths));
    PixelOps::putBackWithoutUndo(m_covered, area.topLeft(), acted(), changed());
  }

  // The layer's pixels the confirmed image went down over.
  QImage m_covered;
};

// Copied pixels floating over a layer, which they do not touch until put down.
class UndoPasteSelection : public PixmapSelectionStep {
public:
  UndoPasteSelection(PixmapSelection *s, Snapshot before)
      : PixmapSelectionStep(QObject::tr("Paste Selection"), s, std::move(before), s->snapshot(),
                            s->getCurrentSketch(), s->getCurrentLayer()) {}
};

// The outlined pixels cleared off a layer, or the floating pixels dropped.
class UndoDeleteSelection : public PixmapSelectionStep {
public:
  // Pushed once the outlined pixels are cleared off the layer (found in that form), before the
  // selection is emptied.
  UndoDeleteSelection(PixmapSelection *s, Sketch *sketch, Layer *layer, const QImage &cleared,
                      const LayerForm &found)
      : PixmapSelectionStep(QObject::tr("Delete Selection"), s, s->snapshot(), Snapshot(), sketch,
                            layer),
        m_cleared(cleared) {
    if (!cleared.isNull()) keepForm(layer, found);
  }

private:
  void redoPixels() override {
    if (m_cleared.isNull()) return;
    PixelOps::deletePathsWithoutUndo(before().state.paths, acted(), changed());
  }
  void undoPixels() override {
    PixelOps::putBackWithoutUndo(m_cleared, boundingRectOf(before().state.paths).topLeft(), acted(),
                                 changed());
  }

  // The layer's pixels under the outline's bounding rectangle as the delete found them; null for
  // floating pixels, which lay on no layer.
  QImage m_cleared;
};
} // namespace

// --- Pixel operations

namespace PixelOps {

QPainterPath rectPath(const QRect &rect) {
  QPainterPath path;
  path.addRect(QRectF(rect.left(), rect.top(), rect.right() - rect.left() + 1,
                      rect.bottom() - rect.top() + 1));
  return path;
}

QPixmap getPixmapFromRegion(const QPainterPath &path, const Sketch *sketch, Layer *layer) {
  if (path.isEmpty() || !layer) return QPixmap();
  FloatingPixelsOnLayer::liftOff(layer);
  WholeCanvas whole(sketch, layer);
  const QRectF r = path.boundingRect();
  QPixmap out = transparentPixmap(QSize(nearest(r.width()), nearest(r.height())));
  const QImage image = layer->getImage();
  // Only the part of the region on the layer is read; the rest stays transparent.
  const QRectF source = r & QRectF(image.rect());
  QPainter p(&out);
  p.setClipPath(path.translated(-r.topLeft()));
  if (!source.isEmpty()) p.drawImage(source.topLeft() - r.topLeft(), image, source);
  return out;
}

void clearPaths(const QList<QPainterPath> &paths, const Sketch *sketch, Layer *layer) {
  if (paths.isEmpty() || !layer) return;
  FloatingPixelsOnLayer::liftOff(layer);
  WholeCanvas whole(sketch, layer);
  QImage image = layer->getImage();
  QPainter p(&image);
  if (!layer->isBackground()) p.setCompositionMode(QPainter::CompositionMode_Source);
  const QColor cleared = layer->isBackground() ? QColor(Qt::white) : QColor(Qt::transparent);
  for (const QPainterPath &path : paths)
    p.fillPath(path, cleared);
}

void deletePathsWithoutUndo(const QList<QPainterPath> &paths, Sketch *sketch, Layer *layer) {
  if (paths.isEmpty() || !layer) return;
  clearPaths(paths, sketch, layer);
  notify(sketch);
}

QImage savedArea(const QRect &area, const Sketch *sketch, Layer *layer) {
  if (area.isEmpty() || !layer) return QImage();
  FloatingPixelsOnLayer::liftOff(layer);
  WholeCanvas whole(sketch, layer);
  return layer->getImage().copy(area);
}

void putBackWithoutUndo(const QImage &saved, const QPoint &at, Sketch *sketch, Layer *layer) {
  if (saved.isNull() || !layer) return;
  FloatingPixelsOnLayer::liftOff(layer);
  {
    WholeCanvas whole(sketch, layer);
    QImage image = layer->getImage();
    putPixelsBack(image, at, saved);
  }
  notify(sketch);
}

void drawOnLayer(const QPixmap &image, const QPainterPath &path, const Sketch *sketch, Layer *layer,
                 const QTransform &matrix) {
  if (path.isEmpty() || image.isNull() || !layer) return;
  FloatingPixelsOnLayer::liftOff(layer);
  WholeCanvas whole(sketch, layer);
  QImage target = layer->getImage();
  QPainter p(&target);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(matrix);
  p.drawPixmap(path.boundingRect().topLeft(), image);
}

void pastePathWithoutUndo(const QPixmap &image, const QPainterPath &path, Sketch *sketch,
                          Layer *layer, const QTransform &matrix) {
  if (path.isEmpty() || image.isNull() || !layer) return;
  drawOnLayer(image, path, sketch, layer, matrix);
  notify(sketch);
}

void copyPaths(QPixmap &image, const QList<QPainterPath> &paths, const QRect &rect,
               const Sketch *sketch, Layer *layer) {
  if (!layer) return;
  QPainter p(&image);
  // Each piece replaces what lies inside its own path: where paths overlap, a half-transparent
  // pixel drawn over itself would come out more opaque than on the layer.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QPainterPath &path : paths) {
    const QPixmap piece = getPixmapFromRegion(path, sketch, layer);
    const QRectF r = path.boundingRect();
    const QPoint at(nearest(r.x() - rect.left()), nearest(r.y() - rect.top()));
    p.setClipPath(path.translated(QPointF(at) - r.topLeft()));
    p.drawPixmap(at, piece);
  }
}

void makeFloatingWithoutUndo(QPixmap &image, const QList<QPainterPath> &paths, const QRect &rect,
                             Layer *layer, Sketch *sketch) {
  if (!layer) return;
  copyPaths(image, paths, rect, sketch, layer);
  // Only after every piece is lifted: overlapping paths all read the original pixels.
  deletePathsWithoutUndo(paths, sketch, layer);
}

} // namespace PixelOps

// --- The selection

PixmapSelection::PixmapSelection(EditingWindowHandle::EditingWindow window) : m_window(window) {}

PixmapSelection::~PixmapSelection() = default;

QRect PixmapSelection::boundingRect() const { return boundingRectOf(m_paths); }

void PixmapSelection::selectNone(bool notify) {
  m_paths.clear();
  m_floating = QPixmap();
  m_transformation = QTransform();
  m_center = QPointF();
  m_layer.reset();
  m_sketch.reset();
  if (notify) announce();
}

void PixmapSelection::onReplaced() {
  // A step taking the user back makes the selection it found current; what this one holds is
  // its own steps' to give back, and stays.
  if (!StepPlaces::isGivingBack()) dropOutline(false);
}

Layer *PixmapSelection::getCurrentLayer() const {
  if (isFloating() || !m_sketch) return m_layer.getPointer();
  return m_sketch->getCurrentLayer();
}

void PixmapSelection::bringBack(const Snapshot &s, Sketch *acted) {
  // Held: the sketch left may have no other owner.
  const SketchP left = m_sketch;
  Sketch *lies = s.sketch.getPointer();
  showSketch(lies ? lies : acted);
  restore(lies, s.layer.getPointer(), s.state);
  const int layer = lies ? lies->getLayerIndex(s.layer.getPointer()) : -1;
  if (!isEmpty() && !isFloating() && layer >= 0 && layer != lies->getCurrentLayerIndex())
    lies->setCurrentLayerIndex(layer);
  notify(left.getPointer());
  if (m_sketch != left) notify(m_sketch.getPointer());
}

bool PixmapSelection::liesOffStoryBoard() const {
  return !isEmpty() && m_sketch && !inStoryBoard(m_sketch.getPointer());
}

void PixmapSelection::putAwayIfGone() {
  if (!liesOffStoryBoard()) return;
  if (isFloating()) {
    pasteFloatingSelection();
    selectNone(true);
    return;
  }
  // As floating pixels are put down: Undo brings the outline back with its panel or page.
  dropOutline(true, true);
}

void PixmapSelection::dropOutline(bool notify, bool asStep) {
  if (isEmpty() || isFloating()) return;
  Sketch *sketch = m_sketch.getPointer();
  QUndoStack *history = TApp::instance()->getEditingWindowHandle()->historyShowing(sketch);
  const Snapshot before = snapshot();
  selectNone(false);
  if (asStep || History::isBuilding(history))
    Undo::push(new PixmapSelectionStep(QString(), this, before, snapshot(), sketch), history);
  if (notify) announce();
}

void PixmapSelection::restore(Sketch *sketch, Layer *layer, const State &state) {
  m_sketch = sketch;
  m_layer = layer;
  m_paths = state.paths;
  m_center = state.center;
  m_transformation = state.transformation;
  m_floating = state.floating;
}

Sketch *PixmapSelection::currentSketch() const {
  TApp *app = TApp::instance();
  if (m_window == EditingWindowHandle::XSheetEditingWindow) {
    XSheetPage *page = app->getXSheetPageHandle()->getPage();
    return page ? page->getSketch() : nullptr;
  }
  Larkmere::Panel *panel = app->getPanelHandle()->getPanel();
  return panel ? panel->getSketch() : nullptr;
}

void PixmapSelection::showSketch(Sketch *sketch) {
  TApp *app = TApp::instance();
  // A panel or page that has left the storyboard is never made current.
  if (!inStoryBoard(sketch)) return;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (Larkmere::Panel *panel = sketch->getPanel()) {
    if (!app->isMainWindowActive() || app->getPanelHandle()->getPanel() == panel) return;
    s_showingSketch = true;
    app->getPanelHandle()->setPanel(panel);
  } else {
    XSheetPage *page = sb->getXSheetPageOf(sketch);
    if (!page || app->getXSheetPageHandle()->getPage() == page) return;
    s_showingSketch = true;
    app->getXSheetPageHandle()->setPage(page);
  }
  s_showingSketch = false;
}

bool PixmapSelection::isShowingSketch() { return s_showingSketch; }

Sketch *PixmapSelection::getTargetSketch() {
  return m_sketch ? m_sketch.getPointer() : currentSketch();
}

bool PixmapSelection::takesPaste(const ClipboardData *data) const {
  return dynamic_cast<const PixmapData *>(data) != nullptr;
}

void PixmapSelection::selectPath(const QPainterPath &path) {
  // Added to floating pixels, the area would be theirs and shift them where they float; a paste
  // and a second lift do nothing then either.
  putAwayIfGone();
  Sketch *sketch = currentSketch();
  if (isFloating() || !sketch) return;
  const Snapshot before = snapshot();
  m_sketch = sketch;
  m_paths.append(path);
  m_center = QPointF(boundingRect().center());
  Undo::push(new UndoSelectPath(this, before));
}

void PixmapSelection::makeFloating() {
  putAwayIfGone();
  // Lifting again would drop the pixels floating already.
  if (m_paths.isEmpty() || isFloating()) return;
  const Snapshot before = snapshot();
  Sketch *sketch = currentSketch();
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!editable(layer)) return;
  const LayerForm found(layer);
  const QRect r = boundingRect();
  const QImage under = PixelOps::savedArea(r, sketch, layer);
  m_floating = transparentPixmap(r.size());
  m_sketch = sketch;
  m_layer = layer;
  PixelOps::makeFloatingWithoutUndo(m_floating, m_paths, r, layer, sketch);
  Undo::push(new UndoMakeFloating(this, before, found, under));
}

void PixmapSelection::pasteFloatingSelection() {
  if (!isFloating()) return;
  // The image goes back onto the layer it was lifted from, whichever panel is current now.
  Sketch *sketch = m_sketch.getPointer();
  Layer *layer = m_layer.getPointer();
  const QRect area = coveredArea(m_transformation, boundingRect());
  const LayerForm found(layer);
  auto *record =
      new UndoPasteFloatingSelection(this, PixelOps::savedArea(area, sketch, layer), found);
  Undo::push(record, TApp::instance()->getEditingWindowHandle()->historyShowing(sketch));
  PixelOps::pastePathWithoutUndo(m_floating, PixelOps::rectPath(boundingRect()), sketch, layer,
                                 m_transformation);
  m_floating = QPixmap();
}

void PixmapSelection::doCopy() {
  putAwayIfGone();
  if (m_paths.isEmpty()) return;
  QPixmap image = m_floating;
  if (!isFloating()) {
    Sketch *sketch = currentSketch();
    Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
    if (!layer) return;
    const QRect bounds = boundingRect();
    image = transparentPixmap(bounds.size());
    PixelOps::copyPaths(image, m_paths, bounds, sketch, layer);
  }
  Clipboard::instance()->setData(new PixmapData(image, m_paths, m_transformation, m_center),
                                 "Copy Pixmap", false);
}

void PixmapSelection::doPaste() {
  const auto *data = dynamic_cast<const PixmapData *>(Clipboard::instance()->getData());
  if (!data) return;
  putAwayIfGone();
  if (isFloating()) return;
  Sketch *sketch = currentSketch();
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!editable(layer)) return;
  const Snapshot before = snapshot();
  selectNone(false);
  restore(sketch, layer,
          {data->getPaths(), data->getCenter(), data->getMatrix(), data->getPixmap()});
  sketch->notifySketchModified();
  Undo::push(new UndoPasteSelection(this, before));
  if (m_showFloating) m_showFloating();
}

Layer *PixmapSelection::deleteTarget() const {
  if (m_paths.isEmpty()) return nullptr;
  // Pixels lifted off a layer locked or hidden since are that layer's still: they are no more
  // deleted than pixels under an outline on it.
  Layer *layer = m_layer.getPointer();
  if (!isFloating()) {
    Sketch *current = currentSketch();
    layer = current ? current->getCurrentLayer() : nullptr;
  }
  return editable(layer) ? layer : nullptr;
}

void PixmapSelection::doDelete() {
  putAwayIfGone();
  Layer *layer = deleteTarget();
  if (!layer) return;
  Sketch *current = currentSketch();
  // Floating pixels lie on no layer: they just go. Outlined ones are cleared off the current
  // layer.
  Sketch *sketch = isFloating() ? m_sketch.getPointer() : current;
  QImage cleared;
  const LayerForm found(layer);
  const QRect r = boundingRect();
  if (!isFloating() && r.isValid()) {
    cleared = PixelOps::savedArea(r, sketch, layer);
    // Announced once below, however many areas the outline has.
    PixelOps::clearPaths(m_paths, sketch, layer);
  }
  Undo::push(new UndoDeleteSelection(this, sketch, layer, cleared, found));
  selectNone(false);
  notify(sketch);
  if (sketch != current) notify(current);
}

void PixmapSelection::doCut() {
  putAwayIfGone();
  // Nothing to delete makes no empty step.
  if (deleteTarget()) Undo::cut(this, QObject::tr("Cut Selection"));
}
