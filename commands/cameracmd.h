#pragma once

#include "tsmartobject.h"

#include <QPointF>
#include <QString>
#include <QUndoCommand>

class Camera;
class Sketch;
namespace Larkmere {
class Panel;
}

// Undoable edits of a panel's camera and of the framing of its sketch, pushed on the
// application's current undo stack. Panels are neighbours by global index, across scene
// borders: a link ties the end box of one panel's camera to the start box of the next one's.
namespace CameraCmd {

// The sketch of the panel after (before) the sketch's panel in the current storyboard; null
// without one, or when the sketch's panel is not in the storyboard.
Sketch *getNextSketch(Sketch *sketch);
Sketch *getPreviousSketch(Sketch *sketch);

// One box of a camera: where it is, its size, turn and label, and whether it is there at all.
struct CameraBox {
  QPointF pos;
  double scale = 1;
  double angle = 0;
  QString label;
  bool present = false;

  // box 0 the start box, 1 the end box.
  static CameraBox read(const Camera *camera, int box);
  // Label, position, angle, scale, then presence.
  void write(Camera *camera, int box) const;
};

// Toggles a link between a box of this sketch's camera and the facing box of a neighbour's:
// linking sets both flags and copies this box onto the neighbour's; unlinking clears both flags
// and gives the neighbour's box back what it held when the record was built. Each run decides
// by the link as it finds it, so undo is the same toggle once more (relinking copies nothing).
class UndoLinkCamera : public QUndoCommand {
public:
  void redo() override { toggle(true); }
  void undo() override { toggle(false); }

protected:
  // endSide: this camera's end box and the neighbour's start box; else the reverse.
  UndoLinkCamera(const QString &text, Sketch *self, Sketch *other, bool endSide);

private:
  void toggle(bool forward);
  bool &ownFlag() const;
  bool &otherFlag() const;

  TSmartPointerT<Sketch> m_self;
  TSmartPointerT<Sketch> m_other;
  TSmartPointerT<Camera> m_selfCamera;
  TSmartPointerT<Camera> m_otherCamera;
  bool m_endSide;
  CameraBox m_saved; // the neighbour's box when the record was built
};

// This camera's end box with the next panel's start box ("Set End Camera Link").
class UndoLinkEndCamera final : public UndoLinkCamera {
public:
  UndoLinkEndCamera(Sketch *self, Sketch *next);
};

// This camera's start box with the previous panel's end box ("Set Start Camera Link").
class UndoLinkStartCamera final : public UndoLinkCamera {
public:
  UndoLinkStartCamera(Sketch *self, Sketch *previous);
};

// Toggles the start (which 0) or the end (which 1) link of the sketch's camera. The camera
// argument is not used.
void setCameraLink(Sketch *sketch, Camera *camera, int which);
// Inside the caller's macro: both links of the sketch's camera are cut, on both sides, so that
// its neighbours keep their boxes when it changes on its own or gives way to another camera.
void unlinkCamera(Sketch *sketch);
// Records a timing change the caller has already made on the camera ("Edit Camera
// Animation"): the arguments are the start offset, end offset, ease-in and ease-out from before.
void setCameraParams(Sketch *sketch, Camera *camera, int startOffset, int endOffset, int easeIn,
                     int easeOut);
// The current panel's camera: the selected box (both when neither or both are) turned back to
// angle 0, and a linked neighbour's box with it ("Reset Rotation").
void resetCameraRotation();
// The camera unlinked and back to one box of the default size at the canvas centre, without
// easing; the hold times stay ("Reset Animation", one step).
void resetCameraAnimation(Larkmere::Panel *panel);
// The current panel's two boxes swapped, after unlinking both ("Reverse Animation").
void flipCamera();
// The current panel's sketch note shown unmoved ("Fit Sketch Note").
void fitSketchNote();
// The view of the selected camera box, of each selected panel, or of the current panel made
// to frame the camera, its centre at the canvas centre ("Fit To Camera").
void fitToCamera();
// The view of each selected panel reset ("Fit to Canvas").
void fitToCanvas();

} // namespace CameraCmd
