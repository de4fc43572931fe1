#pragma once

#include "commands/layerpixels.h"

#include "tsmartobject.h"

#include <QImage>
#include <QUndoCommand>

#include <set>

class Layer;
class QPixmap;
class QString;
class Sketch;
class XSheetPage;
namespace Larkmere {
class Panel;
}

// Undoable edits of the raster layers of a sketch: the layer stack, whole-layer pixel changes,
// and the rotation and motion of layers and of the sketch's view. Each pushes on the
// application's current undo stack; a missing panel, sketch or layer, or an index that names no
// layer, pushes nothing (a delete of the background layer pushes a step that changes nothing).
namespace PanelCmd {

// --- The layer stack of a panel's sketch

// A new layer on top, made current ("Add Layer"): blank for a null picture, else holding the
// picture, top row first, cropped to its visible pixels.
void addLayer(Larkmere::Panel *panel, const QString &name, QPixmap picture);
// The layer at the index leaves the stack ("Delete Layer"); the one below becomes current.
void deleteLayer(Larkmere::Panel *panel, int index);
// A layer above the background moves to another place above it ("Move Layer") and is current.
void moveLayer(Larkmere::Panel *panel, int from, int to);
void renameLayer(Larkmere::Panel *panel, int index, const QString &name);
// Records a timing change the caller has already made on the layer ("Edit Layer Animation"):
// the arguments are the start offset, end offset, ease-in and ease-out from before it.
void setLayerParams(Sketch *sketch, Layer *layer, int startOffset, int endOffset, int easeIn,
                    int easeOut);
// Flattens the layers, as they are shown at their current placements, into the lowest of them,
// which loses its motion; the others are deleted ("Merge Layers", one step).
void mergeLayers(Larkmere::Panel *panel, const std::set<int> &indices);

// --- Whole-layer pixel changes

// The current layer blanked: white for the background, transparent with its motion removed
// for any other layer ("Clear Layer").
void clearLayer(Larkmere::Panel *panel);
// Only a white background layer is left ("Clear Sketch"); the objects stay.
void clearSketch(Larkmere::Panel *panel);
// The page drawing becomes transparent ("Clear Sketch").
void clearXSheetSketch(XSheetPage *page);
void clearSketchNote(Larkmere::Panel *panel);

// A picture put into the sketch's current layer, which is blanked first: at the top-left
// corner when the picture has the size of the layer's canvas, else centred on it (a larger
// picture is cut at the canvas edges). Built for the current layer of the moment; the pusher
// pushes it. Without a current layer it changes nothing.
class UndoImportImage : public QUndoCommand {
public:
  UndoImportImage(Sketch *sketch, const QImage &picture);

  void redo() override;
  void undo() override;

private:
  TSmartPointerT<Sketch> m_sketch;
  TSmartPointerT<Layer> m_layer;
  LayerPixels m_old;
  QImage m_picture;
};

// Pushes an UndoImportImage of the picture ("Import Image"). The entry point for pictures
// dropped on a sketch.
void importImage(Sketch *sketch, const QImage &picture);
// Reads the picture file (a layered .psd file flattened), shrinks it to the canvas as the
// storyboard's picture import does, and imports it as above. False, with the reason when asked,
// when the file gives no picture; then nothing is pushed.
bool importImageFile(Sketch *sketch, const QString &path, QString *error = nullptr);

// --- Rotation and motion

// The rotation of the sketch's view removed about the point where the canvas centre is shown;
// zoom and that point stay ("Reset Canvas Rotation").
void resetCanvasRotation(Larkmere::Panel *panel);
// The same for the panels at these global indices, as one step.
void resetCanvasRotation(const std::set<int> &panelIndices);
// The current layer's current placement turned back to angle 0 ("Reset Rotation").
void resetLayerRotation(Larkmere::Panel *panel);
// The current layer's start and end placements swapped ("Reverse Animation"), when it moves.
void flipAnimation(Larkmere::Panel *panel);
// The current layer's motion and easing removed; its hold times stay ("Reset Animation").
void resetLayerAnimation(Larkmere::Panel *panel);

} // namespace PanelCmd
