#pragma once

#include "tsmartobject.h"

#include <QPointF>
#include <QString>
#include <QUndoCommand>

#include <vector>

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

// A step on camera links. It keeps every link flag and box it changes as it found it and as it
// leaves it, and its undo and redo only set those values: they give back exactly what they
// found, a flag without its partner included, and decide nothing from the flags they meet. All
// linking and unlinking goes through it.
class UndoLinkCamera : public QUndoCommand {
public:
  explicit UndoLinkCamera(const QString &text);
  void redo() override { apply(true); }
  void undo() override { apply(false); }

  // Cuts the link on one side of the sketch's camera (end: with the next panel, else with the
  // previous one) whose neighbouring sketch there is given (null: none): both facing flags are
  // to end clear, whichever of them was set.
  void unlink(Sketch *sketch, bool end, Sketch *neighbour);
  // Whether the step changes nothing.
  bool isEmpty() const;

protected:
  // What the link handle of that side does, decided by this camera's own flag, which the handle
  // shows: set, the link is cut; clear, both flags are set and the neighbour's facing box becomes
  // a copy of this camera's box, present whether or not this one is.
  void toggle(Sketch *sketch, bool end, Sketch *neighbour);

private:
  struct Flag {
    TSmartPointerT<Sketch> sketch;
    TSmartPointerT<Camera> camera;
    bool end;
    bool before;
    bool after;
  };
  struct Box {
    TSmartPointerT<Sketch> sketch;
    TSmartPointerT<Camera> camera;
    int box; // 0 the start box, 1 the end box
    CameraBox before;
    CameraBox after;
  };

  void setFlag(Sketch *sketch, bool end, bool value);
  void apply(bool forward);

  std::vector<Flag> m_flags;
  std::vector<Box> m_boxes;
};

// This camera's end box with the next panel's start box ("Set End Camera Link"), toggled.
class UndoLinkEndCamera final : public UndoLinkCamera {
public:
  UndoLinkEndCamera(Sketch *self, Sketch *next);
};

// This camera's start box with the previous panel's end box ("Set Start Camera Link"), toggled.
class UndoLinkStartCamera final : public UndoLinkCamera {
public:
  UndoLinkStartCamera(Sketch *self, Sketch *previous);
};

// Toggles the start (which 0) or the end (which 1) link of the sketch's camera. The camera
// argument is not used.
void setCameraLink(Sketch *sketch, Camera *camera, int which);
// Inside the caller's macro: the links of the sketch's camera at its start (which 0), its end
// (1) or both (2) are cut, a neighbour's flag that faces it included, so that its neighbours keep
// their boxes when it changes on its own or gives way to another camera.
void unlinkCamera(Sketch *sketch, int which = 2);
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
