#include "commands/cameralinks.h"

#include "commands/undo.h"
#include "model/camera.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <vector>

namespace {
using Larkmere::Panel;
using Larkmere::StoryBoard;

Camera *cameraOf(const Panel *panel) {
  const Sketch *sketch = panel ? panel->getSketch() : nullptr;
  return sketch ? sketch->getCamera() : nullptr;
}

bool &linkFlag(Camera *camera, bool end) {
  return end ? camera->endCameraLinked : camera->startCameraLinked;
}

// Clears link flags; undo sets them again.
class UndoUnlinkCameras : public QUndoCommand {
public:
  struct Flag {
    TSmartPointerT<Sketch> sketch;
    TSmartPointerT<Camera> camera;
    bool end;
  };
  explicit UndoUnlinkCameras(std::vector<Flag> flags)
      : QUndoCommand(QCoreApplication::translate("CameraLinks", "Unlink Cameras")),
        m_flags(std::move(flags)) {}
  void redo() override { set(false); }
  void undo() override { set(true); }

private:
  void set(bool linked) {
    for (const Flag &f : m_flags) {
      linkFlag(f.camera.getPointer(), f.end) = linked;
      f.sketch->notifySketchModified();
    }
  }
  std::vector<Flag> m_flags;
};

using Flags = std::vector<UndoUnlinkCameras::Flag>;

void addFlag(Flags &flags, Panel *panel, bool end) {
  Camera *camera = cameraOf(panel);
  if (camera && linkFlag(camera, end)) flags.push_back({panel->getSketch(), camera, end});
}

// One side of a panel of the storyboard: its own flag and its neighbour's partner flag.
void addLink(Flags &flags, const StoryBoard *sb, Panel *panel, bool end) {
  Camera *camera = cameraOf(panel);
  if (!camera || !linkFlag(camera, end)) return;
  addFlag(flags, panel, end);
  if (Panel *other = sb->getPanel(panel->getGlobalIndex() + (end ? 1 : -1)))
    addFlag(flags, other, !end);
}

void push(Flags flags) {
  if (!flags.empty()) Undo::push(new UndoUnlinkCameras(std::move(flags)));
}
} // namespace

namespace CameraLinks {

void unlinkRun(const StoryBoard *sb, Panel *first, Panel *last) {
  Flags flags;
  addLink(flags, sb, first, false);
  addLink(flags, sb, last, true);
  push(std::move(flags));
}

void unlinkArriving(Panel *first, Panel *last) {
  Flags flags;
  addFlag(flags, first, false);
  addFlag(flags, last, true);
  push(std::move(flags));
}

void unlinkSeparated(const StoryBoard *sb) {
  Flags flags;
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Panel *panel = sb->getPanel(i);
    Camera *camera = cameraOf(panel);
    if (!camera) continue;
    const Camera *previous = cameraOf(sb->getPanel(i - 1));
    const Camera *next = cameraOf(sb->getPanel(i + 1));
    if (camera->startCameraLinked && !(previous && previous->endCameraLinked))
      addFlag(flags, panel, false);
    if (camera->endCameraLinked && !(next && next->startCameraLinked)) addFlag(flags, panel, true);
  }
  push(std::move(flags));
}

} // namespace CameraLinks
