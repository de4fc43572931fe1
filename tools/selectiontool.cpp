#include "tools/selectiontool.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/pixmapselectionstep.h"
#include "commands/stepplaces.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "tools/cursors.h"

#include <QApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
// Handle ids.
enum Handle { None = -1, Inside = 0, Ring = 9, Center = 10 };

QPoint truncated(const TPointD &p) { return QPoint(int(p.x), int(p.y)); }

QRectF outline(const QRect &r) {
  return QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
}

// Rectangle widths and heights counted in pixels, both ends included.
double pixelWidth(const QRect &r) { return r.right() - r.left() + 1; }
double pixelHeight(const QRect &r) { return r.bottom() - r.top() + 1; }

using Snapshot = PixmapSelection::Snapshot;

// The selection as it is, with another transformation or centre: what a drag of a handle found.
Snapshot withTransformation(const PixmapSelection &s, const QTransform &m) {
  Snapshot out = s.snapshot();
  out.state.transformation = m;
  return out;
}

Snapshot withCenter(const PixmapSelection &s, const QPointF &c) {
  Snapshot out = s.snapshot();
  out.state.center = c;
  return out;
}

// An image dropped on a sketch as floating pixels. An image floating before is put down by the
// caller, as a record of its own below this one in the same step, so that no redo here ever
// pushes a record.
class UndoSetFloatingSelection : public PixmapSelectionStep {
public:
  UndoSetFloatingSelection(PixmapSelection *s, Snapshot before)
      : PixmapSelectionStep(QObject::tr("Set Floating Selection"), s, std::move(before),
                            s->snapshot(), s->getCurrentSketch()) {}
};

// The fixed point of a scale handle and the directions it scales.
struct ScaleHandle {
  QPoint anchor;
  bool x, y;
};

ScaleHandle scaleHandleOf(int id, const QRect &b) {
  switch (id) {
  case 1: return {QPoint(b.right(), b.top()), true, true};
  case 2: return {QPoint(b.right(), b.bottom()), true, true};
  case 3: return {QPoint(b.left(), b.bottom()), true, true};
  case 4: return {QPoint(b.left(), b.top()), true, true};
  case 5: return {QPoint(b.right(), b.top()), true, false};
  case 6: return {QPoint(b.left(), b.top()), true, false};
  case 7: return {QPoint(b.left(), b.bottom()), false, true};
  default: return {QPoint(b.left(), b.top()), false, true};
  }
}
} // namespace

SelectionTool::SelectionTool(EditingWindowHandle::EditingWindow window)
    : TTool("SelectionTool"), m_window(window), m_selection(window) {
  m_selection.setShowFloating([this] { showSelection(); });
  TApp::instance()->getSelectionHandle()->setStandingSelection(window, &m_selection);
}

SelectionTool::~SelectionTool() = default;

// --- Coordinates

QTransform SelectionTool::layerMatrix() const {
  if (!m_layer || (m_sketch && m_sketch->isXSheetSketch())) return QTransform();
  return m_layer->getCurrentMatrix();
}

QTransform SelectionTool::worldToSelection() const {
  return layerMatrix().inverted() * m_selection.getTranformation().inverted();
}

QPoint SelectionTool::getLayerPoint(const QPoint &p) const {
  if (!m_layer) return QPoint(0, 0);
  if (m_sketch && m_sketch->isXSheetSketch()) return p;
  return m_layer->getCurrentMatrix().inverted().map(p);
}

void SelectionTool::correctRect(QPoint &a, QPoint &b) {
  const QPoint lo(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
  const QPoint hi(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
  a = lo;
  b = hi;
}

// A handle is 6 window pixels wide on the viewer whatever the zoom, layer and selection
// transformation.
QPointF SelectionTool::handleSize(const QTransform &layer, const Viewer *viewer) const {
  const QTransform view = viewer ? viewer->getMatrix() : QTransform();
  const QTransform p = layer * view * m_selection.getTranformation();
  const double nx = std::hypot(p.m11(), p.m12());
  const double ny = std::hypot(p.m21(), p.m22());
  return QPointF(nx > 1e-6 ? 6 / nx : 6, ny > 1e-6 ? 6 / ny : 6);
}

// --- Handles

void SelectionTool::updateSensitiveAreas(const Viewer *viewer) {
  m_handles.clear();
  if (m_selection.isEmpty()) return;
  const QRect b = m_selection.boundingRect();
  const QPointF s = handleSize(layerMatrix(), viewer);
  const double l = b.left(), t = b.top(), w = pixelWidth(b), h = pixelHeight(b);
  const int mx = int(l + w / 2), my = int(t + h / 2);
  const QPointF c = m_selection.getCenter();
  m_handles[1] = QRectF(l, t + h - s.y(), s.x(), s.y());
  m_handles[2] = QRectF(l, t, s.x(), s.y());
  m_handles[3] = QRectF(l + w - s.x(), t, s.x(), s.y());
  m_handles[4] = QRectF(l + w - s.x(), t + h - s.y(), s.x(), s.y());
  m_handles[5] = QRectF(l - s.x() / 2, my - s.y() / 2, s.x(), s.y());
  m_handles[6] = QRectF(l + w - s.x() / 2, my - s.y() / 2, s.x(), s.y());
  m_handles[7] = QRectF(mx - s.x() / 2, t - s.y() / 2, s.x(), s.y());
  m_handles[8] = QRectF(mx - s.x() / 2, t + h - s.y() / 2, s.x(), s.y());
  m_handles[Center] = QRectF(c.x() - s.x() / 2, c.y() - s.y() / 2, s.x(), s.y());
}

int SelectionTool::getClickedTool(const TPointD &pos) {
  // The canvas under the pointer: the one pressed, or hovered over. Its handles are those drawn
  // on it, sized for its zoom, whichever canvas was pressed or drawn on last.
  const Viewer *viewer = getViewer();
  if (!viewer || m_selection.isEmpty()) return None;
  // Handles of pixels on a page or panel the viewer does not show are nowhere to be grabbed.
  const Sketch *lies = m_selection.getCurrentSketch();
  if (lies && viewer->getSketch() != lies) return None;
  updateSensitiveAreas(viewer);
  const QPointF p = worldToSelection().map(QPointF(pos.x, pos.y));
  const QPointF s = handleSize(layerMatrix(), viewer);
  for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
    if (it.value().adjusted(-s.x(), -s.y(), s.x(), s.y()).contains(p)) return it.key();
  const QRectF b = outline(m_selection.boundingRect());
  const QRectF outer = b.adjusted(-5 * s.x(), -5 * s.y(), 5 * s.x(), 5 * s.y());
  const QRectF inner = b.adjusted(-2 * s.x(), -2 * s.y(), 2 * s.x(), 2 * s.y());
  if (outer.contains(p) && !inner.contains(p)) return Ring;
  return b.contains(p) ? Inside : None;
}

int SelectionTool::getCursorId() const {
  using namespace ToolCursor;
  switch (m_hovered) {
  case Inside: return Move;
  case 1:
  case 3: return Scale;
  case 2:
  case 4: return ReverseScale;
  case 5:
  case 6: return ScaleH;
  case 7:
  case 8: return ScaleV;
  case Ring: return Rotate;
  case None: break;
  default: return Select;
  }
  const Sketch *sketch = m_rememberedViewer ? m_rememberedViewer->getSketch() : nullptr;
  const Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (layer && layer->isLocked()) return NoDrawLocked;
  if (layer && layer->isHidden()) return NoDrawHidden;
  return Select;
}

// --- Press

bool SelectionTool::isSketchNote(const Sketch *sketch) const {
  return sketch->getPanel() && sketch->getPanel()->getSketchNote() == sketch;
}

bool SelectionTool::isOwnViewer(const Viewer *viewer) const {
  const Sketch *sketch = viewer ? viewer->getSketch() : nullptr;
  return sketch && EditingWindowHandle::windowShowing(sketch) == m_window;
}

bool SelectionTool::inOwnGesture() const {
  return getViewer() == m_rememberedViewer && isOwnViewer(m_rememberedViewer) &&
         !isSketchNote(m_rememberedViewer->getSketch());
}

bool SelectionTool::pressAllowed() {
  // Another window's canvas shows none of this window's selection.
  if (!isOwnViewer(getViewer())) return false;
  m_rememberedViewer = getViewer();
  Sketch *sketch = m_rememberedViewer->getSketch();
  if (isSketchNote(sketch)) return false;
  Layer *layer = sketch->getCurrentLayer();
  if (!layer || layer->isHidden() || layer->isLocked()) return false;
  m_sketch = sketch;
  m_layer = layer;
  return true;
}

void SelectionTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  if (!pressAllowed()) return;
  m_selection.putAwayIfGone();
  m_selection.makeCurrent();
  m_savedCenter = m_selection.getCenter();
  if (!m_selection.isEmpty() && m_selection.isFloating() &&
      m_selection.getCurrentSketch() != m_sketch.getPointer()) {
    m_selection.pasteFloatingSelection();
    m_selection.selectNone(false);
  }
  m_pressPos = m_lastPos = QPointF(pos.x, pos.y);
  m_pressPoint = worldToSelection().map(truncated(pos));
  // The press finds its handle itself: a pen may press without hovering first.
  m_hovered = getClickedTool(pos);
  const bool polylineGoingOn = m_mode == Polyline && !m_lasso.isEmpty();
  if (!m_selection.isEmpty() && !e.ctrl && !polylineGoingOn) {
    pressOnSelection();
    return;
  }
  if (m_selection.isFloating()) return;
  startOutline();
}

void SelectionTool::pressOnSelection() {
  m_selecting = false;
  if (m_hovered == None) {
    if (m_selection.isFloating()) {
      m_selection.pasteFloatingSelection();
      m_selection.selectNone(false);
      m_rememberedViewer->invalidateAll();
    } else {
      m_selection.selectNone(false);
    }
    return;
  }
  if (!m_selection.isFloating() && m_hovered != Center) m_selection.makeFloating();
  m_pressMatrix = m_selection.getTranformation();
}

void SelectionTool::startOutline() {
  m_selecting = true;
  const QPoint q = getLayerPoint(truncated(TPointD(m_pressPos.x(), m_pressPos.y())));
  m_rubberBand = QRect(q, QSize(0, 0));
  if (m_mode == Rectangular) return;
  if (m_lasso.isEmpty()) m_lasso.moveTo(q);
  m_lasso.lineTo(q);
  m_polyline = m_lasso;
}

// --- Drag

void SelectionTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (!inOwnGesture()) return;
  const QRectF before = affectedArea();
  const QPoint q = getLayerPoint(truncated(pos));
  if (m_selecting) {
    if (m_mode == Rectangular) {
      QPoint a = getLayerPoint(truncated(TPointD(m_pressPos.x(), m_pressPos.y()))), b = q;
      correctRect(a, b);
      m_rubberBand = QRect(a, b);
    } else if (m_mode == Freehand) {
      m_lasso.lineTo(q);
    }
  } else {
    dragHandle(pos, e);
  }
  m_lastPos = QPointF(pos.x, pos.y);
  invalidateLayerArea(before | affectedArea());
}

void SelectionTool::dragHandle(const TPointD &pos, const TMouseEvent &e) {
  if (!m_layer) m_layer = m_rememberedViewer->getSketch()->getCurrentLayer();
  if (!m_layer || m_layer->isHidden() || m_layer->isLocked()) return;
  if (m_hovered == Inside) {
    const QPoint d = getLayerPoint(truncated(pos)) -
                     getLayerPoint(truncated(TPointD(m_lastPos.x(), m_lastPos.y())));
    m_selection.transform(QTransform::fromTranslate(d.x(), d.y()));
  } else if (m_hovered == Ring) {
    rotate(pos);
  } else if (m_hovered == Center) {
    moveCenter(pos);
  } else if (m_hovered >= 1 && m_hovered <= 8) {
    const bool shift = e.shift || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    scaleHandle(pos, e.alt, shift);
  }
}

void SelectionTool::rotate(const TPointD &pos) {
  const QTransform m = worldToSelection();
  const QPointF o = m_selection.getCenter();
  const QPointF a = m.map(m_lastPos) - o;
  const QPointF b = m.map(QPointF(pos.x, pos.y)) - o;
  const double na = QPointF::dotProduct(a, a), nb = QPointF::dotProduct(b, b);
  if (na < 1e-8 || nb < 1e-8) return;
  const double cross = a.x() * b.y() - a.y() * b.x();
  double theta = std::asin(std::clamp(cross / std::sqrt(na * nb), -1.0, 1.0));
  if (m.m11() >= 0) theta = -theta;
  if (m.m22() < 0) theta = -theta;
  const QPointF w = m_selection.getTranformation().map(o);
  const double c = std::cos(theta), s = std::sin(theta);
  m_selection.transform(QTransform::fromTranslate(-w.x(), -w.y()) *
                        QTransform(c, -s, s, c, w.x(), w.y()));
}

void SelectionTool::moveCenter(const TPointD &pos) {
  const QTransform m = worldToSelection();
  const QPointF candidate = m_savedCenter + m.map(QPointF(pos.x, pos.y)) - m.map(m_pressPos);
  const QRect b = m_selection.boundingRect();
  const QPointF middle((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2);
  // Near the middle of the selection the centre snaps onto it.
  m_selection.setCenter((candidate - middle).manhattanLength() > 10 ? candidate : middle);
}

void SelectionTool::scaleHandle(const TPointD &pos, bool alt, bool shift) {
  const QPoint p = worldToSelection().map(QPointF(pos.x, pos.y)).toPoint();
  ScaleHandle h = scaleHandleOf(m_hovered, m_selection.boundingRect());
  if (alt) h.anchor = m_selection.getCenter().toPoint();
  scale(p, h.anchor, h.x, h.y, shift);
  if (!alt) return;
  // About the centre: the centre stays where it was at the press.
  const QPointF g = m_selection.getTranformation().map(QPointF(h.anchor));
  const QPointF k = m_pressMatrix.map(QPointF(h.anchor));
  m_selection.transform(QTransform::fromTranslate(k.x() - g.x(), k.y() - g.y()));
}

void SelectionTool::scale(const QPoint &pos, const QPoint &anchor, bool scaleX, bool scaleY,
                          bool shift) {
  double kx = m_pressPoint.x() == anchor.x()
                  ? 1
                  : double(pos.x() - anchor.x()) / (m_pressPoint.x() - anchor.x());
  double ky = m_pressPoint.y() == anchor.y()
                  ? 1
                  : double(pos.y() - anchor.y()) / (m_pressPoint.y() - anchor.y());
  if (shift && scaleX && scaleY) {
    // The bounding rectangle keeps the proportions it had at the press.
    const QRect b = m_selection.boundingRect();
    const QRect r0 = m_pressMatrix.mapRect(b), r1 = m_selection.getTranformation().mapRect(b);
    const double a = pixelWidth(r0) / pixelWidth(r1), c = pixelHeight(r0) / pixelHeight(r1);
    ky = a == c ? kx : kx * c / a;
  }
  if (!scaleX) kx = 1;
  if (!scaleY) ky = 1;
  const QTransform m = QTransform::fromTranslate(-anchor.x(), -anchor.y()) *
                       QTransform(kx, 0, 0, ky, anchor.x(), anchor.y()) *
                       m_selection.getTranformation();
  if (m.m11() != 0 && m.m22() != 0) m_selection.setTranformation(m);
}

// --- Release

void SelectionTool::leftButtonUp(const TPointD &pos, const TMouseEvent &) {
  if (!inOwnGesture()) return;
  if (m_selecting) {
    finishOutline(pos);
  } else if (m_selection.isFloating() && m_hovered != Center && m_hovered != None) {
    Undo::push(new PixmapSelectionStep(QObject::tr("Transform"), &m_selection,
                                       withTransformation(m_selection, m_pressMatrix),
                                       m_selection.snapshot(), m_selection.getCurrentSketch()));
  } else if (m_hovered == Center) {
    Undo::push(new PixmapSelectionStep(QObject::tr("Move Selection Center"), &m_selection,
                                       withCenter(m_selection, m_savedCenter),
                                       m_selection.snapshot(), m_selection.getCurrentSketch()));
  }
  m_savedCenter = QPointF();
  m_rememberedViewer->invalidateAll();
}

void SelectionTool::finishOutline(const TPointD &pos) {
  const QPoint press = getLayerPoint(truncated(TPointD(m_pressPos.x(), m_pressPos.y())));
  const QPoint q = getLayerPoint(truncated(pos));
  if (m_mode == Rectangular) {
    QPoint a = press, b = q;
    correctRect(a, b);
    m_selecting = false;
    if (a == b) return;
    QPainterPath path;
    path.addRect(QRectF(a.x(), a.y(), b.x() - a.x() + 1, b.y() - a.y() + 1));
    m_selection.selectPath(path);
    m_selection.makeCurrent();
    m_rubberBand = QRect();
  } else if (m_mode == Freehand) {
    m_lasso.lineTo(q);
    m_lasso.lineTo(press);
    m_selection.selectPath(m_lasso);
    m_lasso = QPainterPath();
    m_selecting = false;
  }
}

void SelectionTool::leftButtonDoubleClick(const TPointD &, const TMouseEvent &) {
  if (!inOwnGesture() || m_mode != Polyline || m_lasso.elementCount() == 0) return;
  m_lasso.closeSubpath();
  m_selection.selectPath(m_lasso);
  m_lasso = QPainterPath();
  m_polyline = QPainterPath();
  m_selecting = false;
}

void SelectionTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  // Another window's canvas shows none of this window's handles.
  if (!isOwnViewer(getViewer())) {
    m_hovered = None;
    return;
  }
  m_hovered = getClickedTool(pos);
  if (m_mode != Polyline || !m_selecting || m_lasso.elementCount() == 0) return;
  const QRectF before = m_lasso.boundingRect();
  m_lasso = m_polyline;
  m_lasso.lineTo(getLayerPoint(truncated(pos)));
  invalidateLayerArea(before | m_lasso.boundingRect());
}

// --- Confirming and dropped images

void SelectionTool::confirmSelection() {
  // A record switching the panel or page, or a step taking the user back, restores the selection
  // itself.
  if (PixmapSelection::isShowingSketch() || m_showing || StepPlaces::isGivingBack()) return;
  const bool floating = m_selection.isFloating();
  // Its step empties the selection.
  if (floating) m_selection.pasteFloatingSelection();
  // Only a selection that held something announces that it is now empty, and is drawn no more.
  const bool held = !m_selection.isEmpty();
  floating ? m_selection.selectNone(held) : m_selection.dropOutline(held);
  if (held && m_rememberedViewer) m_rememberedViewer->invalidateAll();
  m_rememberedViewer = getViewer();
}

bool SelectionTool::showsSelection() const {
  const Sketch *lies = m_selection.getCurrentSketch();
  return lies && lies == m_selection.currentSketch();
}

void SelectionTool::onPanelSwitched() {
  if (m_window == EditingWindowHandle::MainEditingWindow && !showsSelection()) confirmSelection();
}

void SelectionTool::onPageSwitched() {
  // Only the sheet's own page turns: a page the sheet leaves because the main window took its
  // scene away keeps what floats on it, and the sheet its Redo.
  const EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
  if (m_window == EditingWindowHandle::XSheetEditingWindow &&
      windows->getEditingWindow() == m_window && !showsSelection())
    confirmSelection();
}

void SelectionTool::onToolSwitched() {
  // The tools changing hands between windows is no change of this window's tool.
  const EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
  if (windows->getToolWindow() == m_window && TApp::instance()->getToolHandle()->getTool() != this)
    confirmSelection();
}

void SelectionTool::onSelectionSwitched() {
  Selection *current = TApp::instance()->getSelectionHandle()->getSelection();
  if (current && current != &m_selection && current->getEditingWindow() == m_window)
    confirmSelection();
}

void SelectionTool::onConfirmRequested(const Sketch *sketch) {
  if (EditingWindowHandle::windowShowing(sketch) == m_window) confirmSelection();
}

void SelectionTool::onHistoryMoved(QUndoStack *stack) {
  if (stack == TApp::instance()->getEditingWindowHandle()->historyOf(m_window)) showSelection();
}

void SelectionTool::showSelection() {
  // What lies on a panel or page that has left the storyboard is not shown.
  if (m_selection.isEmpty() || m_selection.liesOffStoryBoard()) return;
  TApp *app = TApp::instance();
  ToolHandle *tools = app->getToolHandle();
  m_showing = true;
  // The tool first: the one leaving makes a selection of its own current as it goes.
  if (app->getEditingWindowHandle()->getToolWindow() == m_window && tools->getTool() != this) {
    tools->setTool(tools->getToolsTable().key(this));
    // No tool key made this switch: the key of the Undo or Paste coming up late, on a busy
    // machine, must not take it back as if it were a tool key held down (which would put the
    // pixels down again).
    tools->storeTool();
  }
  m_selection.makeCurrent();
  // Whichever step brought them back, they show where they lie.
  Sketch *sketch = m_selection.getCurrentSketch();
  PixmapSelection::showSketch(sketch);
  m_showing = false;
  // Handles and hits go by the layer the selection lies on, not the one of the last press.
  if (sketch) {
    m_sketch = sketch;
    m_layer = m_selection.isFloating() ? m_selection.getCurrentLayer() : sketch->getCurrentLayer();
  }
  if (m_rememberedViewer) m_rememberedViewer->invalidateAll();
}

void SelectionTool::forgetViewer(Viewer *viewer) {
  TTool::forgetViewer(viewer);
  if (m_rememberedViewer == viewer) m_rememberedViewer = nullptr;
}

void SelectionTool::forgetStoryBoard() {
  m_selection.selectNone(false);
  m_layer.reset();
  m_sketch.reset();
  m_rubberBand = QRect();
  m_lasso = m_polyline = QPainterPath();
  m_selecting = false;
  m_handles.clear();
  m_hovered = None;
}

void SelectionTool::setFloatingSelection(Sketch *sketch, const QPixmap &image, const QPoint &pos) {
  if (!sketch) return;
  m_mode = Rectangular;
  m_sketch = sketch;
  m_layer = sketch->getCurrentLayer();
  // The image it replaces goes down first, as its own record in the same step: also when
  // making the selection current pastes it.
  Undo::MacroGuard macro(QObject::tr("Set Floating Selection"));
  m_selection.makeCurrent();
  if (m_selection.isFloating()) {
    m_selection.pasteFloatingSelection();
    m_selection.selectNone(false);
  }
  const Snapshot before = m_selection.snapshot();
  m_selection.selectNone(false);
  QPainterPath path;
  path.addRect(QRectF(0, 0, image.width(), image.height()));
  m_selection.restore(sketch, sketch->getCurrentLayer(),
                      {{path},
                       QPointF((image.width() - 1) / 2, (image.height() - 1) / 2),
                       QTransform::fromTranslate(pos.x(), pos.y()),
                       image});
  Undo::push(new UndoSetFloatingSelection(&m_selection, before));
  sketch->notifySketchModified();
  if (Sketch *left = before.sketch.getPointer(); left && left != sketch)
    left->notifySketchModified();
}

bool SelectionTool::onPropertyChanged(std::string name) {
  if (!m_lasso.isEmpty()) m_lasso = QPainterPath();
  if (name == "rectangular")
    m_mode = Rectangular;
  else if (name == "freehand")
    m_mode = Freehand;
  else if (name == "polyline")
    m_mode = Polyline;
  return true;
}

// --- Drawing

QRectF SelectionTool::affectedArea() const {
  if (m_selecting) return QRectF(m_rubberBand) | m_lasso.boundingRect();
  if (m_selection.isEmpty()) return QRectF();
  return m_selection.getTranformation().mapRect(outline(m_selection.boundingRect()));
}

void SelectionTool::invalidateLayerArea(const QRectF &area) {
  if (!m_rememberedViewer || area.isNull()) return;
  const QTransform toWindow = layerMatrix() * m_rememberedViewer->getMatrix();
  m_rememberedViewer->invalidate(toWindow.mapRect(area).toAlignedRect().adjusted(-12, -12, 12, 12));
}

void SelectionTool::draw(QPainter &painter) {
  if (m_selection.isEmpty() && !m_rubberBand.isValid() && m_lasso.isEmpty()) return;
  const TTool::Viewer *painting =
      m_painting ? m_painting : (m_rememberedViewer ? m_rememberedViewer : getViewer());
  if (!isOwnViewer(painting)) return;
  Sketch *sketch = painting->getSketch();
  if (!sketch->getCurrentLayer()) return;
  // Each is drawn on the viewer showing the sketch it lies on, and nowhere else: the outline in
  // progress on that of the press, the selection (outline or floating pixels) on its own, which a
  // step may have brought back onto another panel since.
  const bool outlining = sketch == m_sketch.getPointer();
  const Sketch *selected = m_selection.getCurrentSketch();
  const bool showsSelection =
      !m_selection.isEmpty() && sketch == (selected ? selected : m_sketch.getPointer());
  if (!outlining && !showsSelection) return;
  painter.save();
  const QTransform layer =
      sketch->isXSheetSketch() ? QTransform() : sketch->getCurrentLayer()->getCurrentMatrix();
  painter.setRenderHint(QPainter::Antialiasing);
  // The outline in progress is in layer coordinates, the selection in its own.
  painter.setTransform(layer, true);
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  if (outlining && m_rubberBand.isValid()) painter.drawRect(outline(m_rubberBand));
  if (outlining) painter.drawPath(m_lasso);
  if (!showsSelection) {
    painter.restore();
    return;
  }
  painter.setTransform(m_selection.getTranformation(), true);
  const QRect b = m_selection.boundingRect();
  if (m_selection.isFloating())
    painter.drawPixmap(outline(b), m_selection.getFloatingPixmap(),
                       QRectF(m_selection.getFloatingPixmap().rect()));
  if (m_selection.selectedPaths().size() >= 2)
    for (const QPainterPath &path : m_selection.selectedPaths())
      painter.drawPath(path);
  painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
  if (b.isValid()) painter.drawRect(outline(b));
  // Sized for the canvas they are drawn on, which need not be the one pressed last.
  updateSensitiveAreas(painting);
  painter.setBrush(Qt::white);
  for (int id = 1; id <= 8; ++id)
    if (m_handles.contains(id)) painter.drawRect(m_handles[id]);
  if (m_handles.contains(Center)) painter.drawEllipse(m_handles[Center]);
  painter.restore();
}
