#include "commands/pixmapselection.h"

#include "app/editingwindowhandle.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/floatingpixelsonlayer.h"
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
#include <QUndoCommand>

#include <cmath>

namespace {
using LayerP = TSmartPointerT<Layer>;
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

void mark(Layer *layer) {
  if (layer) layer->setStatus(Layer::Modified);
}

// Hidden and locked layers are not edited.
bool editable(const Layer *layer) { return layer && !layer->isHidden() && !layer->isLocked(); }

QPixmap transparentPixmap(const QSize &size) {
  QPixmap p(size);
  p.fill(Qt::transparent);
  return p;
}

// --- Records

// What the records of a selection's pixels keep: the selection, the selection as the step found
// it (which Undo gives back), its state at the push with its sketch and layer (counted), and
// whether the redo the push performs is still to come; that one only marks, since the change is
// already made.
class SelectionRecord : public QUndoCommand {
protected:
  SelectionRecord(const QString &text, PixmapSelection *s, PixmapSelection::Snapshot before)
      : QUndoCommand(text), m_selection(s), m_before(std::move(before)), m_state(s->state()),
        m_sketch(s->getCurrentSketch()), m_layer(s->getCurrentLayer()) {}
  // Pushed before the step changes the selection.
  SelectionRecord(const QString &text, PixmapSelection *s)
      : SelectionRecord(text, s, s->snapshot()) {}
  bool takeFirstRedo() {
    const bool first = m_firstRedo;
    m_firstRedo = false;
    return first;
  }
  Sketch *sketch() const { return m_sketch.getPointer(); }
  Layer *layer() const { return m_layer.getPointer(); }
  // The selection as the step found it, on the sketch and layer it lay on then, whichever panel
  // or page is current now.
  void restoreBefore() {
    m_selection->restore(m_before);
    notify(m_before.sketch.getPointer());
  }

  PixmapSelection *m_selection;
  PixmapSelection::Snapshot m_before;
  PixmapSelection::State m_state;
  SketchP m_sketch;
  LayerP m_layer;

private:
  bool m_firstRedo = true;
};

// An area added on a sketch over one of its layers. Undo and Redo give back the whole selection
// as the step found and left it: an outline that lay on another panel or page goes back there,
// and floating pixels stay on their own sketch and layer.
class UndoSelectPath : public QUndoCommand {
public:
  UndoSelectPath(PixmapSelection *s, Sketch *sketch, Layer *layer)
      : m_selection(s), m_sketch(sketch), m_layer(layer), m_before(s->snapshot()) {}
  void setAfter(PixmapSelection::Snapshot after) { m_after = std::move(after); }
  void redo() override {
    if (m_firstRedo) {
      m_firstRedo = false;
      return;
    }
    apply(m_after);
  }
  void undo() override { apply(m_before); }

private:
  void apply(const PixmapSelection::Snapshot &to) {
    Sketch *lies = to.sketch ? to.sketch.getPointer() : m_sketch.getPointer();
    PixmapSelection::showSketch(lies);
    // An outline is of the layer it was drawn on: it comes back over that layer, which Delete,
    // Cut and Copy then act on, whichever layer was picked since.
    if (m_sketch && lies == m_sketch.getPointer()) {
      const int layer = m_sketch->getLayerIndex(m_layer.getPointer());
      if (layer >= 0 && layer != m_sketch->getCurrentLayerIndex())
        m_sketch->setCurrentLayerIndex(layer);
    }
    m_selection->restore(to);
    notify(m_sketch.getPointer());
    if (lies != m_sketch.getPointer()) notify(lies);
  }
  PixmapSelection *m_selection;
  SketchP m_sketch;
  LayerP m_layer;
  PixmapSelection::Snapshot m_before, m_after;
  bool m_firstRedo = true;
};

class UndoMakeFloating : public SelectionRecord {
public:
  UndoMakeFloating(PixmapSelection *s, PixmapSelection::Snapshot before)
      : SelectionRecord(QObject::tr("Selection"), s, std::move(before)) {
    m_state.floating = QPixmap();
  }
  void redo() override {
    if (takeFirstRedo()) return;
    m_selection->selectNone(false);
    m_selection->restore(sketch(), layer(), m_state);
    const QRect r = m_selection->boundingRect();
    QPixmap image = transparentPixmap(r.size());
    PixelOps::makeFloatingWithoutUndo(image, m_state.paths, r, m_layer.getPointer(),
                                      m_sketch.getPointer());
    m_selection->setFloatingSelection(image);
  }
  void undo() override {
    PixelOps::pastePathWithoutUndo(
        m_selection->getFloatingPixmap(), PixelOps::rectPath(m_selection->boundingRect()),
        m_sketch.getPointer(), m_layer.getPointer(), m_selection->getTranformation());
    // The outline lies where it lay before the lift, which may be another panel or page.
    restoreBefore();
  }
};

// The area a floating image under the transformation covers on its layer, with a pixel of margin
// for the smoothed edge of a rotated or scaled image.
QRect coveredArea(const QTransform &m, const QRect &bounds) {
  const QRect r = m.mapRect(QRectF(bounds)).toAlignedRect();
  return m.type() <= QTransform::TxTranslate ? r : r.adjusted(-1, -1, 1, 1);
}

class UndoPasteFloatingSelection : public SelectionRecord {
public:
  UndoPasteFloatingSelection(PixmapSelection *s, const QPixmap &covered)
      : SelectionRecord(QObject::tr("Confirm Transform"), s), m_covered(covered) {}
  void redo() override {
    if (takeFirstRedo()) {
      mark(layer());
      return;
    }
    PixelOps::pastePathWithoutUndo(
        m_state.floating, PixelOps::rectPath(boundingRectOf(m_state.paths)), m_sketch.getPointer(),
        m_layer.getPointer(), m_state.transformation);
    m_selection->selectNone(false);
    PixmapSelection::showSketch(m_sketch.getPointer());
    mark(m_layer.getPointer());
  }
  void undo() override {
    PixmapSelection::showSketch(m_sketch.getPointer());
    restoreBefore();
    const QPainterPath area =
        PixelOps::rectPath(coveredArea(m_state.transformation, boundingRectOf(m_state.paths)));
    PixelOps::deletePathWithoutUndo(area, m_sketch.getPointer(), m_layer.getPointer());
    PixelOps::pastePathWithoutUndo(m_covered, area, m_sketch.getPointer(), m_layer.getPointer(),
                                   QTransform());
    mark(m_layer.getPointer());
  }

private:
  // The layer's pixels the confirmed image went down over.
  QPixmap m_covered;
};

class UndoPasteSelection : public SelectionRecord {
public:
  UndoPasteSelection(PixmapSelection *s, PixmapSelection::Snapshot before)
      : SelectionRecord(QObject::tr("Paste Selection"), s, std::move(before)) {}
  void redo() override {
    if (takeFirstRedo()) {
      mark(layer());
      return;
    }
    m_selection->selectNone(false);
    PixmapSelection::showSketch(m_sketch.getPointer());
    m_selection->restore(m_sketch.getPointer(), m_layer.getPointer(), m_state);
    mark(m_layer.getPointer());
    notify(m_sketch.getPointer());
  }
  void undo() override {
    // An outline the paste replaced comes back.
    restoreBefore();
    mark(m_layer.getPointer());
    notify(m_sketch.getPointer());
  }
};

class UndoDeleteSelection : public SelectionRecord {
public:
  UndoDeleteSelection(PixmapSelection *s, Sketch *deleteSketch, Sketch *current, Layer *layer)
      : SelectionRecord(QObject::tr("Delete Selection"), s), m_deleteSketch(deleteSketch),
        m_rect(s->boundingRect()), m_wasFloating(s->isFloating()) {
    m_sketch = current;
    m_layer = layer;
  }

  // The pixels the delete takes away: the floating image, or the paths lifted off the layer.
  void takePixels() {
    if (m_wasFloating) return;
    m_state.floating = transparentPixmap(m_rect.size());
    PixelOps::makeFloatingWithoutUndo(m_state.floating, m_state.paths, m_rect, m_layer.getPointer(),
                                      m_deleteSketch.getPointer());
  }
  void redo() override {
    if (takeFirstRedo()) {
      mark(layer());
      return;
    }
    if (m_state.paths.isEmpty()) return;
    PixmapSelection::showSketch(m_sketch.getPointer());
    if (!m_wasFloating)
      for (const QPainterPath &path : m_state.paths)
        PixelOps::deletePathWithoutUndo(path, m_sketch.getPointer(), m_layer.getPointer());
    m_selection->selectNone(false);
    notify(m_before.sketch.getPointer());
    mark(m_layer.getPointer());
  }
  void undo() override {
    if (m_rect.left() > m_rect.right() || m_rect.top() > m_rect.bottom()) return;
    Sketch *d = m_deleteSketch.getPointer();
    PixmapSelection::showSketch(d);
    if (!m_wasFloating)
      PixelOps::pastePathWithoutUndo(m_state.floating, PixelOps::rectPath(m_rect), d,
                                     m_layer.getPointer(), QTransform());
    // The outline or the floating pixels come back where they lay.
    restoreBefore();
    mark(m_layer.getPointer());
  }

private:
  // The state's floating image is what the delete keeps for its undo.
  SketchP m_deleteSketch;
  QRect m_rect;
  bool m_wasFloating;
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

void deletePathWithoutUndo(const QPainterPath &path, Sketch *sketch, Layer *layer) {
  if (path.isEmpty() || !layer) return;
  FloatingPixelsOnLayer::liftOff(layer);
  {
    WholeCanvas whole(sketch, layer);
    QImage image = layer->getImage();
    QPainter p(&image);
    if (layer->isBackground()) {
      p.fillPath(path, Qt::white);
    } else {
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillPath(path, Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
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

void makeFloatingWithoutUndo(QPixmap &image, const QList<QPainterPath> &paths, const QRect &rect,
                             Layer *layer, Sketch *sketch) {
  if (!layer) return;
  {
    QPainter p(&image);
    for (const QPainterPath &path : paths) {
      const QPixmap piece = getPixmapFromRegion(path, sketch, layer);
      const QRectF r = path.boundingRect();
      p.drawPixmap(QPoint(nearest(r.x() - rect.left()), nearest(r.y() - rect.top())), piece);
    }
  }
  // Only after every piece is lifted: overlapping paths all read the original pixels.
  for (const QPainterPath &path : paths)
    deletePathWithoutUndo(path, sketch, layer);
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
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void PixmapSelection::onReplaced() {
  if (!isFloating()) selectNone(false);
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
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !sb->containsSketch(sketch)) return;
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
  // Floating pixels stay on the sketch and layer they were lifted from or pasted over, whichever
  // panel or page is current.
  const bool floating = isFloating();
  Sketch *sketch = floating ? m_sketch.getPointer() : currentSketch();
  Layer *layer = floating ? m_layer.getPointer() : sketch ? sketch->getCurrentLayer() : nullptr;
  auto *record = new UndoSelectPath(this, sketch, layer);
  Undo::push(record);
  m_sketch = sketch;
  m_paths.append(path);
  m_center = QPointF(boundingRect().center());
  record->setAfter(snapshot());
}

void PixmapSelection::makeFloating() {
  // Lifting again would drop the pixels floating already.
  if (m_paths.isEmpty() || isFloating()) return;
  const Snapshot before = snapshot();
  Sketch *sketch = currentSketch();
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!editable(layer)) return;
  const QRect r = boundingRect();
  m_floating = transparentPixmap(r.size());
  m_sketch = sketch;
  m_layer = layer;
  PixelOps::makeFloatingWithoutUndo(m_floating, m_paths, r, layer, sketch);
  Undo::push(new UndoMakeFloating(this, before));
}

void PixmapSelection::pasteFloatingSelection() {
  if (!isFloating()) return;
  // The image goes back onto the layer it was lifted from, whichever panel is current now.
  Sketch *sketch = m_sketch.getPointer();
  Layer *layer = m_layer.getPointer();
  const QPainterPath area = PixelOps::rectPath(coveredArea(m_transformation, boundingRect()));
  auto *record =
      new UndoPasteFloatingSelection(this, PixelOps::getPixmapFromRegion(area, sketch, layer));
  Undo::push(record, TApp::instance()->getEditingWindowHandle()->historyShowing(sketch));
  PixelOps::pastePathWithoutUndo(m_floating, PixelOps::rectPath(boundingRect()), sketch, layer,
                                 m_transformation);
  m_floating = QPixmap();
}

void PixmapSelection::doCopy() {
  if (m_paths.isEmpty()) return;
  QPixmap image = m_floating;
  if (!isFloating()) {
    Sketch *sketch = currentSketch();
    Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
    if (!layer) return;
    const QRect bounds = boundingRect();
    image = transparentPixmap(bounds.size());
    QPainter p(&image);
    for (const QPainterPath &path : m_paths) {
      const QRectF r = path.boundingRect();
      p.drawPixmap(QPoint(nearest(r.x() - bounds.left()), nearest(r.y() - bounds.top())),
                   PixelOps::getPixmapFromRegion(path, sketch, layer));
    }
  }
  Clipboard::instance()->setData(new PixmapData(image, m_paths, m_transformation, m_center),
                                 "Copy Pixmap", false);
}

void PixmapSelection::doPaste() {
  const auto *data = dynamic_cast<const PixmapData *>(Clipboard::instance()->getData());
  if (!data || isFloating()) return;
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
  Layer *layer = deleteTarget();
  if (!layer) return;
  Sketch *current = currentSketch();
  Sketch *deleteSketch = isFloating() ? m_sketch.getPointer() : current;
  auto *record = new UndoDeleteSelection(this, deleteSketch, current, layer);
  record->takePixels();
  Undo::push(record);
  selectNone(false);
  notify(current);
}

void PixmapSelection::doCut() {
  // Nothing to delete makes no empty step.
  if (deleteTarget()) Undo::cut(this, QObject::tr("Cut Selection"));
}
