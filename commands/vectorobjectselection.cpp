#include "commands/vectorobjectselection.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/cameracmd.h"
#include "commands/groupdata.h"
#include "commands/undo.h"
#include "commands/vectorobjectdata.h"
#include "model/camera.h"
#include "model/modelservices.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/vectorobject.h"
#include "model/xsheetpage.h"

#include <QCoreApplication>
#include <QUndoCommand>

namespace {
QString trCmd(const char *text) {
  return QCoreApplication::translate("VectorObjectSelection", text);
}

bool isCamera(const VectorObject *object) { return object->getType() == VectorObject::CameraType; }

// " Arrow", " Text" or nothing, after the verb of a copy or a cut.
QString kindSuffix(const VectorObject *object) {
  switch (object->getType()) {
  case VectorObject::ArrowType: return QStringLiteral(" Arrow");
  case VectorObject::TextType: return QStringLiteral(" Text");
  default: return QString();
  }
}

// Adds a copied object to a sketch; a camera replaces the sketch's camera.
class UndoPasteObject : public QUndoCommand {
public:
  UndoPasteObject(const QString &text, VectorObject *object, int index, Sketch *sketch)
      : QUndoCommand(text), m_object(object), m_index(index), m_sketch(sketch),
        m_previousCamera(isCamera(object) ? sketch->getCamera() : nullptr) {}

  void redo() override {
    if (isCamera(m_object.getPointer())) {
      m_sketch->setCamera(static_cast<Camera *>(m_object.getPointer()));
    } else {
      moveOffOthers();
      m_sketch->insertObject(m_index, m_object.getPointer());
    }
    m_sketch->notifySketchModified();
  }

  void undo() override {
    if (isCamera(m_object.getPointer()))
      m_sketch->restoreCamera(m_previousCamera.getPointer());
    else
      m_sketch->removeObject(m_object.getPointer());
    m_sketch->notifySketchModified();
  }

private:
  // A paste onto an object of the same bounds moves by (10, 10) until it is clear of all of them.
  // A kind that a move leaves in place (a thumbnail) stays where it is.
  void moveOffOthers() {
    while (m_sketch->overlapWithAnotherObject(m_object.getPointer())) {
      const QRectF before = m_object->boundingRect();
      m_object->move(QPointF(10, 10));
      if (m_object->boundingRect() == before) break;
    }
  }

  TSmartPointerT<VectorObject> m_object;
  int m_index;
  TSmartPointerT<Sketch> m_sketch;
  TSmartPointerT<Camera> m_previousCamera;
};

// Takes an object out of its sketch, or one box of a camera: the start box gives way to the end
// box (or to the default framing when it is the only one), and the end box goes with its timing.
class UndoDeleteVectorObject : public QUndoCommand {
public:
  enum Box { Whole = -1, StartBox = 0, EndBox = 1 };

  UndoDeleteVectorObject(const QString &text, VectorObject *object, int index, Sketch *sketch,
                         Box box)
      : QUndoCommand(text), m_object(object), m_index(index), m_sketch(sketch), m_box(box) {
    if (box == Whole) return;
    const Camera *c = camera();
    m_hadEndBox = c->hasStart && c->hasEnd;
    m_timing = static_cast<const MotionTiming &>(*c);
    m_pos = box == StartBox ? c->startPos : c->endPos;
    m_angle = box == StartBox ? c->startAngle : c->endAngle;
    m_scale = box == StartBox ? c->startScale : c->endScale;
  }

  void redo() override {
    if (m_box == Whole) {
      m_sketch->removeObject(m_object.getPointer());
    } else {
      if (m_box == StartBox) dropStartBox();
      dropEndBox();
    }
    m_sketch->notifySketchModified();
  }

  void undo() override {
    Camera *c = camera();
    if (m_box == Whole) {
      m_sketch->insertObject(m_index, m_object.getPointer());
    } else if (m_box == StartBox) {
      if (m_hadEndBox) setBox(c, EndBox, c->startPos, c->startAngle, c->startScale);
      setBox(c, StartBox, m_pos, m_angle, m_scale);
    } else {
      setBox(c, EndBox, m_pos, m_angle, m_scale);
    }
    if (c) static_cast<MotionTiming &>(*c) = m_timing;
    m_sketch->notifySketchModified();
  }

private:
  Camera *camera() const {
    return m_box == Whole ? nullptr : static_cast<Camera *>(m_object.getPointer());
  }

  static void setBox(Camera *c, Box box, const QPointF &pos, double angle, double scale) {
    if (box == StartBox) {
      c->setStartScale(scale);
      c->setStartAngle(angle);
      c->setStartPos(pos);
    } else {
      c->setEndScale(scale);
      c->setEndAngle(angle);
      c->setEndPos(pos);
    }
  }

  void dropStartBox() {
    Camera *c = camera();
    if (c->hasStart && c->hasEnd) {
      setBox(c, StartBox, c->endPos, c->endAngle, c->endScale);
      return;
    }
    const StoryBoardHandle *sbh = TApp::instance()->getStoryBoardHandle();
    const QSize canvas = sbh->getCanvasSize();
    setBox(c, StartBox, QPointF(canvas.width() * 0.5, canvas.height() * 0.5), 0,
           sbh->getDefaultCameraSize());
  }

  void dropEndBox() {
    Camera *c = camera();
    c->endSelected = false;
    c->setEndAngle(0);
    c->hasEnd = false;
    c->startOffset = c->endOffset = c->easeIn = c->easeOut = 0;
  }

  TSmartPointerT<VectorObject> m_object;
  int m_index;
  TSmartPointerT<Sketch> m_sketch;
  Box m_box;
  QPointF m_pos;
  double m_angle = 0;
  double m_scale = 0;
  bool m_hadEndBox = false;
  MotionTiming m_timing;
};

QString deleteText(const VectorObject *object) {
  switch (object->getType()) {
  case VectorObject::ArrowType: return trCmd("Delete Arrow");
  case VectorObject::TextType: return trCmd("Delete Text Box");
  case VectorObject::XSheetThumbType: return trCmd("Delete Thumbnail");
  default: return trCmd("Delete Camera");
  }
}

QString pasteText(const VectorObject *object) {
  switch (object->getType()) {
  case VectorObject::ArrowType: return trCmd("Paste Arrow");
  case VectorObject::TextType: return trCmd("Paste Text Box");
  case VectorObject::CameraType: return trCmd("Paste Camera");
  default: return QString();
  }
}

// A camera box goes with the links that tie it to the neighbours' cameras, as one step. The
// links are taken off here, before the deletion's record, so that no record pushes another.
void deleteCameraBox(Sketch *sketch, int index, Camera *camera) {
  const auto box =
      camera->endSelected ? UndoDeleteVectorObject::EndBox : UndoDeleteVectorObject::StartBox;
  Undo::MacroGuard macro(trCmd("Delete Camera"));
  // The start box's deletion takes the end box with it: both sides go.
  CameraCmd::unlinkCamera(sketch, box == UndoDeleteVectorObject::StartBox ? 2 : 1);
  Undo::push(new UndoDeleteVectorObject(trCmd("Delete Camera"), camera, index, sketch, box));
}

// A copied camera carries no link, so the camera it replaces gives up its links on both sides in
// the same step: no neighbour is left tied to a camera that has gone.
void pasteCamera(Sketch *sketch, VectorObject *camera) {
  const QString text = pasteText(camera);
  Undo::MacroGuard macro(text);
  CameraCmd::unlinkCamera(sketch);
  Undo::push(new UndoPasteObject(text, camera, 0, sketch));
}

// A thumbnail pictures the panels of the page it lies on, whichever page it was copied from; the
// page it names must also outlive it. False when the sketch is no page of the storyboard.
bool moveToPage(const TSmartPointerT<VectorObject> &thumb, const Sketch *sketch) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  XSheetPage *page = sb ? sb->getXSheetPageOf(sketch) : nullptr;
  if (!page) return false;
  static_cast<XSheetThumb *>(thumb.getPointer())->setXSheetPage(page);
  return true;
}

// The object tool at work selects what was pasted, so that it can be moved at once.
void selectPasted(const VectorObject *object, int index) {
  TApp::instance()->getToolHandle()->notifyObjectPasted(object->getType(), index);
}
} // namespace

VectorObjectSelection::VectorObjectSelection() = default;

VectorObjectSelection::~VectorObjectSelection() = default;

std::vector<std::optional<int>> VectorObjectSelection::locate(const Things &objects) const {
  return byWalkUpTo(objects, heldSketch()->getVectorObjectCount());
}

VectorObject *VectorObjectSelection::thingAt(const int &index) const {
  const Sketch *sketch = heldSketch();
  return sketch ? sketch->getVectorObject(index) : nullptr;
}

void VectorObjectSelection::selectObject(int index, Sketch *sketch, bool on) {
  if (!sketch) return;
  setSketch(sketch);
  selectAt({index}, on);
}

void VectorObjectSelection::doCopy() {
  Sketch *sketch = getSketch();
  VectorObject *object = sketch ? sketch->getVectorObject(getFirstIndex()) : nullptr;
  if (!object) return;
  auto *data = new VectorObjectData(object->clone());
  if (isCamera(object)) {
    auto *camera = static_cast<Camera *>(object);
    camera->startSelected = camera->endSelected = false;
  }
  const QString name =
      QStringLiteral("Copy") + (isCamera(object) ? QStringLiteral(" Camera") : kindSuffix(object));
  // Copying changes nothing in the document: it leaves no undo step and no modified mark.
  Clipboard::instance()->setData(data, name.toStdString(), false);
}

void VectorObjectSelection::doPaste() {
  const auto *data = clipboardDataOf<VectorObjectData>();
  Sketch *sketch = getSketch();
  if (!data || !sketch) return;
  const TSmartPointerT<VectorObject> object(data->getObject());
  // A kind the sketch's document does not keep is refused, as a camera on a page always was:
  // shown until the next save, it would then be gone without a word.
  if (!sketch->takesObjectType(object->getType())) return;
  if (object->getType() == VectorObject::XSheetThumbType && !moveToPage(object, sketch)) return;
  VectorObject *pasted = object.getPointer();
  const int index = isCamera(pasted) ? 0 : sketch->getVectorObjectCount();
  // What the tool selects of the paste is part of the step: its Undo gives back what was
  // selected before, its Redo the pasted object.
  Undo::MacroGuard macro(pasteText(pasted));
  if (isCamera(pasted))
    pasteCamera(sketch, pasted);
  else
    Undo::push(new UndoPasteObject(pasteText(pasted), pasted, index, sketch));
  selectPasted(pasted, index);
}

void VectorObjectSelection::doDelete() {
  Sketch *sketch = getSketch();
  const int index = getFirstIndex();
  VectorObject *object = sketch ? sketch->getVectorObject(index) : nullptr;
  if (!object) return;
  // A camera goes box by box.
  if (isCamera(object) && !static_cast<Camera *>(object)->startSelected &&
      !static_cast<Camera *>(object)->endSelected)
    return;
  // Nothing is selected once it is gone: inside the step, so that its Undo gives it back
  // selected.
  Undo::MacroGuard macro(deleteText(object));
  if (isCamera(object))
    deleteCameraBox(sketch, index, static_cast<Camera *>(object));
  else
    Undo::push(new UndoDeleteVectorObject(deleteText(object), object, index, sketch,
                                          UndoDeleteVectorObject::Whole));
  selectNone(true);
}

bool VectorObjectSelection::isCutRefused() {
  Sketch *sketch = getSketch();
  const int index = getFirstIndex();
  const VectorObject *object = sketch ? sketch->getVectorObject(index) : nullptr;
  if (!object) return false;
  return isCamera(object) || (index == 0 && object->getType() == VectorObject::XSheetThumbType);
}

void VectorObjectSelection::doCut() {
  Sketch *sketch = getSketch();
  VectorObject *object = sketch ? sketch->getVectorObject(getFirstIndex()) : nullptr;
  if (!object || isCutRefused()) return;
  Undo::cut(this, trCmd("Cut") + kindSuffix(object));
}
