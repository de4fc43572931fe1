/*
 * Turns edits of a sketch's layers into undo records and pushes them. The PanelCmd functions check
 * the sketch and layer, then build a record whose constructor captures the old state; pushing it
 * runs redo, which makes the change. Pixel replacements, deletes, moves and merges first put down
 * floating pixels inside the same macro, so both undo as one step. Records hold smart pointers, so
 * a layer taken out of the stack lives on as long as its record. Pixel records capture and restore
 * through LayerPixels, motion records through LayerMotion.
 */
#include "commands/layercmd.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/mainmatrixrecord.h"
#include "commands/timingrecord.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/vectormath.h"
#include "model/xsheetpage.h"

#include "texception.h"
#include "timage.h"
#include "timageio.h"
#include "traster.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <utility>

namespace {
using Larkmere::Panel;
using LayerP = TSmartPointerT<Layer>;
using SketchP = TSmartPointerT<Sketch>;

Sketch *sketchOf(Panel *panel) { return panel ? panel->getSketch() : nullptr; }

// Layers other than a panel's background are kept cropped to their visible pixels between
// edits; an exposure-sheet page's drawing keeps the size of its page.
bool keptCropped(const Sketch *sketch, const Layer *layer) {
  return !layer->isBackground() && !sketch->isXSheetSketch();
}

// The size of the layer's pixels in their whole form: the canvas for a cropped layer.
QSize wholeSize(const Sketch *sketch, Layer *layer) {
  // A cropped layer's raster may be smaller than the canvas: a 200 by 100 raster on an 800 by 600
  // canvas gives 800 by 600. Other layers are measured by their raster, and a missing raster gives
  // an empty QSize.
  if (keptCropped(sketch, layer)) return layer->getCanvasSize();
  const TRaster32P r = layer->getRaster(true);
  return r ? QSize(r->getLx(), r->getLy()) : QSize();
}

TRaster32P blankRaster(const QSize &size, bool white) {
  TRaster32P r(size.width(), size.height());
  r->fill(white ? TPixelRGBM32::White : TPixelRGBM32::Transparent);
  return r;
}

// The layer blank in its own colour, at its whole size.
TRaster32P blankFor(const Sketch *sketch, Layer *layer) {
  return blankRaster(wholeSize(sketch, layer), layer->isBackground());
}

// Our rasters hold rows top first, as the picture does: no mirroring. Pixels are turned into
// premultiplied ones, whatever form the picture held them in.
TRaster32P pixmapToRaster(const QPixmap &pixmap) {
  return TRaster32Factory::fromQImage(pixmap.toImage());
}

// Half of v rounded down, also for negative v: a picture larger than the canvas is centred.
int floorHalf(int v) { return int(std::floor(v / 2.0)); }

// Pastes down the pixels floating in the window that shows the sketch before a command changes
// its pixels or the place of its layers. Called inside the command's macro, so that no record's
// redo ever pushes one.
void confirmPixelSelection(const Sketch *sketch) {
  TApp::instance()->getToolHandle()->requestSelectionConfirm(sketch);
}

// Pushes the record as one step behind a confirmed pixel selection.
void pushConfirmed(const Sketch *sketch, QUndoCommand *record) {
  // The macro takes the record's text, so the pasted pixels and the command form one step under
  // the command's own name.
  Undo::MacroGuard macro(record->text());
  // Must run before the push: pixels put down after it would meet a layer already cleared, moved
  // or deleted.
  confirmPixelSelection(sketch);
  Undo::push(record);
}

// --- The layer stack

class UndoAddLayer : public QUndoCommand {
public:
  UndoAddLayer(Sketch *sketch, Layer *layer)
      : QUndoCommand(QObject::tr("Add Layer")), m_sketch(sketch), m_layer(layer),
        m_oldCurrent(sketch->getCurrentLayerIndex()) {}

  void redo() override {
    // A layer already in the sketch is not added twice. The next line counts on addLayer putting
    // it on top.
    if (m_sketch->getLayerIndex(m_layer.getPointer()) < 0) m_sketch->addLayer(m_layer.getPointer());
    m_sketch->setCurrentLayerIndex(m_sketch->getLayerCount() - 1);
    m_sketch->notifySketchModified();
  }
  void undo() override {
    m_sketch->removeLayer(m_layer.getPointer());
    m_sketch->setCurrentLayerIndex(m_oldCurrent);
    m_sketch->notifySketchModified();
  }

private:
  SketchP m_sketch;
  LayerP m_layer;
  int m_oldCurrent;
};

// The background layer (index 0) is never removed: its record changes nothing.
class UndoDeleteLayer : public QUndoCommand {
public:
  UndoDeleteLayer(Sketch *sketch, int index)
      : QUndoCommand(QObject::tr("Delete Layer")), m_sketch(sketch), m_index(index),
        m_layer(sketch->getLayer(index)), m_oldCurrent(sketch->getCurrentLayerIndex()) {}

  void redo() override {
    // Also does nothing when another layer now lies at the index, so the wrong one is not removed.
    if (m_index == 0 || m_sketch->getLayer(m_index) != m_layer.getPointer()) return;
    m_sketch->removeLayer(m_index);
    m_sketch->setCurrentLayerIndex(m_index - 1);
    m_sketch->notifySketchModified();
  }
  void undo() override {
    // A layer still in the sketch was not removed by redo; inserting it would put it in the stack
    // twice.
    if (m_index == 0 || m_sketch->getLayerIndex(m_layer.getPointer()) >= 0) return;
    m_sketch->insertLayer(m_index, m_layer.getPointer());
    m_sketch->setCurrentLayerIndex(m_oldCurrent);
    m_sketch->notifySketchModified();
  }

private:
  SketchP m_sketch;
  int m_index;
  LayerP m_layer;
  int m_oldCurrent;
};

// Redo and undo are the same move with its ends swapped. Redo makes the moved layer current, undo
// the index that was current before.
class UndoMoveLayer : public QUndoCommand {
public:
  UndoMoveLayer(Sketch *sketch, int from, int to)
      : QUndoCommand(QObject::tr("Move Layer")), m_sketch(sketch), m_layer(sketch->getLayer(from)),
        m_from(from), m_to(to), m_oldCurrent(sketch->getCurrentLayerIndex()) {}

  void redo() override {
    move(m_from, m_to);
    m_sketch->setCurrentLayerIndex(m_to);
    m_sketch->notifySketchModified();
  }
  void undo() override {
    move(m_to, m_from);
    m_sketch->setCurrentLayerIndex(m_oldCurrent);
    m_sketch->notifySketchModified();
  }

private:
  void move(int from, int to) {
    if (m_sketch->getLayer(from) != m_layer.getPointer()) return;
    // The target index counts the stack with the layer already taken out, so it is also the final
    // index. With layers 0 to 3, moving 1 to 3 gives the order 0, 2, 3, 1; moving 3 to 1 then
    // restores 0, 1, 2, 3.
    m_sketch->removeLayer(from);
    m_sketch->insertLayer(to, m_layer.getPointer());
  }

  SketchP m_sketch;
  LayerP m_layer;
  int m_from;
  int m_to;
  int m_oldCurrent;
};

class UndoRenameLayer : public QUndoCommand {
public:
  UndoRenameLayer(Sketch *sketch, Layer *layer, const QString &name)
      : QUndoCommand(QObject::tr("Rename Layer")), m_sketch(sketch), m_layer(layer),
        m_oldName(layer->getName()), m_newName(name) {}

  void redo() override { m_layer->setName(m_newName); }
  void undo() override { m_layer->setName(m_oldName); }

private:
  SketchP m_sketch;
  LayerP m_layer;
  QString m_oldName;
  QString m_newName;
};

// --- Whole-layer pixel changes

// Installs new pixels over the whole of one layer; undo gives the layer back its pixels, box
// and placements exactly. Serves clearing a layer, a sketch note or a page drawing, and the
// result of a merge.
class UndoReplacePixels : public QUndoCommand {
public:
  // Must be built before the change, since m_old copies the pixels the layer has now. Removing
  // motion is dropped for a background or a page drawing, whatever the caller asks.
  UndoReplacePixels(const QString &text, Sketch *sketch, Layer *layer, const TRaster32P &pixels,
                    bool removeMotion)
      : QUndoCommand(text), m_sketch(sketch), m_layer(layer), m_old(layer), m_new(pixels),
        m_removeMotion(removeMotion && keptCropped(sketch, layer)) {}

  void redo() override {
    LayerPixels::install(m_layer.getPointer(), m_new,
                         keptCropped(m_sketch.getPointer(), m_layer.getPointer()));
    if (m_removeMotion) {
      // Follows install, whose crop moves the placements' pivot; placements set before it would be
      // changed again.
      m_layer->setPlacement(Placement(), Layer::StartMatrix);
      m_layer->setPlacement(Placement(), Layer::EndMatrix);
    }
    done();
  }
  void undo() override {
    // The captured form holds both placements, so this also brings back motion that redo removed.
    m_old.restore(m_layer.getPointer());
    done();
  }

private:
  // Undo changes the pixels as much as redo does, so after either the layer must be stored again.
  void done() {
    m_layer->setStatus(Layer::Modified);
    m_sketch->notifySketchModified();
  }

  SketchP m_sketch;
  LayerP m_layer;
  LayerPixels m_old;
  TRaster32P m_new;
  bool m_removeMotion;
};

// Blanks layer 0 and takes out the layers above it. m_upper keeps references to those, so their
// pixels need no copy: undo puts the same objects back.
class UndoClearSketch : public QUndoCommand {
public:
  explicit UndoClearSketch(Sketch *sketch)
      : QUndoCommand(QObject::tr("Clear Sketch")), m_sketch(sketch),
        m_background(sketch->getLayer(0)), m_old(m_background.getPointer()),
        m_new(blankFor(sketch, m_background.getPointer())) {
    for (int i = 1; i < sketch->getLayerCount(); ++i)
      m_upper.append(LayerP(sketch->getLayer(i)));
  }

  void redo() override {
    // The background is not kept cropped, so no box is set and no crop follows.
    LayerPixels::install(m_background.getPointer(), m_new, false);
    for (const LayerP &l : std::as_const(m_upper))
      m_sketch->removeLayer(l.getPointer());
    m_sketch->setCurrentLayerIndex(0);
    done();
  }
  // Layer 0 stays current.
  void undo() override {
    m_old.restore(m_background.getPointer());
    // addLayer appends at the top, so going through the list from its lowest layer rebuilds the
    // former order.
    for (const LayerP &l : std::as_const(m_upper))
      if (m_sketch->getLayerIndex(l.getPointer()) < 0) m_sketch->addLayer(l.getPointer());
    done();
  }

private:
  void done() {
    m_background->setStatus(Layer::Modified);
    m_sketch->notifySketchModified();
  }

  SketchP m_sketch;
  LayerP m_background;
  LayerPixels m_old;
  TRaster32P m_new;
  QList<LayerP> m_upper;
};

// --- Motion of a layer

// Everything of a layer's motion: placements, which one is shown, timing and path.
struct LayerMotion {
  explicit LayerMotion(const Layer *l)
      : start(l->getPlacement(Layer::StartMatrix)), end(l->getPlacement(Layer::EndMatrix)),
        current(l->getCurrentMatrixPos()), timing(l->motionTiming()) {}

  void restore(Layer *l) const {
    l->setPlacement(start, Layer::StartMatrix);
    l->setPlacement(end, Layer::EndMatrix);
    l->setCurrentMatrixPos(current);
    l->motionTiming() = timing;
  }

  Placement start;
  Placement end;
  Layer::MatrixPos current;
  MotionTiming timing;
};

// Changes a layer's motion by a fixed edit; undo gives back the whole motion of before.
// Serves resetting a rotation, reversing and resetting an animation.
class UndoLayerMotion : public QUndoCommand {
public:
  using Edit = std::function<void(Layer *)>;

  // Captures the motion before the edit first runs. The edit runs again on each redo, so it must
  // carry its own values and give the same result from the motion held in m_old.
  UndoLayerMotion(const QString &text, Sketch *sketch, Layer *layer, Edit edit)
      : QUndoCommand(text), m_sketch(sketch), m_layer(layer), m_old(layer),
        m_edit(std::move(edit)) {}

  void redo() override {
    m_edit(m_layer.getPointer());
    m_sketch->notifySketchModified();
  }
  void undo() override {
    m_old.restore(m_layer.getPointer());
    m_sketch->notifySketchModified();
  }

private:
  SketchP m_sketch;
  LayerP m_layer;
  LayerMotion m_old;
  Edit m_edit;
};

QUndoCommand *resetAnimationRecord(Sketch *sketch, Layer *layer) {
  return new UndoLayerMotion(QObject::tr("Reset Animation"), sketch, layer,
                             [](Layer *l) { l->resetAnimation(); });
}

// --- Merging

// The layers drawn as they are shown, the lowest first, over transparency; each loses its
// motion by a record pushed as it is drawn.
TRaster32P flattenLayers(Sketch *sketch, const std::set<int> &indices, const QSize &size) {
  QImage flat(size, QImage::Format_ARGB32_Premultiplied);
  flat.fill(Qt::transparent);
  QPainter painter(&flat);
  for (int index : indices) {
    Layer *layer = sketch->getLayer(index);
    if (!layer) continue;
    // The image is placed at its top-left corner on the canvas, then moved by the matrix of the
    // placement shown: a layer cropped to a box at (40, 30) is drawn from there, not from the
    // origin, before the matrix acts.
    painter.setWorldTransform(layer->getCurrentMatrix());
    painter.drawImage(layer->getTopLeftCorner(), layer->getImage());
    // Pushing runs the reset at once, so it must follow the drawing; otherwise the layer would be
    // painted without its placement.
    Undo::push(resetAnimationRecord(sketch, layer));
  }
  // The painter must let go of the image before the image is moved away.
  painter.end();
  return TRaster32Factory::fromQImage(std::move(flat));
}

// --- Canvas rotation

QUndoCommand *resetCanvasRotationRecord(Sketch *sketch) {
  const QSize canvas = TApp::instance()->getStoryBoardHandle()->getCanvasSize();
  return new MainMatrixRecord(QObject::tr("Reset Canvas Rotation"), sketch,
                              VectorMath::unrotated(sketch->getMainMatrix(), canvas));
}

// --- Picture files

QImage readLayeredPicture(const QString &path, QString *error) {
  // Turns a thrown TException into a null picture, with its message in error when one was given,
  // so the caller has a single test for both kinds of file.
  try {
    return TApp::instance()->getStoryBoardHandle()->importPSDFlatImage(path);
  } catch (const TException &e) {
    if (error) *error = e.getMessage();
  }
  return QImage();
}
} // namespace

namespace PanelCmd {

// --- The layer stack

void addLayer(Panel *panel, const QString &name, QPixmap picture) {
  Sketch *sketch = sketchOf(panel);
  if (!sketch) return;
  Layer *layer;
  if (picture.isNull()) {
    layer = new Layer(false);
  } else {
    layer = new Layer(TImageP(new TRasterImage(pixmapToRaster(picture))), Placement(), false);
    layer->updatePixmapBBox();
  }
  layer->setName(name);
  layer->setStatus(Layer::Modified);
  // From here the record's reference holds the layer, also while an undo keeps it out of the
  // sketch.
  Undo::push(new UndoAddLayer(sketch, layer));
}

void deleteLayer(Panel *panel, int index) {
  Sketch *sketch = sketchOf(panel);
  if (!sketch || !sketch->getLayer(index)) return;
  pushConfirmed(sketch, new UndoDeleteLayer(sketch, index));
  sketch->setLayersStatus(Layer::Modified);
}

void moveLayer(Panel *panel, int from, int to) {
  Sketch *sketch = sketchOf(panel);
  // The background stays at the bottom of the stack.
  if (!sketch || from < 1 || to < 1 || !sketch->getLayer(from) || !sketch->getLayer(to)) return;
  pushConfirmed(sketch, new UndoMoveLayer(sketch, from, to));
  sketch->setLayersStatus(Layer::Modified);
}

void renameLayer(Panel *panel, int index, const QString &name) {
  Sketch *sketch = sketchOf(panel);
  Layer *layer = sketch ? sketch->getLayer(index) : nullptr;
  if (!layer) return;
  Undo::push(new UndoRenameLayer(sketch, layer, name));
}

void setLayerParams(Sketch *sketch, Layer *layer, int startOffset, int endOffset, int easeIn,
                    int easeOut) {
  if (!sketch || !layer) return;
  Undo::push(new TimingRecord<Layer>(QObject::tr("Edit Layer Animation"), sketch, layer,
                                     startOffset, endOffset, easeIn, easeOut));
}

void mergeLayers(Panel *panel, const std::set<int> &indices) {
  Sketch *sketch = sketchOf(panel);
  if (!sketch || indices.empty()) return;
  const int lowest = *indices.begin();
  Layer *survivor = sketch->getLayer(lowest);
  if (!survivor) return;
  {
    // Joins the motion resets, the new pixels and the deletes into one step; the macro each
    // deleteLayer opens nests inside it.
    Undo::MacroGuard macro(QObject::tr("Merge Layers"));
    confirmPixelSelection(sketch);
    // Comes before the pixel record is built, so that record captures the survivor with its motion
    // already reset. Undo runs backwards: the deleted layers return, then the old pixels, and last
    // the motion.
    const TRaster32P flat = flattenLayers(sketch, indices, wholeSize(sketch, survivor));
    Undo::push(new UndoReplacePixels(QString(), sketch, survivor, flat, false));
    // Goes from the highest index down, so each delete leaves the smaller indices valid. For {1,
    // 3, 4} layer 4 goes, then 3, and the loop stops at 1, the survivor.
    for (auto it = indices.rbegin(); it != indices.rend() && *it != lowest; ++it)
      deleteLayer(panel, *it);
  }
  sketch->setLayersStatus(Layer::Modified);
}

// --- Whole-layer pixel changes

void clearLayer(Panel *panel) {
  Sketch *sketch = sketchOf(panel);
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer) return;
  pushConfirmed(sketch, new UndoReplacePixels(QObject::tr("Clear Layer"), sketch, layer,
                                              blankFor(sketch, layer), true));
}

void clearSketch(Panel *panel) {
  Sketch *sketch = sketchOf(panel);
  if (!sketch || !sketch->getLayer(0)) return;
  pushConfirmed(sketch, new UndoClearSketch(sketch));
}

void clearXSheetSketch(XSheetPage *page) {
  Sketch *sketch = page ? page->getSketch() : nullptr;
  Layer *layer = sketch ? sketch->getLayer(0) : nullptr;
  if (!layer) return;
  pushConfirmed(sketch, new UndoReplacePixels(QObject::tr("Clear Sketch"), sketch, layer,
                                              blankFor(sketch, layer), false));
}

void clearSketchNote(Panel *panel) {
  Sketch *note = panel && panel->hasSketchNote() ? panel->getSketchNote() : nullptr;
  Layer *layer = note ? note->getLayer(0) : nullptr;
  if (!layer) return;
  pushConfirmed(note, new UndoReplacePixels(QObject::tr("Clear Sketch Note"), note, layer,
                                            blankFor(note, layer), false));
}

// Reads the current layer once; redo and undo keep to it, whichever layer is current by then. A
// null sketch or a missing layer leaves m_layer null, and both then return at once.
UndoImportImage::UndoImportImage(Sketch *sketch, const QImage &picture)
    : QUndoCommand(QObject::tr("Import Image")), m_sketch(sketch),
      m_layer(sketch ? sketch->getCurrentLayer() : nullptr), m_picture(picture) {
  if (m_layer) m_old = LayerPixels(m_layer.getPointer());
}

void UndoImportImage::redo() {
  if (!m_layer) return;
  Layer *layer = m_layer.getPointer();
  const QSize size = wholeSize(m_sketch.getPointer(), layer);
  if (size.isEmpty()) return;
  QImage whole(size, QImage::Format_ARGB32_Premultiplied);
  whole.fill(layer->isBackground() ? Qt::white : Qt::transparent);
  const bool fits = m_picture.size() == size;
  // Rounds down below zero as well: a picture 103 wide on a canvas 100 wide gives -3, halved to
  // -2, so two columns are cut on the left and one on the right.
  const QPoint at = fits ? QPoint(0, 0)
                         : QPoint(floorHalf(size.width() - m_picture.width()),
                                  floorHalf(size.height() - m_picture.height()));
  QPainter painter(&whole);
  painter.drawImage(at, m_picture);
  painter.end();
  // The composed image covers the whole layer, as install needs. The last argument skips the crop
  // for a picture of the exact size, which leaves the layer in its whole-canvas form.
  LayerPixels::install(layer, TRaster32Factory::fromQImage(std::move(whole)),
                       keptCropped(m_sketch.getPointer(), layer), !fits);
  layer->setStatus(Layer::Modified);
  m_sketch->notifySketchModified();
}

void UndoImportImage::undo() {
  if (!m_layer) return;
  m_old.restore(m_layer.getPointer());
  m_layer->setStatus(Layer::Modified);
  m_sketch->notifySketchModified();
}

void importImage(Sketch *sketch, const QImage &picture) {
  if (!sketch || !sketch->getCurrentLayer() || picture.isNull()) return;
  pushConfirmed(sketch, new UndoImportImage(sketch, picture));
}

bool importImageFile(Sketch *sketch, const QString &path, QString *error) {
  // Without a current layer this returns before the file is read, and error is left as it was.
  if (!sketch || !sketch->getCurrentLayer()) return false;
  QImage picture;
  if (QFileInfo(path).suffix() == QLatin1String("psd")) {
    picture = readLayeredPicture(path, error);
  } else {
    picture = StoryBoardHandle::fitToCanvas(
        TImageReader::load(path, error), TApp::instance()->getStoryBoardHandle()->getCanvasSize());
  }
  if (picture.isNull()) return false;
  importImage(sketch, picture);
  return true;
}

// --- Rotation and motion

void resetCanvasRotation(Panel *panel) {
  if (Sketch *sketch = sketchOf(panel)) Undo::push(resetCanvasRotationRecord(sketch));
}

void resetCanvasRotation(const std::set<int> &panelIndices) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  // The records are all built before the first is pushed, and indices without a sketch add none.
  QList<QUndoCommand *> records;
  for (auto it = panelIndices.rbegin(); it != panelIndices.rend(); ++it)
    if (Sketch *sketch = sketchOf(sb->getPanel(*it)))
      records.append(resetCanvasRotationRecord(sketch));
  Undo::pushAll(QObject::tr("Reset Canvas Rotation"), records);
}

void resetLayerRotation(Panel *panel) {
  Sketch *sketch = sketchOf(panel);
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer) return;
  // Carried in the edit, so a redo turns the same placement upright even when the layer shows the
  // other one by then.
  const Layer::MatrixPos pos = layer->getCurrentMatrixPos();
  Placement upright = layer->getPlacement(pos);
  upright.angle = 0;
  // The matrix is derived from the fields, so it has to be worked out anew after the angle
  // changes.
  upright.updateMatrix();
  Undo::push(new UndoLayerMotion(QObject::tr("Reset Rotation"), sketch, layer,
                                 [upright, pos](Layer *l) { l->setPlacement(upright, pos); }));
}

void flipAnimation(Panel *panel) {
  Sketch *sketch = sketchOf(panel);
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer || !layer->hasAnimation()) return;
  // Both are copied before the edit runs, since its first setPlacement overwrites the start that
  // the second still needs. Redo sets these fixed values instead of swapping what it finds.
  const Placement start = layer->getPlacement(Layer::StartMatrix);
  const Placement end = layer->getPlacement(Layer::EndMatrix);
  Undo::push(
      new UndoLayerMotion(QObject::tr("Reverse Animation"), sketch, layer, [start, end](Layer *l) {
        l->setPlacement(end, Layer::StartMatrix);
        l->setPlacement(start, Layer::EndMatrix);
      }));
}

void resetLayerAnimation(Panel *panel) {
  Sketch *sketch = sketchOf(panel);
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer) return;
  // A copy, taken before the reset changes the timing. The reset is pushed first because
  // setLayerParams records a change already made and needs the values from before it.
  const MotionTiming old = layer->motionTiming();
  Undo::MacroGuard macro(QObject::tr("Reset Animation"));
  Undo::push(resetAnimationRecord(sketch, layer));
  setLayerParams(sketch, layer, old.startOffset, old.endOffset, old.easeIn, old.easeOut);
}

} // namespace PanelCmd
