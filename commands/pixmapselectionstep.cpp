#include "commands/pixmapselectionstep.h"

#include "model/layer.h"
#include "model/sketch.h"

PixmapSelectionStep::PixmapSelectionStep(const QString &text, PixmapSelection *selection,
                                         PixmapSelection::Snapshot before,
                                         PixmapSelection::Snapshot after, Sketch *acted,
                                         Layer *changed)
    : QUndoCommand(text), m_selection(selection), m_before(std::move(before)),
      m_after(std::move(after)), m_acted(acted), m_changed(changed) {}

void PixmapSelectionStep::mark() {
  if (m_changed) m_changed->setStatus(Layer::Modified);
}

namespace {
// Pixels a step takes off a layer into floating pixels that cannot come back, because their panel
// or page is no longer in the storyboard, would be on no layer and in no selection: they stay on
// the layer.
bool liftsIntoNowhere(const PixmapSelection::Snapshot &to) {
  return !to.state.floating.isNull() && !PixmapSelection::isInStoryBoard(to.sketch.getPointer());
}
} // namespace

void PixmapSelectionStep::redo() {
  if (m_firstRedo) {
    m_firstRedo = false;
    mark();
    return;
  }
  if (!m_pixelsDone && !liftsIntoNowhere(m_after)) {
    redoPixels();
    m_pixelsDone = true;
  }
  m_selection->bringBack(m_after, acted());
  mark();
}

void PixmapSelectionStep::undo() {
  if (m_pixelsDone && !liftsIntoNowhere(m_before)) {
    undoPixels();
    m_pixelsDone = false;
  }
  m_selection->bringBack(m_before, acted());
  mark();
}
