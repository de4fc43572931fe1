
/*
 * Builds and pushes the undo records behind camera links, rotation and animation resets, box
 * reversal and view fitting. The public functions find their sketch through the current panel, the
 * current selection or an argument. Two records change cameras: UndoLinkCamera handles link flags
 * and the box copied along a new link, UndoCameraEdit handles boxes, timing and path. The second
 * leaves flags alone, so resetting or reversing an animation first cuts the links, inside one
 * macro. The fitting functions leave the camera as it is and record a new view matrix for the
 * sketch.
 */
#include "commands/cameracmd.h"

#include "app/selection.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/mainmatrixrecord.h"
#include "commands/panelselection.h"
#include "commands/timingrecord.h"
#include "commands/undo.h"
#include "commands/vectorobjectselection.h"
#include "model/camera.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {
using CameraCmd::CameraBox;
using Larkmere::Panel;
using SketchP = TSmartPointerT<Sketch>;
using CameraP = TSmartPointerT<Camera>;

// Counts by global index: from panel 4, step -1 asks for panel 3. At the ends of the storyboard it
// asks for -1 or one past the last, and a null panel from there becomes a null sketch.
Sketch *neighbour(Sketch *sketch, int step) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  Panel *panel = sketch ? sketch->getPanel() : nullptr;
  // A sketch note, or a panel out of the storyboard (held by an undo record), has no neighbour.
  if (!sb || !panel || panel->getSketch() != sketch) return nullptr;
  if (sb->getPanel(panel->getGlobalIndex()) != panel) return nullptr;
  Panel *other = sb->getPanel(panel->getGlobalIndex() + step);
  return other ? other->getSketch() : nullptr;
}

Panel *currentPanel() { return TApp::instance()->getPanelHandle()->getPanel(); }

Selection *currentSelection() {
  return Selection::getCurrentOf(EditingWindowHandle::MainEditingWindow);
}

QSizeF canvasSize() { return QSizeF(TApp::instance()->getStoryBoardHandle()->getCanvasSize()); }

// --- Camera geometry kept by records

// What the camera commands change of a camera: both boxes, the timing and the path.
struct CameraState {
  explicit CameraState(const Camera *c)
      : start(CameraBox::read(c, 0)), end(CameraBox::read(c, 1)), timing(c->motionTiming()) {}

  // Link flags are not part of the state, so restoring it neither links nor unlinks; that is left
  // to UndoLinkCamera.
  void restore(Camera *c) const {
    start.write(c, 0);
    end.write(c, 1);
    c->motionTiming() = timing;
  }

  CameraBox start;
  CameraBox end;
  MotionTiming timing;
};

// Changes the cameras of one or more sketches by a fixed edit; undo gives each camera back what
// it was when the record was built. Serves resetting the rotation, resetting and reversing the
// animation.
class UndoCameraEdit : public QUndoCommand {
public:
  using Edit = std::function<void()>;

  UndoCameraEdit(const QString &text, const QList<Sketch *> &sketches, Edit edit)
      : QUndoCommand(text), m_edit(std::move(edit)) {
    // The states are saved before the edit runs. Each sketch passed in must have a camera, which
    // is read here without a check, and each camera the edit changes must be in the list, or undo
    // would miss it.
    for (Sketch *s : sketches)
      m_entries.push_back({SketchP(s), CameraP(s->getCamera()), CameraState(s->getCamera())});
  }

  void redo() override {
    // Redo runs the edit again instead of storing its result, so the edit may depend only on its
    // captured values and on the state that undo restores.
    m_edit();
    notify();
  }
  void undo() override {
    for (const Entry &e : m_entries)
      e.state.restore(e.camera.getPointer());
    notify();
  }

private:
  // The smart pointers keep sketch and camera alive as long as the record, and with them the raw
  // camera pointers captured by the edit.
  struct Entry {
    SketchP sketch;
    CameraP camera;
    CameraState state;
  };

  void notify() {
    for (const Entry &e : m_entries)
      e.sketch->notifySketchModified();
  }

  std::vector<Entry> m_entries;
  Edit m_edit;
};

// --- Rotation

// Which boxes Reset Rotation turns: 0 the start box, 1 the end box, 2 both.
int boxesToReset(const Camera *camera) {
  if (camera->startSelected && !camera->endSelected) return 0;
  if (camera->endSelected && !camera->startSelected) return 1;
  return 2;
}

UndoCameraEdit *resetRotationRecord(Sketch *sketch) {
  Camera *camera = sketch->getCamera();
  const int which = boxesToReset(camera);
  // A neighbour joins in only when the box on its side is turned: with which 1 the start box
  // stays, so the previous camera is left out even if linked.
  Sketch *previous =
      camera->startCameraLinked && which != 1 ? CameraCmd::getPreviousSketch(sketch) : nullptr;
  Sketch *next = camera->endCameraLinked && which != 0 ? CameraCmd::getNextSketch(sketch) : nullptr;
  Camera *before = previous ? previous->getCamera() : nullptr;
  Camera *after = next ? next->getCamera() : nullptr;
  // Changed neighbours go into the list so that the record saves their boxes for undo, holds their
  // cameras and notifies their sketches.
  QList<Sketch *> sketches{sketch};
  if (before) sketches.append(previous);
  if (after) sketches.append(next);
  return new UndoCameraEdit(QObject::tr("Reset Rotation"), sketches,
                            [camera, which, before, after] {
                              if (which != 1) camera->setStartAngle(0);
                              if (which != 0) camera->setEndAngle(0);
                              if (before) before->setEndAngle(0);
                              if (after) after->setStartAngle(0);
                            });
}

// --- Fitting

// The rectangle around a box as drawn, rotation included.
QRectF startRect(const Camera *c) { return c->getStartPolygon(0).boundingRect(); }
QRectF endRect(const Camera *c) { return c->getEndPolygon(0).boundingRect(); }

// Both boxes when there are two, else the start box.
QRectF framedRect(const Camera *c) {
  return c->hasStart && c->hasEnd ? startRect(c) | endRect(c) : startRect(c);
}

// The view scaled by s with the rectangle's centre on the canvas centre; null when the
// rectangle has no area to frame.
bool fitMatrix(const QRectF &r, double s, QTransform *matrix) {
  // Written as !(x > 0) so that NaN fails too. Callers divide by the rectangle's sides before this
  // check, so an empty side can bring an infinite or NaN scale, refused here before the matrix is
  // written.
  if (!(r.width() > 0) || !(r.height() > 0) || !(s > 0) || !std::isfinite(s)) return false;
  const QSizeF canvas = canvasSize();
  // The offset is the canvas centre minus the scaled rectangle centre. With a 1920 by 1080 canvas,
  // centre (600, 300) and s = 2, it is (960 - 1200, 540 - 600) = (-240, -60), which puts the
  // centre at (960, 540).
  const QPointF c = r.center();
  *matrix =
      QTransform(s, 0, 0, s, 0.5 * canvas.width() - c.x() * s, 0.5 * canvas.height() - c.y() * s);
  return true;
}

MainMatrixRecord *fitToCameraRecord(Sketch *sketch) {
  const Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (!camera) return nullptr;
  const QRectF r = framedRect(camera);
  const QSizeF canvas = canvasSize();
  QTransform m;
  // The smaller ratio keeps the whole rectangle in view: 960 by 270 on a 1920 by 1080 canvas gives
  // 2 and 4, so the scale is 2.
  if (!fitMatrix(r, std::min(canvas.width() / r.width(), canvas.height() / r.height()), &m))
    return nullptr;
  return new MainMatrixRecord(QObject::tr("Fit To Camera"), sketch, m);
}

// The selected box of a camera picked with the object tools. False when the current selection
// is not such a box.
bool fitSelectedBox() {
  auto *selection = dynamic_cast<VectorObjectSelection *>(currentSelection());
  Sketch *sketch = selection ? selection->getSketch() : nullptr;
  VectorObject *object = sketch ? sketch->getVectorObject(selection->getFirstIndex()) : nullptr;
  if (!object || object->getType() != VectorObject::CameraType) return false;
  const auto *camera = static_cast<const Camera *>(object);
  if (!camera->startSelected && !camera->endSelected) return false;
  // With both boxes selected, the end box is the one framed.
  const QRectF r = camera->endSelected ? endRect(camera) : startRect(camera);
  const QSizeF canvas = canvasSize();
  const bool vertical = TApp::instance()->getStoryBoardHandle()->getCameraVerticalFit();
  QTransform m;
  // Only one side is matched, so the other may run past the canvas: a 960 by 270 box fitted
  // vertically to a height of 1080 is scaled by 4 and becomes 3840 wide.
  if (fitMatrix(r, vertical ? canvas.height() / r.height() : canvas.width() / r.width(), &m))
    Undo::push(new MainMatrixRecord(QObject::tr("Fit To Camera"), sketch, m));
  // True even when the box had no area and nothing was pushed, so fitToCamera() stops there
  // instead of framing something else.
  return true;
}

// The panels of a non-empty panel selection that is current, in ascending order.
QList<Sketch *> selectedSketches() {
  QList<Sketch *> sketches;
  auto *selection = dynamic_cast<PanelSelection *>(currentSelection());
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!selection || !sb) return sketches;
  for (int index : selection->getIndices())
    if (Panel *panel = sb->getPanel(index))
      if (panel->getSketch()) sketches.append(panel->getSketch());
  return sketches;
}

bool isPanelSelectionCurrent() {
  const auto *selection = dynamic_cast<PanelSelection *>(currentSelection());
  return selection && !selection->isEmpty();
}
} // namespace

namespace CameraCmd {

Sketch *getNextSketch(Sketch *sketch) { return neighbour(sketch, 1); }

Sketch *getPreviousSketch(Sketch *sketch) { return neighbour(sketch, -1); }

// --- Boxes and links

CameraBox CameraBox::read(const Camera *c, int box) {
  CameraBox b;
  b.pos = box == 0 ? c->startPos : c->endPos;
  b.scale = box == 0 ? c->startScale : c->endScale;
  b.angle = box == 0 ? c->startAngle : c->endAngle;
  b.label = box == 0 ? c->startLabel : c->endLabel;
  b.present = box == 0 ? c->hasStart : c->hasEnd;
  return b;
}

// Presence is assigned after the setters, so the stored value stands whatever they do to the box.
void CameraBox::write(Camera *c, int box) const {
  if (box == 0) {
    c->startLabel = label;
    c->setStartPos(pos);
    c->setStartAngle(angle);
    c->setStartScale(scale);
    c->hasStart = present;
  } else {
    c->endLabel = label;
    c->setEndPos(pos);
    c->setEndAngle(angle);
    c->setEndScale(scale);
    c->hasEnd = present;
  }
}

UndoLinkCamera::UndoLinkCamera(const QString &text) : QUndoCommand(text) {}

// Only notes the change; the camera keeps its flag until apply(). The old value is read now, so
// this must run while the flags are as undo should leave them. A null sketch or one without a
// camera is skipped, which lets unlink() pass on a missing neighbour.
void UndoLinkCamera::setFlag(Sketch *sketch, bool end, bool value) {
  Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (!camera) return;
  m_flags.push_back(
      {sketch, camera, end, end ? camera->endCameraLinked : camera->startCameraLinked, value});
}

void UndoLinkCamera::unlink(Sketch *sketch, bool end, Sketch *neighbour) {
  setFlag(sketch, end, false);
  // Facing flags sit on opposite sides: this camera's end meets the neighbour's start, hence !end.
  setFlag(neighbour, !end, false);
}

void UndoLinkCamera::toggle(Sketch *sketch, bool end, Sketch *neighbour) {
  const Camera *own = sketch ? sketch->getCamera() : nullptr;
  Camera *other = neighbour ? neighbour->getCamera() : nullptr;
  if (!own || !other) return;
  if (end ? own->endCameraLinked : own->startCameraLinked) {
    unlink(sketch, end, neighbour);
    return;
  }
  setFlag(sketch, end, true);
  setFlag(neighbour, !end, true);
  // The neighbour's box takes this box's place and size; it is there whatever this one is, so
  // a link never takes a neighbour's start box away.
  const int box = end ? 0 : 1;
  // Here box is the neighbour's side and 1 - box is this camera's. For an end link box is 0, so
  // this camera's end box 1 is copied to the next camera's start box 0.
  CameraBox copy = CameraBox::read(own, 1 - box);
  copy.present = true;
  m_boxes.push_back({neighbour, other, box, CameraBox::read(other, box), copy});
}

// A flag noted with the value it already had is no change, and all_of is true for an empty list. A
// stored box counts as a change without being compared.
bool UndoLinkCamera::isEmpty() const {
  return m_boxes.empty() && std::all_of(m_flags.begin(), m_flags.end(),
                                        [](const Flag &f) { return f.before == f.after; });
}

void UndoLinkCamera::apply(bool forward) {
  std::vector<Sketch *> touched;
  // A neighbour can appear under both flags and boxes; collecting each sketch once gives it a
  // single notification.
  const auto touch = [&touched](Sketch *s) {
    if (std::find(touched.begin(), touched.end(), s) == touched.end()) touched.push_back(s);
  };
  for (const Flag &f : m_flags) {
    Camera *c = f.camera.getPointer();
    (f.end ? c->endCameraLinked : c->startCameraLinked) = forward ? f.after : f.before;
    touch(f.sketch.getPointer());
  }
  for (const Box &b : m_boxes) {
    (forward ? b.after : b.before).write(b.camera.getPointer(), b.box);
    touch(b.sketch.getPointer());
  }
  // Notified only after all flags and boxes are written, so a listener finds both sides of a link
  // already updated.
  for (Sketch *s : touched)
    s->notifySketchModified();
}

UndoLinkEndCamera::UndoLinkEndCamera(Sketch *self, Sketch *next)
    : UndoLinkCamera(QObject::tr("Set End Camera Link")) {
  toggle(self, true, next);
}

UndoLinkStartCamera::UndoLinkStartCamera(Sketch *self, Sketch *previous)
    : UndoLinkCamera(QObject::tr("Set Start Camera Link")) {
  toggle(self, false, previous);
}

void setCameraLink(Sketch *sketch, Camera *, int which) {
  if (!sketch || !sketch->getCamera()) return;
  if (which == 0) {
    Sketch *previous = getPreviousSketch(sketch);
    const Camera *other = previous ? previous->getCamera() : nullptr;
    // A start link gives the previous camera an end box, so that camera must already have a start
    // box. An end link needs no such test, because the copy makes the next camera's start box
    // present.
    if (other && other->hasStart) Undo::push(new UndoLinkStartCamera(sketch, previous));
  } else if (which == 1) {
    Sketch *next = getNextSketch(sketch);
    if (next && next->getCamera()) Undo::push(new UndoLinkEndCamera(sketch, next));
  }
}

void unlinkCamera(Sketch *sketch, int which) {
  if (!sketch || !sketch->getCamera()) return;
  const auto side = [sketch](const QString &text, bool end, Sketch *neighbour) {
    auto *record = new UndoLinkCamera(text);
    record->unlink(sketch, end, neighbour);
    // An empty record never reaches the undo stack, so it has to be deleted here.
    if (record->isEmpty())
      delete record;
    else
      Undo::push(record);
  };
  // A which of 2 passes both tests and can push two records, so the caller needs a macro to keep
  // them one step.
  if (which != 1) side(QObject::tr("Set Start Camera Link"), false, getPreviousSketch(sketch));
  if (which != 0) side(QObject::tr("Set End Camera Link"), true, getNextSketch(sketch));
}

void setCameraParams(Sketch *sketch, Camera *camera, int startOffset, int endOffset, int easeIn,
                     int easeOut) {
  if (!sketch || !camera) return;
  Undo::push(new TimingRecord<Camera>(QObject::tr("Edit Camera Animation"), sketch, camera,
                                      startOffset, endOffset, easeIn, easeOut));
}

// --- Rotation and animation

void resetCameraRotation() {
  Panel *panel = currentPanel();
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  if (!sketch || !sketch->getCamera()) return;
  Undo::push(resetRotationRecord(sketch));
}

void resetCameraAnimation(Larkmere::Panel *panel) {
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (!camera) return;
  // Copied before the edit clears the easing, because setCameraParams() needs the old values at
  // the end.
  const MotionTiming old = camera->motionTiming();
  const StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  const QSizeF canvas = canvasSize();
  const QPointF centre(0.5 * canvas.width(), 0.5 * canvas.height());
  const double scale = handle->getDefaultCameraSize();
  Undo::MacroGuard macro(QObject::tr("Reset Animation"));
  unlinkCamera(sketch);
  // Centre and scale are captured by value, so redo gives the same box even if the canvas or the
  // default camera size has changed since.
  Undo::push(new UndoCameraEdit(QObject::tr("Reset Animation"), {sketch}, [camera, centre, scale] {
    camera->setStartScale(scale);
    camera->setStartPos(centre);
    camera->setStartAngle(0);
    camera->setEndAngle(0);
    camera->hasEnd = false;
    camera->easeIn = camera->easeOut = 0;
    camera->curveControlPoint = QPointF(0, 0);
    camera->hasLinearPath = true;
  }));
  // Has to follow the push above, because the timing record is for a change already made on the
  // camera.
  setCameraParams(sketch, camera, old.startOffset, old.endOffset, old.easeIn, old.easeOut);
}

void flipCamera() {
  Panel *panel = currentPanel();
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  Camera *camera = sketch ? sketch->getCamera() : nullptr;
  if (!camera || !camera->hasStart || !camera->hasEnd) return;
  Undo::MacroGuard macro(QObject::tr("Reverse Animation"));
  unlinkCamera(sketch);
  // Undo writes back the saved boxes instead of flipping a second time.
  Undo::push(new UndoCameraEdit(QObject::tr("Reverse Animation"), {sketch},
                                [camera] { camera->flipPos(); }));
}

// --- Fitting

void fitSketchNote() {
  Panel *panel = currentPanel();
  if (!panel || !panel->hasSketchNote() || !panel->getSketchNote()) return;
  Undo::push(
      new MainMatrixRecord(QObject::tr("Fit Sketch Note"), panel->getSketchNote(), QTransform()));
}

void fitToCanvas() {
  if (!isPanelSelectionCurrent()) return;
  QList<QUndoCommand *> records;
  for (Sketch *sketch : selectedSketches())
    records.append(new MainMatrixRecord(QObject::tr("Fit To Canvas"), sketch, QTransform()));
  Undo::pushAll(QObject::tr("Fit to Canvas"), records);
}

void fitToCamera() {
  // The order sets the priority: a selected camera box, then the selected panels, then the current
  // panel.
  if (fitSelectedBox()) return;
  if (isPanelSelectionCurrent()) {
    QList<QUndoCommand *> records;
    for (Sketch *sketch : selectedSketches())
      if (MainMatrixRecord *record = fitToCameraRecord(sketch)) records.append(record);
    Undo::pushAll(QObject::tr("Fit to Camera"), records);
    return;
  }
  Panel *panel = currentPanel();
  if (MainMatrixRecord *record = fitToCameraRecord(panel ? panel->getSketch() : nullptr))
    Undo::push(record);
}

} // namespace CameraCmd
