/*
 * Replays a finished selection step: Undo and Redo each put back the subclass's pixels first, then
 * the layer's form, then the selection, and last mark the changed layer.
 */
#include "commands/pixmapselectionstep.h"

#include "model/layer.h"
#include "model/sketch.h"

PixmapSelectionStep::PixmapSelectionStep(const QString &text, PixmapSelection *selection,
                                         PixmapSelection::Snapshot before,
                                         PixmapSelection::Snapshot after, Sketch *acted,
                                         Layer *changed)
    : QUndoCommand(text), m_selection(selection), m_before(std::move(before)),
      m_after(std::move(after)), m_acted(acted), m_changed(changed) {}

void PixmapSelectionStep::keepForm(Layer *layer, const LayerForm &found) {
  m_formed = layer;
  m_found = found;
}

void PixmapSelectionStep::mark() {
  if (m_changed) m_changed->setStatus(Layer::Modified);
}

void PixmapSelectionStep::redo() {
  if (m_firstRedo) {
    m_firstRedo = false;
    mark();
    return;
  }
  redoPixels();
  m_left.restore(m_formed.getPointer());
  m_selection->bringBack(m_after, acted());
  mark();
}

void PixmapSelectionStep::undo() {
  Layer *formed = m_formed.getPointer();
  // Taken before undoPixels() touches the layer, while it still has the form the step left. Later
  // undos keep this copy, which redoing restores.
  if (formed && m_left.isNull()) m_left = LayerForm(formed);
  undoPixels();
  m_found.restore(formed);
  m_selection->bringBack(m_before, acted());
  mark();
}
