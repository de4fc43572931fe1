/*
 * Edits a panel's camera on the canvas: its start and end boxes, the path between them, their
 * labels and their links to the neighbouring panels. A press asks the camera which handle it hit,
 * and startHandle turns the number into a drag object or an immediate action; a press beside the
 * handles may instead start a band that becomes the end box. Drag objects change only this panel's
 * camera while the pointer moves. Linked boxes of neighbours follow at the release, when the
 * pushed record runs its redo. Boxes are numbered 0 for start and 1 for end throughout, with 2 for
 * both or the path.
 */
#include "tools/cameratool.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/cameracmd.h"
#include "commands/undo.h"
#include "model/camera.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "tools/cursors.h"
#include "tools/toolgeometry.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace {
QString trTool(const char *text) { return QCoreApplication::translate("QObject", text); }

// Treats a movement within rounding noise as none, so that a plain click leaves no record.
bool nearZero(const QPointF &d) { return std::abs(d.x()) <= 1e-12 && std::abs(d.y()) <= 1e-12; }

// The smallest box a scale drag leaves: the box never shrinks to nothing or turns inside out.
constexpr double MinCameraScale = 0.06;

StoryBoardHandle *storyBoardHandle() { return TApp::instance()->getStoryBoardHandle(); }

// The width of a box at scale 1.
double referenceWidth() {
  // With the vertical fit the box is as tall as the canvas and its width follows from the aspect
  // ratio: a canvas 1000 high and a ratio of 2 give 2000. Otherwise it is as wide as the canvas.
  const QSize canvas = storyBoardHandle()->getCanvasSize();
  return storyBoardHandle()->getCameraVerticalFit()
             ? canvas.height() * storyBoardHandle()->getCameraAspectRatio()
             : canvas.width();
}

// Null when there is no current panel. This may differ from the viewer's sketch, which is why
// leftButtonUp compares the two.
Sketch *currentPanelSketch() {
  Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  return panel ? panel->getSketch() : nullptr;
}

// A camera record holds counted references on the camera and its sketch. A change of a linked
// box is carried over to the neighbour's facing box: a linked start box carries the previous
// panel's end box, a linked end box the next panel's start box.
class CameraRecord : public QUndoCommand {
public:
  CameraRecord(const char *text, Camera *camera, Sketch *sketch)
      : QUndoCommand(trTool(text)), m_camera(camera), m_sketch(sketch) {}

protected:
  // The neighbour tied to box (0 start, 1 end), or null.
  Sketch *linked(int box) const {
    // Reads m_camera without a test, so apply() in the records checks the camera before it calls
    // carryOver.
    if (box == 0 && m_camera->startCameraLinked)
      return CameraCmd::getPreviousSketch(m_sketch.getPointer());
    if (box == 1 && m_camera->endCameraLinked)
      return CameraCmd::getNextSketch(m_sketch.getPointer());
    return nullptr;
  }
  // Runs the change on the neighbour's facing box (1 - box) and notifies it.
  template <class F> void carryOver(int box, F change) {
    Sketch *other = linked(box);
    Camera *camera = other ? other->getCamera() : nullptr;
    if (!camera) return;
    // The facing box has the other number: a change of this camera's start box (0) reaches the
    // previous camera's end box (1), and the other way round.
    change(camera, 1 - box);
    other->notifySketchModified();
  }
  // Tells of this panel's sketch only; carryOver has told the neighbour's sketch itself.
  void notify() {
    if (m_sketch) m_sketch->notifySketchModified();
  }
  TSmartPointerT<Camera> m_camera;
  TSmartPointerT<Sketch> m_sketch;
};

// Works by offset, so the boxes must be back at their old place when the record is pushed. Linked
// neighbours get the same offset, in redo and in undo alike.
class UndoMoveCamera final : public CameraRecord {
public:
  UndoMoveCamera(Camera *camera, Sketch *sketch, const QPointF &offset, int which)
      : CameraRecord("Move Camera", camera, sketch), m_offset(offset), m_which(which) {}
  void redo() override { apply(m_offset); }
  void undo() override { apply(-m_offset); }

private:
  void apply(const QPointF &d) {
    if (!m_camera) return;
    for (int box = 0; box < 2; ++box) {
      // With m_which at 2 both boxes pass; otherwise just the one with that number. Each box
      // carries its own neighbour along if it is linked.
      if (m_which != 2 && m_which != box) continue;
      m_camera->move(d, box);
      carryOver(box, [&](Camera *c, int facing) { c->move(d, facing); });
    }
    // When both boxes move, a curved path's control point moves with them and the curve keeps its
    // shape. Moving a single box leaves the control point where it is, so the curve bends
    // differently.
    if (m_which == 2 && !m_camera->hasLinearPath) m_camera->curveControlPoint += d;
    notify();
  }
  QPointF m_offset;
  int m_which;
};

class UndoScaleCamera final : public CameraRecord {
public:
  // Takes the new scales before the old ones, while UndoRotateCamera takes the old angles first.
  // As all four are doubles, swapped arguments would compile without a word.
  UndoScaleCamera(Camera *camera, Sketch *sketch, double newStart, double newEnd, double oldStart,
                  double oldEnd, int which)
      : CameraRecord("Scale Camera", camera, sketch), m_new{newStart, newEnd}, m_old{oldStart,
                                                                                     oldEnd},
        m_which(which) {}
  void redo() override { apply(m_new); }
  void undo() override { apply(m_old); }

private:
  // Both scales are stored, but just the entry of the dragged box is used. The value is absolute,
  // so a linked neighbour's box ends at the same scale whatever it had before.
  void apply(const double (&scales)[2]) {
    if (!m_camera) return;
    const double s = scales[m_which];
    auto set = [s](Camera *c, int box) { box == 0 ? c->setStartScale(s) : c->setEndScale(s); };
    set(m_camera.getPointer(), m_which);
    carryOver(m_which, set);
    notify();
  }
  double m_new[2], m_old[2];
  int m_which;
};

class UndoRotateCamera final : public CameraRecord {
public:
  UndoRotateCamera(Camera *camera, Sketch *sketch, double oldStart, double oldEnd, double newStart,
                   double newEnd, int which)
      : CameraRecord("Rotate Camera", camera, sketch), m_old{oldStart, oldEnd}, m_new{newStart,
                                                                                      newEnd},
        m_which(which) {}
  void redo() override { apply(m_new); }
  void undo() override { apply(m_old); }

private:
  // The stored angles are absolute, in degrees. Redo and undo pass them to rotate() as they are,
  // not as a difference from the present angle.
  void apply(const double (&angles)[2]) {
    if (!m_camera) return;
    const double a = angles[m_which];
    auto set = [a](Camera *c, int box) { c->rotate(a, box); };
    set(m_camera.getPointer(), m_which);
    carryOver(m_which, set);
    notify();
  }
  double m_old[2], m_new[2];
  int m_which;
};

// The control point that makes the quadratic path pass through point at its middle.
QPointF controlThrough(const Camera *c, const QPointF &point) {
  // A quadratic curve from S to E with control point C is at (S + 2C + E) / 4 halfway, which
  // solved for C gives this line. For S = (0, 0), E = (100, 0) and a point (50, 20), C is (50,
  // 40), and (0 + 80 + 0) / 4 gives back the height of 20.
  return 2 * point - (c->getStartPos() + c->getEndPos()) / 2;
}

// Keeps the point the path was dragged through and works out the control point again at each redo,
// from the boxes as they then stand. The old control point and the old linear flag are kept as
// values, so undo needs no calculation.
class UndoMoveControlPoint final : public CameraRecord {
public:
  UndoMoveControlPoint(Camera *camera, Sketch *sketch, const QPointF &point,
                       const QPointF &oldControl, bool oldLinear)
      : CameraRecord("Move Camera Path", camera, sketch), m_point(point), m_oldControl(oldControl),
        m_oldLinear(oldLinear) {}
  void redo() override {
    if (!m_camera) return;
    m_camera->curveControlPoint = controlThrough(m_camera.getPointer(), m_point);
    // Has to follow the new control point, since the test is made on the path as it now is.
    m_camera->hasLinearPath = m_camera->isAlmostLinearPath();
    notify();
  }
  void undo() override {
    if (!m_camera) return;
    m_camera->curveControlPoint = m_oldControl;
    m_camera->hasLinearPath = m_oldLinear;
    notify();
  }

private:
  QPointF m_point, m_oldControl;
  bool m_oldLinear;
};

class UndoCreateCameraPos final : public CameraRecord {
public:
  UndoCreateCameraPos(Camera *camera, Sketch *sketch, const QPointF &centre, const QString &label,
                      double endScale)
      : CameraRecord("Camera Box", camera, sketch), m_centre(centre), m_label(label),
        m_endScale(endScale) {}
  void redo() override {
    if (!m_camera) return;
    Camera *c = m_camera.getPointer();
    // The end box gets its scale and position first, because the control point below is the
    // midpoint between both boxes. That midpoint goes with a straight path, hence the linear flag.
    c->setEndScale(m_endScale);
    c->setEndPos(m_centre);
    c->endLabel = m_label;
    c->startOffset = c->endOffset = c->easeIn = c->easeOut = 0;
    c->curveControlPoint = (c->getStartPos() + c->getEndPos()) / 2;
    c->hasLinearPath = true;
    notify();
  }
  void undo() override {
    if (!m_camera) return;
    m_camera->hasEnd = false;
    m_camera->setEndScale(1.0);
    notify();
  }

private:
  QPointF m_centre;
  QString m_label;
  double m_endScale;
};

// Pushed after the labels were found to differ; m_start says which of the two labels the record
// writes.
class UndoChangeLabel final : public CameraRecord {
public:
  UndoChangeLabel(Camera *camera, const QString &oldLabel, const QString &newLabel, bool start)
      : CameraRecord("Edit Camera Label", camera, nullptr), m_old(oldLabel), m_new(newLabel),
        m_start(start) {}
  void redo() override { set(m_new); }
  void undo() override { set(m_old); }

private:
  void set(const QString &label) {
    if (m_camera) (m_start ? m_camera->startLabel : m_camera->endLabel) = label;
  }
  QString m_old, m_new;
  bool m_start;
};
} // namespace

// A press-drag-release on a box or on the path of a camera.
class CameraDragTool {
public:
  CameraDragTool(Camera *camera, Sketch *sketch) : m_camera(camera), m_sketch(sketch) {}
  virtual ~CameraDragTool() = default;
  virtual void leftButtonDown(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &p, const TMouseEvent &e) = 0;
  // 0 the start box, 1 the end box, 2 both boxes or the path.
  virtual int getCameraPos() const = 0;

protected:
  TSmartPointerT<Camera> m_camera;
  TSmartPointerT<Sketch> m_sketch;
};

namespace {
// Moves the camera step by step while the pointer moves and keeps the sum of the steps. Neighbours
// stay put during the drag and follow through the record.
class CameraMoveDragTool final : public CameraDragTool {
public:
  CameraMoveDragTool(Camera *camera, Sketch *sketch, int which)
      : CameraDragTool(camera, sketch), m_which(which) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    const QPointF d = toQt(p) - m_last;
    m_last = toQt(p);
    move(d);
    m_total += d;
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    // Steps that cancel out, or a click with no step at all, leave nothing to undo.
    if (nearZero(m_total)) return;
    // Taken back so that the push, which also carries linked boxes, moves it again.
    move(-m_total);
    Undo::push(new UndoMoveCamera(m_camera.getPointer(), m_sketch.getPointer(), m_total, m_which));
  }
  int getCameraPos() const override { return m_which; }

private:
  void move(const QPointF &d) {
    // Phrased by exclusion so that 2 passes both tests: 0 moves the start box, 1 the end box, 2
    // both. The control point rule matches the one in UndoMoveCamera, so that taking the move back
    // and pushing it restores the same picture.
    if (m_which != 1) m_camera->move(d, 0);
    if (m_which != 0) m_camera->move(d, 1);
    if (m_which == 2 && !m_camera->hasLinearPath) m_camera->curveControlPoint += d;
  }
  QPointF m_last, m_total;
  int m_which;
};

class CameraScaleDragTool final : public CameraDragTool {
public:
  // The sign tells which side the grabbed corner is on: -1 for a corner where moving left widens
  // the box, 1 for one where moving right does.
  CameraScaleDragTool(Camera *camera, Sketch *sketch, int which, int sign)
      : CameraDragTool(camera, sketch), m_which(which), m_sign(sign),
        m_startScale(camera->startScale), m_endScale(camera->endScale) {
    // The width the box would have at scale 1, against which the drag measures: a box 960 wide at
    // scale 0.5 gives 1920. It is fixed for the whole drag, so rounding does not creep into the
    // base.
    m_baseWidth[0] = qRound(qRound(camera->getStartRect().width()) / camera->startScale);
    m_baseWidth[1] = qRound(qRound(camera->getEndRect().width()) / camera->endScale);
  }
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    const double dx = (p.x - m_last.x()) * m_sign;
    m_last = toQt(p);
    // Twice the whole units moved, as for a box that grows on both sides. A dx of 3.7 gives 3 -
    // (-3) = 6, and a dx of -2.5 gives -2 - 2 = -4. With a box 960 wide and a base of 1920, a step
    // of 6 makes the scale 966 / 1920, about 0.503.
    const int step = int(std::trunc(dx)) - int(std::trunc(-dx));
    const QRectF box = m_which == 0 ? m_camera->getStartRect() : m_camera->getEndRect();
    // A tiny box can round to a base width of 0, which must not become a divisor.
    if (m_baseWidth[m_which] <= 0) return;
    const double scale = double(qRound(box.width()) + step) / m_baseWidth[m_which];
    // A step that would go below the limit is dropped and the box keeps its last valid scale.
    if (!(scale > MinCameraScale)) return;
    m_which == 0 ? m_camera->setStartScale(scale) : m_camera->setEndScale(scale);
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    // Nothing is taken back before this push, unlike after a move: the record sets absolute
    // scales, so redo repeats the present one here and passes it on to a linked box.
    Undo::push(new UndoScaleCamera(m_camera.getPointer(), m_sketch.getPointer(),
                                   m_camera->startScale, m_camera->endScale, m_startScale,
                                   m_endScale, m_which));
  }
  int getCameraPos() const override { return m_which; }

private:
  int m_baseWidth[2];
  QPointF m_last;
  int m_which, m_sign;
  double m_startScale, m_endScale;
};

class CameraRotateDragTool final : public CameraDragTool {
public:
  // The centre is read once; turning the box about it does not move it, so it holds for the whole
  // drag.
  CameraRotateDragTool(Camera *camera, Sketch *sketch, int which)
      : CameraDragTool(camera, sketch), m_which(which),
        m_centre(which == 0 ? camera->getStartPos() : camera->getEndPos()) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override {
    // Both angles are saved before the first step. The record needs them as its old values, though
    // it uses just the one of the turned box.
    m_oldStart = m_camera->startAngle;
    m_oldEnd = m_camera->endAngle;
    m_last = toQt(p);
  }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    // The angle swept around the centre since the last event, in radians. There is none when the
    // pointer gives no usable direction from the centre; the step is then skipped, but m_last has
    // moved on, so the next one starts from the new place.
    const std::optional<double> turn = sweptAngle(m_last - m_centre, toQt(p) - m_centre, 1e-8);
    m_last = toQt(p);
    if (!turn) return;
    const double angle = m_which == 0 ? m_camera->startAngle : m_camera->endAngle;
    // Adds the step to the present angle after turning it into degrees: a quarter turn, pi / 2,
    // adds 90.
    m_camera->rotate(angle + *turn * 180 / M_PI, m_which);
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    Undo::push(new UndoRotateCamera(m_camera.getPointer(), m_sketch.getPointer(), m_oldStart,
                                    m_oldEnd, m_camera->startAngle, m_camera->endAngle, m_which));
  }
  int getCameraPos() const override { return m_which; }

private:
  int m_which;
  QPointF m_centre, m_last;
  double m_oldStart = 0, m_oldEnd = 0;
};

class CameraMoveCurveDragTool final : public CameraDragTool {
public:
  // Saves the path as it was before the drag, for the comparison at the release and for undo.
  CameraMoveCurveDragTool(Camera *camera, Sketch *sketch)
      : CameraDragTool(camera, sketch), m_control(camera->curveControlPoint),
        m_linear(camera->hasLinearPath) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    m_last = toQt(p);
    // The pointer drags the middle of the path, not the control point, which lies further out. The
    // linear flag is renewed with each step, so a path pulled almost straight counts as straight
    // at once.
    m_camera->curveControlPoint = controlThrough(m_camera.getPointer(), m_last);
    m_camera->hasLinearPath = m_camera->isAlmostLinearPath();
  }
  void leftButtonUp(const TPointD &p, const TMouseEvent &) override {
    m_last = toQt(p);
    // Compares the control point with its old value, so a click without a drag step leaves no
    // record and the path does not jump to the pressed point.
    if (nearZero(m_camera->curveControlPoint - m_control)) return;
    // The old path is put back before the push, and redo then bends it through the release point.
    // That point, not the one of the last step, decides the final curve.
    m_camera->curveControlPoint = m_control;
    m_camera->hasLinearPath = m_linear;
    Undo::push(new UndoMoveControlPoint(m_camera.getPointer(), m_sketch.getPointer(), m_last,
                                        m_control, m_linear));
  }
  int getCameraPos() const override { return 2; }

private:
  QPointF m_last, m_control;
  bool m_linear;
};
} // namespace

CameraTool::CameraTool()
    : TTool("CameraTool"), m_startLabel("Start Label:", L"A"), m_endLabel("End Label:", L"B") {
  m_properties.bind(m_startLabel);
  m_properties.bind(m_endLabel);
}

CameraTool::~CameraTool() = default;

void CameraTool::updateTranslation() {
  m_startLabel.setQStringName(tr("Start Label:"));
  m_endLabel.setQStringName(tr("End Label:"));
}

int CameraTool::getCursorId() const {
  using namespace ToolCursor;
  // By handle: the two boxes' insides and corners, the rotation handles, the labels and links.
  static const int ids[] = {Move,   Scale,        ReverseScale, Scale,        ReverseScale, Move,
                            Scale,  ReverseScale, Scale,        ReverseScale, Rotate,       Rotate,
                            Select, Select,       Distort,      Select,       Select};
  // The table has 17 entries, so the bounds are 0 to 16. Its order must match the numbers that
  // startHandle tests; a handle outside the range, such as -1 for no hit, gets the brush.
  return m_hoverHandle >= 0 && m_hoverHandle <= 16 ? ids[m_hoverHandle] : Brush;
}

int CameraTool::getClickedTool(const TPointD &p) const {
  return m_camera ? m_camera->getClickedTool(toQt(p)) : -1;
}

void CameraTool::applyCursorRule() {
  if (!m_viewerCopy || m_viewerCopy->showVectorObjects())
    QApplication::restoreOverrideCursor();
  else
    QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
}

// Makes the camera the selected object of the viewer's sketch, or leaves the selection empty if
// the sketch has no camera. Without a viewer it returns before it touches the selection.
void CameraTool::selectCamera() {
  m_viewerCopy = m_viewer;
  if (!m_viewerCopy) return;
  m_selection.makeCurrent();
  m_selection.selectNone(false);
  // A panel of an older document has no camera: its first object is an arrow or a text box,
  // which this tool must not hand to Delete or Cut.
  Sketch *sketch = m_viewerCopy->getSketch();
  Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (camera)
    m_selection.selectObject(sketch->getVectorObjectIndex(camera), sketch, true);
  else
    m_selection.selectNone(true);
}

// Clears the label marks as well, which live in the camera itself and not in the selection, so
// emptying the selection would not reach them.
void CameraTool::deselectCamera() {
  m_selection.makeCurrent();
  m_selection.selectNone(true);
  m_selection.makeNotCurrent();
  if (m_camera) m_camera->startSelected = m_camera->endSelected = false;
}

void CameraTool::onEnter() {
  m_viewerCopy = m_viewer;
  applyCursorRule();
}

void CameraTool::onLeave() {
  if (m_viewerCopy && !m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
}

void CameraTool::onActivate() { applyCursorRule(); }

// Drops the drag object without a release, so an unfinished drag leaves no record, and lets go of
// the old storyboard's camera.
void CameraTool::forgetStoryBoard() {
  m_dragTool.reset();
  m_camera.reset();
}

void CameraTool::onDeactivate() {
  deselectCamera();
  if (m_viewerCopy && !m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
}

void CameraTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  // The flag is set for the length of a drag. The hover handle stays frozen meanwhile, and with it
  // the cursor, even when the pointer leaves the handle.
  if (m_camera && m_camera->linkHidden) return;
  m_viewerCopy = m_viewer;
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  if (!sketch) return;
  // Fetched again at each move, since the viewer may have changed to another panel's sketch. A
  // sketch without a camera gives null, and getClickedTool then answers -1.
  m_camera = sketch->getCamera();
  const int handle = getClickedTool(pos);
  if (handle == m_hoverHandle) return;
  m_hoverHandle = handle;
  invalidate();
}

void CameraTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  if (m_viewerCopy && m_camera) {
    // Done on the camera held so far, before the lines below may switch to that of another panel;
    // otherwise its label would stay marked.
    m_camera->startSelected = m_camera->endSelected = false;
    m_viewerCopy->invalidateAll();
  } else if (!m_viewerCopy) {
    m_viewerCopy = m_viewer;
  }
  selectCamera();
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  if (sketch && m_viewerCopy->showVectorObjects()) {
    m_selection.setSketch(sketch);
    m_camera = sketch->getCamera();
  }
  const int handle = getClickedTool(pos);
  if (handle == -1) {
    if (m_camera) m_camera->startSelected = m_camera->endSelected = false;
    // A band makes sense just while a box is lacking. With both boxes in place, a press beside the
    // handles only clears the label marks.
    m_creating = !(m_camera && m_camera->hasStart && m_camera->hasEnd);
    if (m_creating) {
      m_anchor = pos;
      // Starts one unit wide and high, so that a click without a drag stays far below the size
      // createEndBox asks for.
      m_band = QRectF(toQt(pos), toQt(pos) + QPointF(1, 1));
    }
    return;
  }
  selectCamera();
  if (!m_camera) return;
  m_camera->startSelected = m_camera->endSelected = false;
  startHandle(handle, pos, e);
}

// Maps handle numbers to actions: 0 and 5 move the start and end box, 1 to 4 and 6 to 9 scale them
// by a corner, 10 and 11 turn them, 12 and 13 mark the labels, 14 is the path, and 15 and 16 are
// the links. The caller makes sure that m_camera is set.
void CameraTool::startHandle(int handle, const TPointD &pos, const TMouseEvent &e) {
  Camera *camera = m_camera.getPointer();
  // The drag works on the camera's own sketch, which the selection follows.
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : m_selection.getSketch();
  // One entry for each corner in handle order, used for both boxes: the first two corners widen
  // the box when dragged left, the last two when dragged right. Handle 7, for example, reads
  // signs[1], which is -1.
  static const int signs[] = {-1, -1, 1, 1};
  if (handle == 0 || handle == 5)
    m_dragTool = std::make_unique<CameraMoveDragTool>(camera, sketch, handle == 0 ? 0 : 1);
  else if (handle >= 1 && handle <= 4)
    m_dragTool = std::make_unique<CameraScaleDragTool>(camera, sketch, 0, signs[handle - 1]);
  else if (handle >= 6 && handle <= 9)
    m_dragTool = std::make_unique<CameraScaleDragTool>(camera, sketch, 1, signs[handle - 6]);
  else if (handle == 10 || handle == 11)
    m_dragTool = std::make_unique<CameraRotateDragTool>(camera, sketch, handle - 10);
  else if (handle == 14 && e.ctrl)
    m_dragTool = std::make_unique<CameraMoveDragTool>(camera, sketch, 2);
  else if (handle == 14)
    m_dragTool = std::make_unique<CameraMoveCurveDragTool>(camera, sketch);
  else if (handle == 12)
    camera->startSelected = true;
  else if (handle == 13)
    camera->endSelected = true;
  else if (handle == 15 || handle == 16)
    CameraCmd::setCameraLink(sketch, camera, handle - 15);
  // Labels and links are dealt with in full by the press and have no drag object. They must not
  // set linkHidden below, because leftButtonUp clears it only after a drag.
  if (!m_dragTool) return;
  m_dragTool->leftButtonDown(pos, e);
  // Holds until the release and makes mouseMove leave the hover handle alone.
  camera->linkHidden = true;
  invalidate();
}

// The areas a drag step may touch, before or after it: the box's outline grown by 18 window
// pixels and the path's bounding box grown by twice that.
QRegion CameraTool::dragArea(int which) const {
  // Turns window pixels into canvas units: at a scale factor of 2 the margin is 9 units, at 0.5 it
  // is 36. The viewer and the camera must both be set, which leftButtonDrag checks first.
  const double m = 18 / m_viewerCopy->getScaleFactor();
  const QPolygonF box =
      which == 0 ? m_camera->getStartPolygon(int(m)) : m_camera->getEndPolygon(int(m));
  // The path belongs to the area because its ends are tied to the boxes: moving one box redraws
  // the curve over its whole length.
  QPainterPath path(m_camera->getStartRect().center());
  path.quadTo(m_camera->curveControlPoint, m_camera->getEndRect().center());
  const int grow = int(2 * m);
  QRegion area(roundedRect(box.boundingRect()));
  area += roundedRect(path.boundingRect()).adjusted(-grow, -grow, grow, grow);
  return area;
}

void CameraTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (!m_viewerCopy) m_viewerCopy = m_viewer;
  if (m_dragTool) {
    const int which = m_dragTool->getCameraPos();
    // A drag of both boxes or of the path can touch a large part of the canvas, so it repaints the
    // whole view. Otherwise the area is measured once before the step and once after it, which
    // also wipes the old outline.
    const bool partial = m_viewerCopy && m_camera && which != 2;
    QRegion area = partial ? dragArea(which) : QRegion();
    m_dragTool->leftButtonDrag(pos, e);
    // The step above has been applied even without a viewer; only the repaint is left out.
    if (!m_viewerCopy) return;
    if (!partial) {
      m_viewerCopy->invalidateAll();
      return;
    }
    area += dragArea(which);
    m_viewerCopy->invalidate(m_viewerCopy->getMatrix().map(area));
    return;
  }
  if (m_creating && m_viewerCopy && m_viewerCopy->showVectorObjects()) dragBand(pos);
}

void CameraTool::dragBand(const TPointD &pos) {
  const double a = storyBoardHandle()->getCameraAspectRatio();
  float dx = float(std::abs(pos.x - m_anchor.x));
  float dy = float(std::abs(pos.y - m_anchor.y));
  // Keeps the camera's aspect ratio by stretching the shorter side, so the band reaches at least
  // as far as the pointer. With a ratio of 2, an offset of (100, 20) gives 100 by 50, and one of
  // (40, 60) gives 120 by 60.
  if (dx > a * dy)
    dy = float(dx / a);
  else
    dx = float(a * dy);
  const QRectF old = m_band;
  // The anchor stays a corner of the band, which opens towards the pointer: to the left or
  // upwards, the edge is moved back by the full size.
  m_band = QRectF(pos.x < m_anchor.x ? m_anchor.x - dx : m_anchor.x,
                  pos.y < m_anchor.y ? m_anchor.y - dy : m_anchor.y, dx, dy);
  // The old band is included so that its outline is wiped when the new one is smaller or lies on
  // the other side of the anchor.
  const QRect area = roundedRect(old.united(m_band)).adjusted(-15, -15, 15, 15);
  m_viewerCopy->invalidate(m_viewerCopy->getMatrix().mapRect(area));
}

void CameraTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  // A box drag always ends with its record, on the sketch it works on, so that no change is
  // left unrecorded when the current panel changed under the pointer.
  if (m_dragTool) {
    // Comes before the reset, as the release pushes the record from the drag object's own camera
    // and sketch.
    m_dragTool->leftButtonUp(pos, e);
    if (m_camera) m_camera->linkHidden = false;
    m_dragTool.reset();
    return;
  }
  Sketch *sketch = m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
  // A new box is made only on the current panel's sketch. The drag branch above has no such
  // condition.
  if (!sketch || sketch != currentPanelSketch()) return;
  if (m_creating && m_viewerCopy->showVectorObjects()) {
    m_creating = false;
    createEndBox();
  }
}

void CameraTool::createEndBox() {
  // Too small a band is ignored: both sides must exceed 15, and the rounded width must exceed 30,
  // so 30.4 is refused and 31 accepted.
  if (!m_camera || !(m_band.width() > 15) || !(m_band.height() > 15)) return;
  const int width = qRound(m_band.width());
  if (width <= 30) return;
  // The end scale is the band's width against the width at scale 1: a band 480 wide on a reference
  // of 1920 gives 0.25. A reference of zero, as from an empty canvas, must not be divided by.
  const double w = referenceWidth();
  if (!(w > 0)) return;
  Undo::push(new UndoCreateCameraPos(m_camera.getPointer(), m_viewerCopy->getSketch(),
                                     m_band.center(), getEndLabel(), width / w));
}

void CameraTool::draw(QPainter &painter) {
  // A band too small to become a box is not shown, so an outline appears only once the drag has
  // reached a useful size.
  if (!m_creating || !(m_band.width() > 30) || !(m_band.height() > 15)) return;
  painter.setPen(QColor(Qt::red));
  painter.setBrush(Qt::NoBrush);
  const QRect r = roundedRect(m_band);
  painter.drawRects(&r, 1);
}

bool CameraTool::onPropertyChanged(std::string name) {
  // Goes by the current panel and not by m_camera, so that a label can be edited without the
  // canvas having seen the pointer first.
  Sketch *sketch = currentPanelSketch();
  Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (!camera) return true;
  // The name test matters because the two properties need not match the current camera: without
  // it, editing one label would also overwrite the other with what its field happens to hold.
  if (camera->startLabel != getStartLabel() && name == m_startLabel.getName())
    Undo::push(new UndoChangeLabel(camera, camera->startLabel, getStartLabel(), true));
  if (camera->endLabel != getEndLabel() && name == m_endLabel.getName())
    Undo::push(new UndoChangeLabel(camera, camera->endLabel, getEndLabel(), false));
  // The label records carry no sketch, so the notice is sent here, also when no record was pushed.
  sketch->notifySketchModified();
  return true;
}
