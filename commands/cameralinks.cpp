/*
 * Clears camera link flags around panels that leave, arrive or change places. Each public function
 * notes its flags in one UndoLinkCamera record, which changes no camera until it is pushed, and
 * pushes it at the end if it holds a real change.
 */
#include "commands/cameralinks.h"

#include "commands/cameracmd.h"
#include "commands/undo.h"
#include "model/camera.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QCoreApplication>

#include <memory>

namespace {
using Larkmere::Panel;
using Larkmere::StoryBoard;

Sketch *sketchOf(const Panel *panel) { return panel ? panel->getSketch() : nullptr; }

Camera *cameraOf(const Panel *panel) {
  const Sketch *sketch = sketchOf(panel);
  return sketch ? sketch->getCamera() : nullptr;
}

std::unique_ptr<CameraCmd::UndoLinkCamera> newRecord() {
  return std::make_unique<CameraCmd::UndoLinkCamera>(
      QCoreApplication::translate("CameraLinks", "Unlink Cameras"));
}

// One side of a panel of the storyboard: its own flag and its neighbour's facing flag.
void unlinkSide(CameraCmd::UndoLinkCamera &record, const StoryBoard *sb, Panel *panel, bool end) {
  // At the ends of the storyboard the index asked for is -1 or one past the last; a null panel
  // from there becomes a null sketch, which unlink() skips.
  record.unlink(sketchOf(panel), end,
                sketchOf(sb->getPanel(panel->getGlobalIndex() + (end ? 1 : -1))));
}

void push(std::unique_ptr<CameraCmd::UndoLinkCamera> record) {
  // release() hands the record over; an empty one is freed when it goes out of scope.
  if (!record->isEmpty()) Undo::push(record.release());
}
} // namespace

namespace CameraLinks {

void unlinkRun(const StoryBoard *sb, Panel *first, Panel *last) {
  auto record = newRecord();
  unlinkSide(*record, sb, first, false);
  unlinkSide(*record, sb, last, true);
  push(std::move(record));
}

void unlinkArriving(Panel *first, Panel *last) {
  auto record = newRecord();
  record->unlink(sketchOf(first), false, nullptr);
  record->unlink(sketchOf(last), true, nullptr);
  push(std::move(record));
}

void unlinkSeparated(const StoryBoard *sb) {
  auto record = newRecord();
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Panel *panel = sb->getPanel(i);
    const Camera *camera = cameraOf(panel);
    if (!camera) continue;
    const Camera *previous = cameraOf(sb->getPanel(i - 1));
    const Camera *next = cameraOf(sb->getPanel(i + 1));
    // A flag whose partner is set belongs to a whole link and stays. No neighbour is passed to
    // unlink(), since there is no set flag facing this one.
    if (camera->startCameraLinked && !(previous && previous->endCameraLinked))
      record->unlink(sketchOf(panel), false, nullptr);
    if (camera->endCameraLinked && !(next && next->startCameraLinked))
      record->unlink(sketchOf(panel), true, nullptr);
  }
  push(std::move(record));
}

} // namespace CameraLinks
