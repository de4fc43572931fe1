/*
 * Edits the current layer's placement and motion path by dragging handles. Pointer moves store the
 * handle found by getClickedTool(), which decides the cursor; a press runs the same test and
 * builds the DragTool for that handle. Drags change the layer directly, and the release pushes at
 * most one undo record before the tool is destroyed. A layer has a start and an end placement, and
 * a drag on its box changes the current one, or both if the start is current and they were equal
 * at the press. m_box, in layer coordinates, is taken in onEnter() and shared by hit testing and
 * drawing.
 */
#include "tools/edittool.h"

#include "app/panelhandle.h"
#include "app/tapp.h"
#include "commands/layerselection.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "tools/cursors.h"
#include "tools/toolgeometry.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace {
// Undo commands are not QObjects and have no tr() of their own, so their texts are looked up in
// the "QObject" context.
QString trTool(const char *text) { return QCoreApplication::translate("QObject", text); }

using Pos = Layer::MatrixPos;

// A scale step may not bring a placement's scale nearer to 0 than this, nor through it.
constexpr double MinLayerScale = 0.01;

Sketch *currentPanelSketch() {
  Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  return panel ? panel->getSketch() : nullptr;
}

// The middle of the layer's integer box, as the drags pivot on it.
QPoint boxCentre(const Layer *layer) {
  // QRect::right() is left + width - 1, so a box at 0 with width 100 has its centre at (0 + 99) /
  // 2 = 49.
  const QRect &b = layer->getBBox();
  return QPoint((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2);
}

// The world ends of the motion path.
void pathEnds(const Layer *layer, QPointF &s, QPointF &e) {
  const QPoint c = boxCentre(layer);
  s = layer->getMatrix(Layer::StartMatrix).map(c);
  e = layer->getMatrix(Layer::EndMatrix).map(c);
}

// What the layer records share: the layer and sketch by reference, the placement edited and
// whether both placements move together.
class LayerRecord : public QUndoCommand {
public:
  LayerRecord(const char *text, Layer *layer, Sketch *sketch)
      : QUndoCommand(trTool(text)), m_layer(layer), m_sketch(sketch) {}

protected:
  // Called by the records after they have changed the layer. Without a sketch the change still
  // stands, but nobody is notified.
  void done() {
    if (m_sketch) m_sketch->notifySketchModified();
  }
  TSmartPointerT<Layer> m_layer;
  TSmartPointerT<Sketch> m_sketch;
};

// Keeps a move as an offset added to whatever placement the layer has, so undo is the same move
// negated. The layer must be back at its place before the drag when redo() first runs, or the
// offset would count twice.
class UndoMoveLayer final : public LayerRecord {
public:
  UndoMoveLayer(Layer *layer, Sketch *sketch, const QPointF &offset, Pos pos, bool both)
      : LayerRecord("Edit Layer", layer, sketch), m_offset(offset), m_pos(pos), m_both(both) {}
  void redo() override { apply(m_offset); }
  void undo() override { apply(-m_offset); }

private:
  void apply(const QPointF &d) {
    if (!m_layer) return;
    if (m_both) {
      m_layer->move(d, Layer::StartMatrix);
      m_layer->move(d, Layer::EndMatrix);
    } else {
      m_layer->move(d, m_pos);
    }
    done();
  }
  QPointF m_offset;
  Pos m_pos;
  bool m_both;
};

// Keeps whole placements instead of steps, so redo() may run on a layer that already has the
// result and changes nothing. One "before" value is enough for both placements, because m_both is
// set only when the two were equal at the press.
class UndoModifyLayer final : public LayerRecord {
public:
  UndoModifyLayer(Layer *layer, Sketch *sketch, const Placement &before, const Placement &after,
                  Pos pos, bool both)
      : LayerRecord("Edit Layer", layer, sketch), m_before(before), m_after(after), m_pos(pos),
        m_both(both) {}
  void redo() override { apply(m_after); }
  void undo() override { apply(m_before); }

private:
  void apply(const Placement &p) {
    if (!m_layer) return;
    if (m_both) {
      m_layer->setPlacement(p, Layer::StartMatrix);
      m_layer->setPlacement(p, Layer::EndMatrix);
    } else {
      m_layer->setPlacement(p, m_pos);
    }
    done();
  }
  Placement m_before, m_after;
  Pos m_pos;
  bool m_both;
};

class UndoMoveCurveLayer final : public LayerRecord {
public:
  UndoMoveCurveLayer(Layer *layer, Sketch *sketch, const QPointF &point, const QPointF &control,
                     bool linear)
      : LayerRecord("Move Layer Path", layer, sketch), m_point(point), m_control(control),
        m_linear(linear) {}
  void redo() override {
    if (!m_layer) return;
    QPointF s, e;
    pathEnds(m_layer.getPointer(), s, e);
    // The path is a quadratic curve whose middle is (s + 2c + e) / 4, so this control point makes
    // it pass through m_point. With ends (0, 0) and (100, 0) and the point (50, 30), the control
    // point is (50, 60), and the middle is at y = 120 / 4 = 30.
    m_layer->curveControlPoint = 2 * m_point - (s + e) / 2;
    m_layer->hasLinearPath = m_layer->isAlmostLinearPath();
    done();
  }
  void undo() override {
    if (!m_layer) return;
    // The saved control point and flag go back as a pair; nothing is recomputed from the path
    // ends.
    m_layer->curveControlPoint = m_control;
    m_layer->hasLinearPath = m_linear;
    done();
  }

private:
  QPointF m_point, m_control;
  bool m_linear;
};
} // namespace

// A press-drag-release on one handle of the layer.
class DragTool {
public:
  // m_both is decided once, at the press, because the drag itself changes the matrices. Editing
  // the start carries an equal end along, while editing the end leaves the start alone. m_both
  // reads m_pos, so m_pos must stay declared before it.
  DragTool(Layer *layer, Sketch *sketch)
      : m_layer(layer), m_sketch(sketch), m_pos(layer->getCurrentMatrixPos()),
        m_both(m_pos == Layer::StartMatrix && layer->areAnimationMatrixEqual()) {}
  virtual ~DragTool() = default;
  virtual void leftButtonDown(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &p, const TMouseEvent &e) = 0;

protected:
  template <class F> void onPlacements(F change) {
    if (m_both) {
      change(Layer::StartMatrix);
      change(Layer::EndMatrix);
    } else {
      change(m_pos);
    }
  }
  // Takes the "after" state from the layer as it is now, so it must be called once the last drag
  // step has been applied.
  void pushModify(const Placement &before) {
    Undo::push(new UndoModifyLayer(m_layer.getPointer(), m_sketch.getPointer(), before,
                                   m_layer->getPlacement(m_pos), m_pos, m_both));
  }
  TSmartPointerT<Layer> m_layer;
  TSmartPointerT<Sketch> m_sketch;
  Pos m_pos;
  bool m_both;
};

namespace {
// Moves the layer step by step with the pointer and sums the steps in m_offset for the undo
// record.
class MoveDragTool final : public DragTool {
public:
  using DragTool::DragTool;
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    const QPointF d = toQt(p) - m_last;
    m_last = toQt(p);
    onPlacements([&](Pos pos) { m_layer->move(d, pos); });
    m_offset += d;
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    // A click, or a drag that ends where it began, has no net offset and leaves no record.
    if (std::abs(m_offset.x()) <= 1e-12 && std::abs(m_offset.y()) <= 1e-12) return;
    // The whole move is taken back first, since the record's redo() adds the full offset again.
    onPlacements([&](Pos pos) { m_layer->move(-m_offset, pos); });
    Undo::push(
        new UndoMoveLayer(m_layer.getPointer(), m_sketch.getPointer(), m_offset, m_pos, m_both));
  }

private:
  QPointF m_last, m_offset;
};

// Scales about the box centre. Pointer positions are mapped through the inverse of the placement
// at the press, which stays fixed during the drag; using the changing matrix would feed each new
// scale into the next measurement.
class ScaleDragTool final : public DragTool {
public:
  ScaleDragTool(Layer *layer, Sketch *sketch)
      : DragTool(layer, sketch), m_before(layer->getPlacement(m_pos)),
        m_inverse(m_before.getMatrix().inverted()), m_centre(boxCentre(layer)) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override {
    m_p0 = m_inverse.map(toQt(p));
  }
  void leftButtonDrag(const TPointD &point, const TMouseEvent &e) override {
    const QPointF p = m_inverse.map(toQt(point));
    // The new scale is the old one times the ratio of the distances from the centre. With the
    // centre at 50, a press at 100, the pointer at 125 and a scale of 2, it is 75 / 50 * 2 = 3. A
    // press level with the centre divides by zero, and allowed() rejects the result. Shift gives
    // both axes the x scale.
    const double sx = (p.x() - m_centre.x()) / (m_p0.x() - m_centre.x()) * m_before.scaleX;
    const double sy =
        e.shift ? sx : (p.y() - m_centre.y()) / (m_p0.y() - m_centre.y()) * m_before.scaleY;
    // If either axis is refused the whole step is dropped, and the layer keeps its last accepted
    // scale.
    if (!allowed(sx, m_before.scaleX) || !allowed(sy, m_before.scaleY)) return;
    onPlacements([&](Pos pos) { m_layer->setScale(sx, sy, pos); });
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override { pushModify(m_before); }

private:
  // Finite, on the side of 0 the scale had at the press, and not nearer to it than the minimum.
  static bool allowed(double scale, double before) {
    // Multiplying by the old sign lets mirrored layers pass the same test: from -1, a scale of
    // -0.5 becomes 0.5 and is allowed, while 0.2 becomes -0.2 and is refused.
    return std::isfinite(scale) && scale * (before < 0 ? -1 : 1) >= MinLayerScale;
  }
  Placement m_before;
  QTransform m_inverse;
  QPointF m_centre, m_p0;
};

// Turns the layer by the angle the pointer sweeps around the box centre, whose world position is
// taken at the press. The steps are relative, but the record holds the whole placement from before
// the drag.
class RotateDragTool final : public DragTool {
public:
  RotateDragTool(Layer *layer, Sketch *sketch)
      : DragTool(layer, sketch), m_before(layer->getPlacement(m_pos)),
        m_pivot(m_before.getMatrix().map(QPointF(boxCentre(layer)))) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    const std::optional<double> angle = sweptAngle(m_last - m_pivot, toQt(p) - m_pivot, 1e-8);
    // When no angle can be given, m_last keeps its value, so the next step is measured from the
    // last position that counted.
    if (!angle) return;
    m_last = toQt(p);
    onPlacements([&](Pos pos) { m_layer->rotate(-*angle, pos); });
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override { pushModify(m_before); }

private:
  Placement m_before;
  QPointF m_pivot, m_last;
};

// Bends the motion path so that its middle follows the pointer. The path ends are worked out once,
// at the press, and rounded to whole units; this drag does not touch the placements, so they need
// no refresh.
class MoveCurveDragTool final : public DragTool {
public:
  MoveCurveDragTool(Layer *layer, Sketch *sketch)
      : DragTool(layer, sketch), m_control(layer->curveControlPoint),
        m_linear(layer->hasLinearPath) {
    QPointF s, e;
    pathEnds(layer, s, e);
    m_s = s.toPoint();
    m_e = e.toPoint();
  }
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    m_last = toQt(p);
    // The same midpoint formula as in UndoMoveCurveLayer::redo(). The linear flag must be renewed
    // after each change, as hit testing chooses the path's shape by it.
    m_layer->curveControlPoint = 2 * m_last - QPointF(m_s + m_e) / 2;
    m_layer->hasLinearPath = m_layer->isAlmostLinearPath();
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    // A press without a drag leaves the control point alone. A record made then would bend the
    // path to the press point on redo.
    if (m_layer->curveControlPoint == m_control) return;
    // The old path is restored before the push; the record gets the last pointer position and
    // computes the curve itself.
    m_layer->curveControlPoint = m_control;
    m_layer->hasLinearPath = m_linear;
    Undo::push(new UndoMoveCurveLayer(m_layer.getPointer(), m_sketch.getPointer(), m_last,
                                      m_control, m_linear));
  }

private:
  QPointF m_last, m_control;
  QPoint m_s, m_e;
  bool m_linear;
};
} // namespace

EditTool::EditTool() : TTool("EditTool") {}

EditTool::~EditTool() = default;

// Handles 1 and 3 are opposite corners, as are 2 and 4, so each diagonal has its own scale cursor.
int EditTool::getCursorId() const {
  switch (m_hovered) {
  case Body: return ToolCursor::Move;
  case 1:
  case 3: return ToolCursor::Scale;
  case 2:
  case 4: return ToolCursor::ReverseScale;
  case RotateHandle: return ToolCursor::Rotate;
  case PathHandle: return ToolCursor::Distort;
  default: return ToolCursor::Brush;
  }
}

// False without a viewer or sketch, so callers may use m_viewer and its sketch directly once this
// has returned true.
bool EditTool::showsCurrentPanel() const {
  Sketch *sketch = m_viewer ? m_viewer->getSketch() : nullptr;
  return sketch && sketch == currentPanelSketch();
}

void EditTool::onEnter() {
  // The viewer is remembered so that onDeactivate() can repaint the one that was entered.
  m_viewerCopy = m_viewer;
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  if (!sketch) return;
  m_layer = sketch->getCurrentLayer();
  if (!m_layer || m_layer->isBackground()) return;
  // The box has to be brought up to date before it is copied into m_box.
  m_layer->updatePixmapBBox();
  m_box = QRectF(m_layer->getBBox());
}

void EditTool::onDeactivate() {
  m_layer.reset();
  if (m_viewerCopy) m_viewerCopy->invalidateAll();
  m_viewerCopy = nullptr;
}

void EditTool::forgetStoryBoard() {
  // A drag in progress is dropped without its leftButtonUp(), so it pushes no undo record.
  m_dragTool.reset();
  m_layer.reset();
}

void EditTool::updateCursor() {
  m_viewerCopy = m_viewer;
  if (m_viewerCopy) m_viewerCopy->updateCursor(getCursor(getCursorId()));
}

// Returns false when there is no layer or it is the background. Other names than "start" and "end"
// leave the current placement as it is but still notify the sketch.
bool EditTool::onPropertyChanged(std::string name) {
  Sketch *sketch = currentPanelSketch();
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer || layer->isBackground()) return false;
  m_layer = layer;
  if (name == "start") layer->setCurrentMatrixPos(Layer::StartMatrix);
  if (name == "end") layer->setCurrentMatrixPos(Layer::EndMatrix);
  sketch->notifySketchModified();
  return true;
}

// Gives 6 units of the view in layer units for each axis, so handles keep their size on screen at
// any zoom or layer scale. The length of a matrix row is the combined scale along that axis: a
// layer scale of 2 under a view scale of 1.5 gives 6 / 3 = 2. Needs both m_layer and m_viewer.
QPointF EditTool::handleSize() const {
  const QTransform m = m_layer->getCurrentMatrix() * m_viewer->getMatrix();
  return QPointF(6 / std::hypot(m.m11(), m.m12()), 6 / std::hypot(m.m21(), m.m22()));
}

// The order of the tests sets the priority: the path wins over the box handles, the corners over
// the rotate handle, and the body comes last because it would otherwise swallow the parts of the
// handles inside the box.
int EditTool::getClickedTool(const TPointD &point) const {
  if (!m_viewer || !m_layer) return NoHandle;
  const QPointF h = handleSize();
  const double hx = h.x(), hy = h.y();
  const QPointF s =
      m_layer->getMatrix(Layer::StartMatrix).map(m_layer->getPlacement(Layer::StartMatrix).center);
  const QPointF e =
      m_layer->getMatrix(Layer::EndMatrix).map(m_layer->getPlacement(Layer::EndMatrix).center);
  const QPointF w = toQt(point);
  if (m_layer->hasLinearPath) {
    const QPolygonF band({QPointF(s.x(), s.y() - hy), QPointF(e.x(), e.y() - hy),
                          QPointF(e.x(), e.y() + hy), QPointF(s.x(), s.y() + hy)});
    if (band.containsPoint(w, Qt::OddEvenFill)) return PathHandle;
  } else {
    // contains() treats the open curve as closed, so a point anywhere between the curve and the
    // straight line joining its ends counts as a hit.
    QPainterPath path(s);
    path.quadTo(m_layer->curveControlPoint, e);
    if (path.contains(w)) return PathHandle;
  }
  // In layer coordinates the box is upright however the layer is turned or scaled, so plain range
  // tests are enough.
  const QPointF p = m_layer->getCurrentMatrix().inverted().map(w);
  const double X = m_box.x(), Y = m_box.y(), W = m_box.width(), H = m_box.height();
  auto in = [&](double x0, double x1, double y0, double y1) {
    return p.x() >= x0 && p.x() <= x1 && p.y() >= y0 && p.y() <= y1;
  };
  // A corner reaches one handle size outside the box and two inside, which is more than the square
  // that is drawn. With X = 0 and hx = 2 it takes x from -2 to 4.
  if (in(X - hx, X + 2 * hx, Y + H - 2 * hy, Y + H + hy)) return 1;
  if (in(X - hx, X + 2 * hx, Y - hy, Y + 2 * hy)) return 2;
  if (in(X + W - 2 * hx, X + W + hx, Y - hy, Y + 2 * hy)) return 3;
  if (in(X + W - 2 * hx, X + W + hx, Y + H - 2 * hy, Y + H + hy)) return 4;
  if (in(X + W - hx, X + W + hx, Y + H / 2 - hy, Y + H / 2 + hy)) return RotateHandle;
  // The ranges include their ends, so without the size check an empty box could still be hit at
  // its own position.
  if (W > 0 && H > 0 && in(X, X + W, Y, Y + H)) return Body;
  return NoHandle;
}

void EditTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  const int handle = getClickedTool(pos);
  // Repaints only when the handle under the pointer changes, not on each move.
  if (handle == m_hovered) return;
  m_hovered = handle;
  invalidate();
}

void EditTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  if (!showsCurrentPanel()) return;
  Sketch *sketch = m_viewer->getSketch();
  Layer *layer = sketch->getCurrentLayer();
  if (!layer || layer->isHidden() || layer->isLocked() || layer->isBackground()) return;
  // getClickedTool() tests against m_layer, so it must be set before the switch.
  m_layer = layer;
  // The layer is selected even when the press then hits no handle and starts no drag.
  TApp::instance()->getLayerSelection()->selectOnly(sketch, layer);
  switch (getClickedTool(pos)) {
  case Body: m_dragTool = std::make_unique<MoveDragTool>(layer, sketch); break;
  case 1:
  case 2:
  case 3:
  case 4: m_dragTool = std::make_unique<ScaleDragTool>(layer, sketch); break;
  case RotateHandle: m_dragTool = std::make_unique<RotateDragTool>(layer, sketch); break;
  case PathHandle: m_dragTool = std::make_unique<MoveCurveDragTool>(layer, sketch); break;
  default: return;
  }
  m_dragTool->leftButtonDown(pos, e);
  m_viewer->invalidateAll();
}

void EditTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (!showsCurrentPanel() || !m_dragTool) return;
  m_dragTool->leftButtonDrag(pos, e);
  m_viewer->invalidateAll();
}

// A release always ends the gesture with its record, on the layer and sketch the drag holds, so
// no change is left unrecorded when the current panel changed under the pointer.
void EditTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  // A release after a press that started no drag has nothing to finish.
  if (!m_dragTool) return;
  m_dragTool->leftButtonUp(pos, e);
  m_dragTool.reset();
}

void EditTool::draw(QPainter &painter) {
  if (!m_viewer || !m_layer || m_layer->isBackground() || !showsCurrentPanel()) return;
  const double X = m_box.x(), Y = m_box.y(), W = m_box.width(), H = m_box.height();
  if (!(W > 0) || !(H > 0)) return;
  const QPointF h = handleSize();
  const double hx = h.x(), hy = h.y();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::blue);
  // The layer matrix goes on the left so that it applies first: layer coordinates become world
  // coordinates, then the painter's own transform follows.
  painter.setTransform(m_layer->getCurrentMatrix() * painter.transform());
  painter.drawRect(m_box);
  painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  // The negative sizes below make each square grow inwards from its corner, so all of them lie
  // inside the box.
  painter.drawRect(QRectF(X, Y, hx, hy));
  painter.drawRect(QRectF(X + W, Y, -hx, hy));
  painter.drawRect(QRectF(X + W, Y + H, -hx, -hy));
  painter.drawRect(QRectF(X, Y + H, hx, -hy));
  // Chord angles are in sixteenths of a degree: from 90 degrees over 180, which is the left half
  // of a circle centred on the right edge, the half inside the box.
  painter.drawChord(QRectF(X + W - 0.8 * hx, Y + H / 2 - 0.8 * hy, 1.6 * hx, 1.6 * hy), 1440, 2880);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.restore();
}
