#pragma once

#include "app/clipboard.h"
#include "app/selection.h"
#include "model/layer.h"
#include "model/sketch.h"

#include "tsmartobject.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <functional>

// The pixels of one raster layer outlined by closed paths. Floating, the pixels are lifted off
// the layer into a pixmap of their own that a transformation moves, scales and rotates until it
// is pasted back ("Confirm Transform").
//
// Paths are kept in selection coordinates: the layer's whole-canvas pixel coordinates at the
// moment of selecting. The transformation maps them onto the layer.
//
// Each editing window with tools has one, for the sketches it shows: the main window for the
// panels', the exposure sheet for its pages'. It acts on its own window's current sketch, its
// steps are that window's, and no other window's commands reach it.
class PixmapSelection : public Selection {
public:
  explicit PixmapSelection(
      EditingWindowHandle::EditingWindow window = EditingWindowHandle::MainEditingWindow);
  ~PixmapSelection() override;

  bool isEmpty() const override { return m_paths.isEmpty(); }
  void selectNone(bool notify) override;
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;
  // Floating pixels are lifted off their layer, so a switch to another selection never drops
  // them: the Selection tool puts them down when it hears of the switch, and where it holds
  // that back (a step restoring them, an undo bringing them back) they stay floating. An outline
  // is dropped (dropOutline), but while an Undo or Redo takes the user back: its steps give it
  // back.
  void onReplaced() override;
  // The sketch its outline or floating pixels lie on; empty, the one a paste lands on.
  Sketch *getTargetSketch() override;
  EditingWindowHandle::EditingWindow getEditingWindow() override { return m_window; }
  // Pixels copied in either window.
  bool takesPaste(const ClipboardData *data) const override;
  // After a paste has left pixels floating: whatever tool was chosen, they are shown with what
  // moves them (the owner makes the Selection tool current).
  void setShowFloating(std::function<void()> show) { m_showFloating = std::move(show); }

  // Adds an area of the current sketch (undoable). Nothing while pixels float: the area would
  // be theirs, and move them.
  void selectPath(const QPainterPath &path);
  // Lifts the selected pixels off the current layer (undoable); nothing while pixels float.
  void makeFloating();
  // Pastes the floating pixels onto the layer they came from, as a step of the window that shows
  // them, whichever window is current.
  void pasteFloatingSelection();

  const QList<QPainterPath> &selectedPaths() const { return m_paths; }
  void setSelectedPaths(const QList<QPainterPath> &paths) { m_paths = paths; }
  const QPixmap &getFloatingPixmap() const { return m_floating; }
  void setFloatingSelection(const QPixmap &pixmap) { m_floating = pixmap; }
  const QTransform &getTranformation() const { return m_transformation; }
  void setTranformation(const QTransform &m) { m_transformation = m; }
  // The matrix is applied after the present transformation.
  void transform(const QTransform &m) { m_transformation = m_transformation * m; }
  const QPointF &getCenter() const { return m_center; }
  void setCenter(const QPointF &center) { m_center = center; }

  // The layer floating pixels came from and go back to; for an outline, the layer it lies over:
  // its sketch's current one, which Delete, Cut, Copy and a lift act on.
  Layer *getCurrentLayer() const;
  void setCurrentLayer(Layer *layer) { m_layer = layer; }
  // The sketch the outline was drawn on or the pixels float over; null once emptied.
  Sketch *getCurrentSketch() const { return m_sketch.getPointer(); }
  void setCurrentSketch(Sketch *sketch) { m_sketch = sketch; }

  // The union of the paths' integer bounding rectangles; null without paths.
  QRect boundingRect() const;
  bool isFloating() const { return !m_floating.isNull(); }

  // The state a record restores in one go.
  struct State {
    QList<QPainterPath> paths;
    QPointF center;
    QTransform transformation;
    QPixmap floating;
  };
  State state() const { return {m_paths, m_center, m_transformation, m_floating}; }
  void restore(Sketch *sketch, Layer *layer, const State &state);
  // The selection whole, where it lies included: what a step found and what it left, which its
  // Undo and Redo give back whichever panel or page is current by then.
  struct Snapshot {
    TSmartPointerT<Sketch> sketch;
    TSmartPointerT<Layer> layer;
    State state;
  };
  Snapshot snapshot() const { return {m_sketch, getCurrentLayer(), state()}; }
  // What Undo and Redo give back, in one place for every step: the selection as it was, on the
  // panel or page it lay on, in the storyboard or not. That panel or page is shown (or, for an
  // empty selection, the sketch the step acted on) while it is in the storyboard. An outline
  // comes back over the layer it lay over, which becomes current, so that Delete, Cut and Copy
  // act on the pixels it was drawn round; floating pixels change no current layer. The sketch
  // left and the one given back are both drawn anew.
  void bringBack(const Snapshot &s, Sketch *acted);
  // Whether what the selection holds lies on a panel or page no longer in the storyboard, where
  // no window shows it.
  bool liesOffStoryBoard() const;
  // Before the window acts, such a selection is put away, as the window puts one away when it
  // turns to another panel or page, but as a step of the window: an outline is dropped, floating
  // pixels are put down on their own layer. Undo brings them back with their panel or page.
  void putAwayIfGone() override;
  // Drops an outline (floating pixels are put down first, not dropped). While a step is being
  // built on the history of the window that shows it (a command turning that window to another
  // panel or page, or making another selection current), the drop is part of that step, so that
  // its Undo brings the outline back; a step of its own when asked. Otherwise it is no edit.
  void dropOutline(bool notify, bool asStep = false);

  // The sketch the operations act on: the current panel's for the main window's selection, the
  // current exposure-sheet page's for the sheet's.
  Sketch *currentSketch() const;
  // Shows the sketch: makes its panel current while the main window is active, or its page the
  // exposure sheet's current one. The switch confirms nothing: records restore the selection
  // themselves and must not push records.
  static void showSketch(Sketch *sketch);
  // True while such a switch runs.
  static bool isShowingSketch();

private:
  // The layer a delete clears, or null when a delete would do nothing.
  Layer *deleteTarget() const;

  EditingWindowHandle::EditingWindow m_window;
  std::function<void()> m_showFloating;
  QList<QPainterPath> m_paths;
  QTransform m_transformation;
  QPixmap m_floating;
  QPointF m_center;
  // Counted, so that a storyboard closed under a selection leaves nothing dangling.
  TSmartPointerT<Layer> m_layer;
  TSmartPointerT<Sketch> m_sketch;
};

// The clipboard payload of a pixel selection.
class PixmapData : public ClipboardData {
public:
  PixmapData(const QPixmap &pixmap, const QList<QPainterPath> &paths, const QTransform &matrix,
             const QPointF &center)
      : m_pixmap(pixmap), m_paths(paths), m_matrix(matrix), m_center(center) {}

  QPixmap getPixmap() const { return m_pixmap; }
  QList<QPainterPath> getPaths() const { return m_paths; }
  QTransform getMatrix() const { return m_matrix; }
  QPointF getCenter() const { return m_center; }
  ClipboardData *clone() const override { return new PixmapData(*this); }

private:
  QPixmap m_pixmap;
  QList<QPainterPath> m_paths;
  QTransform m_matrix;
  QPointF m_center;
};

// Pixel operations on a layer, for whole-canvas coordinates whatever form the layer is kept in.
// Each first takes floating pixels lying on the layer for a write off it again
// (FloatingPixelsOnLayer): it acts on the layer's own pixels.
namespace PixelOps {
// The layer's pixels under the path's bounding rectangle, transparent outside the path.
QPixmap getPixmapFromRegion(const QPainterPath &path, const Sketch *sketch, Layer *layer);
// Clears the paths' pixels, white on a background layer, transparent elsewhere, without
// announcing it.
void clearPaths(const QList<QPainterPath> &paths, const Sketch *sketch, Layer *layer);
// The same, announced once for all the paths.
void deletePathsWithoutUndo(const QList<QPainterPath> &paths, Sketch *sketch, Layer *layer);
// A copy of the layer's pixels in the area (clear where the area leaves the layer), to put back
// with putBackWithoutUndo.
QImage savedArea(const QRect &area, const Sketch *sketch, Layer *layer);
// Puts a saved copy back with its top-left pixel at `at`: it replaces the pixels there exactly,
// clear ones included (putPixelsBack), and announces the change.
void putBackWithoutUndo(const QImage &saved, const QPoint &at, Sketch *sketch, Layer *layer);
// Draws the whole image at the path's bounding corner, under the matrix, over what lies there
// (a put-down, not a put-back), and announces the change.
void pastePathWithoutUndo(const QPixmap &image, const QPainterPath &path, Sketch *sketch,
                          Layer *layer, const QTransform &matrix);
// The same without announcing it: nothing is redrawn and the storyboard is not marked modified.
void drawOnLayer(const QPixmap &image, const QPainterPath &path, const Sketch *sketch, Layer *layer,
                 const QTransform &matrix);
// Draws every path's pixels into the image (sized and placed as rect), each once, overlaps too.
void copyPaths(QPixmap &image, const QList<QPainterPath> &paths, const QRect &rect,
               const Sketch *sketch, Layer *layer);
// The same, then clears the paths.
void makeFloatingWithoutUndo(QPixmap &image, const QList<QPainterPath> &paths, const QRect &rect,
                             Layer *layer, Sketch *sketch);
// The path of a rectangle's pixels: (left, top, width, height).
QPainterPath rectPath(const QRect &rect);
} // namespace PixelOps
