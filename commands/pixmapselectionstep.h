#pragma once

#include "commands/pixmapselection.h"

#include <QUndoCommand>

// One step of a pixel selection, pushed once it is done: the selection as the step found it,
// which Undo gives back, and as it left it, which Redo gives back (PixmapSelection::bringBack),
// whatever panel, page or layer is current by then. What the step did to a layer's pixels, a
// subclass does again and takes back.
//
// Pixels are never lifted off a layer into floating pixels on a panel or page no longer in the
// storyboard, which Undo and Redo do not bring back: they stay on the layer, and the step
// remembers it, so that they are neither put down twice nor taken off twice afterwards.
class PixmapSelectionStep : public QUndoCommand {
public:
  // The step acted on the sketch (shown by Undo and Redo when the selection they give back is
  // empty); a changed layer is marked, so that the next save writes it.
  PixmapSelectionStep(const QString &text, PixmapSelection *selection,
                      PixmapSelection::Snapshot before, PixmapSelection::Snapshot after,
                      Sketch *acted, Layer *changed = nullptr);

  // The push performs the first redo, when the step is done already: it only marks the layer.
  void redo() final;
  void undo() final;

protected:
  virtual void redoPixels() {}
  virtual void undoPixels() {}

  Sketch *acted() const { return m_acted.getPointer(); }
  Layer *changed() const { return m_changed.getPointer(); }
  const PixmapSelection::Snapshot &before() const { return m_before; }
  const PixmapSelection::Snapshot &after() const { return m_after; }

private:
  void mark();

  PixmapSelection *m_selection;
  PixmapSelection::Snapshot m_before, m_after;
  TSmartPointerT<Sketch> m_acted;
  TSmartPointerT<Layer> m_changed;
  bool m_firstRedo = true;
  // Whether the layer holds what the step did to it.
  bool m_pixelsDone = true;
};
