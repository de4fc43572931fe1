/*
 * Draws a new arrow from a drag on empty canvas and reshapes or moves the selected one, with undo.
 * The press decides between selecting, starting a drag object and starting a band; drag and
 * release events then go to whichever was started. A drag object changes the arrow directly and,
 * at the release, hands one record with the net change to Undo. The push runs the record's redo,
 * so the arrow must by then be in a state from which redo gives the right result. Text and border
 * edits arrive through onPropertyChanged instead.
 */
#include "tools/arrowtool.h"

#include "commands/undo.h"
#include "model/arrow.h"
#include "model/sketch.h"
#include "tools/cursors.h"
#include "tools/toolgeometry.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QUndoCommand>

#include <cmath>

namespace {
QString trTool(const char *text) { return QCoreApplication::translate("QObject", text); }

// The tolerance is absolute and applies to each axis: it absorbs floating-point noise, while a
// shift one could see on the canvas still counts as a movement.
bool samePoint(const QPointF &a, const QPointF &b) {
  return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}

// The whole geometry of an arrow, as numbers: what an edit record puts back.
struct ArrowGeometry {
  QPointF start, mid, end, corner;
  double startWidth = 0, endWidth = 0;

  static ArrowGeometry of(const Arrow *a) {
    return {a->getStart(),      a->getMid(),     a->getEnd(), a->getArrowCornerOffset(),
            a->getStartWidth(), a->getEndWidth()};
  }
  // The corner before the end width, which it limits.
  void applyTo(Arrow *a) const {
    a->setStart(start);
    a->setMid(mid);
    a->setEnd(end);
    a->setArrowCornerOffset(corner);
    a->setStartWidth(startWidth);
    a->setEndWidth(endWidth);
  }
  // QPointF compares with Qt's fuzzy rule, the two widths compare exactly. HandleDragTool uses
  // this to leave out a record for a drag that ends with the shape it began with.
  bool operator==(const ArrowGeometry &o) const {
    return start == o.start && mid == o.mid && end == o.end && corner == o.corner &&
           startWidth == o.startWidth && endWidth == o.endWidth;
  }
};

// The records hold counted references on the arrow and its sketch, so an undo never reaches a
// freed object, whatever else the stack did in between.
class ArrowRecord : public QUndoCommand {
public:
  ArrowRecord(const QString &text, Arrow *arrow, Sketch *sketch)
      : QUndoCommand(text), m_arrow(arrow), m_sketch(sketch) {}

protected:
  void notify() {
    if (m_sketch) m_sketch->notifySketchModified();
  }
  TSmartPointerT<Arrow> m_arrow;
  TSmartPointerT<Sketch> m_sketch;
};

// The index is the object count at creation, so the first redo appends the arrow and a later one
// inserts it at that same index. While the creation is undone, the record's own reference keeps
// the arrow alive for the next redo.
class UndoCreateArrow final : public ArrowRecord {
public:
  UndoCreateArrow(Arrow *arrow, int index, Sketch *sketch)
      : ArrowRecord(trTool("Arrow"), arrow, sketch), m_index(index) {}
  void redo() override {
    if (!m_arrow || !m_sketch) return;
    m_sketch->insertArrow(m_index, m_arrow.getPointer());
    notify();
  }
  void undo() override {
    if (!m_arrow || !m_sketch) return;
    m_sketch->removeArrow(m_arrow.getPointer());
    notify();
  }

private:
  int m_index;
};

// Stores an offset, not positions: redo adds it and undo adds its negative. The arrow must stand
// at its old place when the record is pushed, or the move would count twice.
class UndoMoveArrow final : public ArrowRecord {
public:
  UndoMoveArrow(Arrow *arrow, const QPointF &offset, Sketch *sketch)
      : ArrowRecord(trTool("Move Arrow"), arrow, sketch), m_offset(offset) {}
  void redo() override { apply(m_offset); }
  void undo() override { apply(-m_offset); }

private:
  void apply(const QPointF &d) {
    if (!m_arrow) return;
    m_arrow->move(d);
    notify();
  }
  QPointF m_offset;
};

// Holds the geometry before and after as numbers: a width or a corner derived from a point
// would come back as the value of that point, not as the one the arrow had.
class UndoEditArrow final : public ArrowRecord {
public:
  UndoEditArrow(Arrow *arrow, Sketch *sketch, const ArrowGeometry &before,
                const ArrowGeometry &after, int type)
      : ArrowRecord(trTool("Edit Arrow"), arrow, sketch), m_before(before), m_after(after),
        m_type(type) {}
  void redo() override { apply(m_after); }
  void undo() override { apply(m_before); }
  int type() const { return m_type; }

private:
  // Sets absolute values, so applying the same geometry twice does no harm. The push after a
  // handle drag relies on this: the arrow already has the shape that redo sets.
  void apply(const ArrowGeometry &g) {
    if (!m_arrow) return;
    g.applyTo(m_arrow.getPointer());
    notify();
  }
  ArrowGeometry m_before, m_after;
  int m_type;
};

class UndoChangeArrowText final : public ArrowRecord {
public:
  UndoChangeArrowText(Arrow *arrow, const QString &oldText, const QString &newText)
      : ArrowRecord(trTool("Edit Arrow Text"), arrow, nullptr), m_old(oldText), m_new(newText) {}
  void redo() override {
    if (m_arrow) m_arrow->text = m_new;
  }
  void undo() override {
    if (m_arrow) m_arrow->text = m_old;
  }

private:
  QString m_old, m_new;
};

// Holds whole numbers although the property behind it gives a double: onPropertyChanged truncates
// first, so 2.7 is stored as 2.
class UndoChangeBorderSize final : public ArrowRecord {
public:
  UndoChangeBorderSize(Arrow *arrow, int oldBorder, int newBorder)
      : ArrowRecord(trTool("Edit Arrow Border"), arrow, nullptr), m_old(oldBorder),
        m_new(newBorder) {}
  void redo() override {
    if (m_arrow) m_arrow->borderSize = m_new;
  }
  void undo() override {
    if (m_arrow) m_arrow->borderSize = m_old;
  }

private:
  int m_old, m_new;
};
} // namespace

// A press-drag-release on one handle or on the body of an arrow.
class ArrowDragTool {
public:
  ArrowDragTool(Arrow *arrow, Sketch *sketch) : m_arrow(arrow), m_sketch(sketch) {}
  virtual ~ArrowDragTool() = default;
  // A drag object serves one gesture: one call of this, then the drag steps, then leftButtonUp,
  // which pushes the record if something changed.
  virtual void leftButtonDown(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &p, const TMouseEvent &e) = 0;

protected:
  TSmartPointerT<Arrow> m_arrow;
  TSmartPointerT<Sketch> m_sketch;
};

namespace {
// Handles 1 to 6: each step puts the handle under the pointer; the release records the geometry
// from before the press and after the release as one "Edit Arrow" step.
class HandleDragTool final : public ArrowDragTool {
public:
  // The old geometry is taken here, before the first step touches the arrow. Taken later, it would
  // hold a half-dragged shape and undo would return to that.
  HandleDragTool(Arrow *arrow, Sketch *sketch, int type)
      : ArrowDragTool(arrow, sketch), m_type(type), m_before(ArrowGeometry::of(arrow)) {}

  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_press = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    // Stays set when the pointer comes back to the press point, so a drag out and back still gets
    // its final set() at the release.
    m_moved = true;
    set(toQt(p));
  }
  void leftButtonUp(const TPointD &p, const TMouseEvent &) override {
    // A click on a width or corner handle leaves it as it was: the handle is not exactly where
    // the pointer pressed it.
    if (m_type >= 4 && !m_moved && samePoint(toQt(p), m_press)) return;
    set(toQt(p));
    // Handles 1 to 3 get here even after a plain click, because set() has put the point itself
    // under the pointer.
    const ArrowGeometry after = ArrowGeometry::of(m_arrow.getPointer());
    if (after == m_before) return;
    Undo::push(
        new UndoEditArrow(m_arrow.getPointer(), m_sketch.getPointer(), m_before, after, m_type));
  }

private:
  // For handles 4 and 5 this calls the setters that take a point and work the width out from it;
  // ArrowGeometry::applyTo calls the ones that take the number.
  void set(const QPointF &p) {
    Arrow *a = m_arrow.getPointer();
    switch (m_type) {
    case 1: a->setStart(p); break;
    case 2: a->setMid(p); break;
    case 3: a->setEnd(p); break;
    case 4: a->setStartWidth(p); break;
    case 5: a->setEndWidth(p); break;
    case 6: a->setArrowCorner(p); break;
    }
  }
  int m_type;
  ArrowGeometry m_before;
  QPointF m_press;
  bool m_moved = false;
};

class DragMoveTool final : public ArrowDragTool {
public:
  using ArrowDragTool::ArrowDragTool;
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    // Moves by the distance since the last event and sums the steps: (5, 0) and then (3, 2) leave
    // m_total at (8, 2), the offset the record stores.
    const QPointF d = toQt(p) - m_last;
    m_arrow->move(d);
    m_last = toQt(p);
    m_total += d;
  }
  // The release position is not used: only the drag steps have moved the arrow, so their sum is
  // the whole movement. A click has a zero sum and leaves no record.
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    if (m_total.x() == 0 && m_total.y() == 0) return;
    // Taken back so that the push moves it again.
    m_arrow->move(-m_total);
    Undo::push(new UndoMoveArrow(m_arrow.getPointer(), m_total, m_sketch.getPointer()));
  }

private:
  QPointF m_last, m_total;
};
} // namespace

ArrowTool::ArrowTool() : TTool("ArrowTool"), m_border("Border:", 0, 5, 1), m_text("Text:", L"") {
  m_properties.bind(m_border);
  m_properties.bind(m_text);
}

ArrowTool::~ArrowTool() = default;

void ArrowTool::updateTranslation() {
  m_border.setQStringName(tr("Border:"));
  m_text.setQStringName(tr("Text:"));
}

int ArrowTool::getCursorId() const {
  switch (m_hoverHandle) {
  case 1:
  case 2:
  case 3:
  case 6: return ToolCursor::Scale;
  case 4:
  case 5: return ToolCursor::ScaleV;
  case OverOther: return ToolCursor::Select;
  case OverCurrent: return ToolCursor::Move;
  default: return ToolCursor::Brush;
  }
}

int ArrowTool::getClickedTool(Arrow *arrow, const TPointD &p) {
  return arrow ? arrow->getClickedTool(toQt(p)) : NoHandle;
}

bool ArrowTool::viewerShowsObjects() const {
  return m_viewerCopy && m_viewerCopy->showVectorObjects();
}

// Qt keeps override cursors on a stack. Restoring with an empty stack does nothing, so the first
// branch needs no test of whether the forbidden cursor was set.
void ArrowTool::applyCursorRule() {
  if (!m_viewerCopy || m_viewerCopy->showVectorObjects())
    QApplication::restoreOverrideCursor();
  else
    QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
}

// Looks the index up in the selection's sketch, not the viewer's, so the selection must have been
// given the right sketch before. An object of another kind ends with an empty selection, which
// leftButtonDown tests for.
void ArrowTool::selectArrow(int index) {
  m_selection.makeCurrent();
  m_selection.selectNone(false);
  Sketch *sketch = m_selection.getSketch();
  if (index < 0 || !sketch) {
    m_selection.selectNone(true);
    m_currentArrow.reset();
    return;
  }
  VectorObject *object = sketch->getVectorObject(index);
  if (m_viewerCopy && object && object->getType() == VectorObject::ArrowType) {
    m_currentArrow = static_cast<Arrow *>(object);
    // A drag sets this flag when it starts; selecting the arrow clears it, whether or not the
    // release has done so.
    m_currentArrow->toolsHidden = false;
    m_selection.selectObject(index, sketch, true);
  } else {
    m_selection.selectNone(true);
  }
}

// The copy keeps the viewer at hand for calls that are not canvas events, such as onDeactivate.
void ArrowTool::onEnter() {
  m_viewerCopy = m_viewer;
  applyCursorRule();
}

// Lets go of the arrow but not of the selection, through which onPropertyChanged finds the arrow
// again.
void ArrowTool::onLeave() {
  if (m_viewerCopy && !m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
  m_currentArrow.reset();
}

void ArrowTool::onActivate() {
  selectArrow(-1);
  applyCursorRule();
}

// The drag object goes without a release, so a drag cut off here pushes no record. Both resets
// drop counted references to the old storyboard's objects.
void ArrowTool::forgetStoryBoard() {
  m_dragTool.reset();
  m_currentArrow.reset();
}

void ArrowTool::onDeactivate() {
  selectArrow(-1);
  if (m_viewerCopy && !m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
}

// The current arrow's handles win over objects. After them the objects are tried from index 0
// upwards and the first hit counts; the camera is passed over, in line with leftButtonDown, where
// a press in its frame is a press on the drawing.
void ArrowTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  int handle = getClickedTool(m_currentArrow.getPointer(), pos);
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  if (handle == NoHandle && viewerShowsObjects() && sketch) {
    const QPoint p(int(pos.x), int(pos.y));
    for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
      VectorObject *object = sketch->getVectorObject(i);
      if (object && !sketch->isCamera(i) && object->isPointInsideShape(p)) {
        handle = object == m_currentArrow.getPointer() ? OverCurrent : OverOther;
        break;
      }
    }
  }
  if (handle == m_hoverHandle) return;
  m_hoverHandle = handle;
  invalidate();
}

void ArrowTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  // The canvas lends itself before every event, also when no enter event came first.
  if (m_viewer) m_viewerCopy = m_viewer;
  if (viewerShowsObjects()) {
    // The old selection has to go before setSketch, since selectArrow works on the sketch the
    // selection still holds.
    if (m_selection.getSketch() != m_viewerCopy->getSketch()) selectArrow(-1);
    m_selection.setSketch(m_viewerCopy->getSketch());
  }
  m_pressPoint = pos;
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  int index = pick(TPoint(int(pos.x), int(pos.y)));
  // A press inside the camera's frame is a press on the drawing.
  if (sketch && sketch->isCamera(index)) index = -1;
  // Both values are read before selectArrow can change them, and they separate the cases: nothing
  // selected and nothing hit starts a new arrow, an arrow newly picked by this press is just
  // selected, and a press on the arrow that was current before goes on to a drag.
  const bool wasEmpty = m_selection.isEmpty();
  Arrow *const before = m_currentArrow.getPointer();
  m_creating = wasEmpty && index == -1;
  if (!m_creating && index >= 0) selectArrow(index);

  if (!sketch || !viewerShowsObjects() || wasEmpty || m_currentArrow.getPointer() != before) return;
  // The selection is empty here when the press hit an object that is not an arrow, because
  // selectArrow has cleared it.
  if (m_selection.isEmpty() || !m_currentArrow) return;
  Arrow *arrow = m_currentArrow.getPointer();
  const int handle = getClickedTool(arrow, pos);
  m_hoverHandle = handle;
  // A press can hit a handle and the body at once; the handle is tested first and wins.
  if (handle >= 1 && handle <= 6)
    m_dragTool = std::make_unique<HandleDragTool>(arrow, sketch, handle);
  else if (index >= 0)
    m_dragTool = std::make_unique<DragMoveTool>(arrow, sketch);
  if (m_dragTool) {
    m_dragTool->leftButtonDown(pos, e);
    arrow->toolsHidden = true;
  } else {
    // A press on empty canvas with an arrow selected just drops the selection. As m_creating is
    // false, the drag that follows draws no band; the next press can start one.
    selectArrow(-1);
  }
}

// Takes canvas coordinates; the viewer's matrix turns them into the window coordinates that the
// repaint needs.
void ArrowTool::invalidateWorld(const QRectF &world) {
  if (m_viewerCopy) m_viewerCopy->invalidate(m_viewerCopy->getMatrix().mapRect(roundedRect(world)));
}

void ArrowTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  // Measured before the step, so that the repaint covers the place the arrow leaves as well as the
  // one it reaches.
  const QRect old = m_currentArrow
                        ? roundedRect(m_currentArrow->boundingRect()).adjusted(-12, -12, 12, 12)
                        : QRect();
  const TPointD previous = m_currentPoint;
  m_currentPoint = pos;
  if (m_dragTool) {
    if (!m_currentArrow) return;
    m_dragTool->leftButtonDrag(pos, e);
    invalidateWorld(QRectF(old | roundedRect(m_currentArrow->boundingRect())));
    return;
  }
  m_showingBand = m_creating;
  if (viewerShowsObjects()) {
    // The two boxes span the band as last drawn and as it is now, so the old line is wiped. The
    // margin of 12 leaves room for the arrow head, which reaches 10 units to each side of a level
    // line, and for the pen's width.
    const QRectF a = QRectF(toQt(m_pressPoint), toQt(previous)).normalized();
    const QRectF b = QRectF(toQt(m_pressPoint), toQt(pos)).normalized();
    invalidateWorld(a.united(b).adjusted(-12, -12, 12, 12));
  }
}

void ArrowTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  m_showingBand = false;
  m_currentPoint = pos;
  if (m_dragTool) {
    if (m_currentArrow) {
      m_dragTool->leftButtonUp(pos, e);
      m_currentArrow->toolsHidden = false;
    }
    m_dragTool.reset();
    return;
  }
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  if (samePoint(toQt(pos), toQt(m_pressPoint)) || !m_creating || !sketch || !viewerShowsObjects())
    return;
  // An exposure-sheet page keeps no arrow.
  if (!sketch->takesObjectType(VectorObject::ArrowType)) return;
  // A length of exactly 30 is still too short: a band from (0, 0) to (18, 24) makes no arrow.
  // Written as a negated "greater than", the test also turns away a length that is not a number.
  if (!(QLineF(toQt(m_pressPoint), toQt(pos)).length() > MinLength)) return;
  auto *arrow = new Arrow(toQt(m_pressPoint), toQt(pos));
  arrow->borderSize = int(m_border.getValue());
  arrow->text = QString::fromStdWString(m_text.getValue());
  // The count before the push is the index the arrow will get. The push inserts it, so selectArrow
  // finds it only afterwards.
  const int index = sketch->getVectorObjectCount();
  Undo::push(new UndoCreateArrow(arrow, index, sketch));
  selectArrow(index);
}

void ArrowTool::draw(QPainter &painter) {
  if (!m_showingBand) return;
  const QPointF a = toQt(m_pressPoint), b = toQt(m_currentPoint);
  const double length = QLineF(a, b).length();
  // Blue tells that a release now would make an arrow, red that the band is too short.
  painter.setPen(QPen(QBrush(length > MinLength ? Qt::blue : Qt::red), 2.0, Qt::SolidLine,
                      Qt::SquareCap, Qt::BevelJoin));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.drawLine(a, b);
  // A band of almost no length has no direction, and dividing by it would blow up, so the head is
  // left out.
  if (length >= 0.001) {
    const QPointF u = (b - a) / length;
    // With u the unit vector along the band, the two strokes run back from the tip at 45 degrees
    // on either side. For u = (1, 0) they start at b + (-10, -10) and b + (-10, 10).
    painter.drawLine(b + 10 * QPointF(u.y() - u.x(), -u.y() - u.x()), b);
    painter.drawLine(b + 10 * QPointF(-u.x() - u.y(), u.x() - u.y()), b);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
}

bool ArrowTool::onPropertyChanged(std::string name) {
  Sketch *sketch = m_selection.getSketch();
  // The current arrow is looked up afresh from the selection, because onLeave drops it as soon as
  // the pointer leaves the canvas, for example on its way to the text field.
  if (!sketch) m_currentArrow.reset();
  if (sketch) {
    VectorObject *object = sketch->getVectorObject(m_selection.getFirstIndex());
    m_currentArrow = object && object->getType() == VectorObject::ArrowType
                         ? static_cast<Arrow *>(object)
                         : nullptr;
  }
  if (!m_currentArrow) return true;
  Arrow *arrow = m_currentArrow.getPointer();
  const QString text = QString::fromStdWString(m_text.getValue());
  // The name test keeps the properties apart: without it, a change of the border would also write
  // whatever the text property holds into this arrow.
  if (arrow->text != text && name == m_text.getName())
    Undo::push(new UndoChangeArrowText(arrow, arrow->text, text));
  const int border = int(m_border.getValue());
  if (arrow->borderSize != border && name == m_border.getName())
    Undo::push(new UndoChangeBorderSize(arrow, arrow->borderSize, border));
  // The text and border records are built without a sketch, so the notice of the change is sent
  // from here.
  if (sketch) sketch->notifySketchModified();
  return true;
}
