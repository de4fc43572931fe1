#pragma once

#include "commands/layerpixels.h"
#include "commands/pixmapselection.h"

#include <QUndoCommand>

// One step of a pixel selection, pushed once it is done: the selection as the step found it,
// which Undo gives back, and as it left it, which Redo gives back (PixmapSelection::bringBack),
// whatever panel, page or layer is current by then and whether its panel or page is still in the
// storyboard. What the step did to a layer's pixels, a subclass does again and takes back, always:
// the steps before and after it find the pixels where they expect them.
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
  // The step changes the pixels of the layer, which it found in that form: Undo gives both back,
  // and Redo the form the step left (a crop moves the layer's pivot).
  void keepForm(Layer *layer, const LayerForm &found);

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
  TSmartPointerT<Layer> m_formed;
  // The layer's form as the step found it, and as it left it: the layer's own until the first
  // Undo takes it.
  LayerForm m_found, m_left;
};
