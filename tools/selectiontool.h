#pragma once

#include "app/editingwindowhandle.h"
#include "app/tool.h"
#include "commands/pixmapselection.h"

#include <QMap>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

class QUndoStack;

// Selects pixels of the current layer as rectangles, freehand lassos or polylines, and moves,
// scales and rotates them through handles around them.
//
// Each editing window with tools has one (bound as "Selection" for the main window and
// "XSheetSelection" for the exposure sheet), owning that window's pixel selection: it works only
// on that window's canvases, draws only there, and hears only of that window's switches of
// panel or page, tool and selection, and of its Undo and Redo.
//
// Handles: 0 inside (move), 1-4 the corners, 5-8 the edges (scale), 9 the ring around the
// selection (rotate), 10 the rotation centre; -1 none.
class SelectionTool : public QObject, public TTool {
  Q_OBJECT
public:
  enum Mode { Rectangular = 0, Freehand = 1, Polyline = 2 };

  explicit SelectionTool(
      EditingWindowHandle::EditingWindow window = EditingWindowHandle::MainEditingWindow);
  ~SelectionTool() override;

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &e) override;
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void draw(QPainter &painter) override;
  int getCursorId() const override;
  bool onPropertyChanged(std::string propertyName) override;
  int getToolType() const override { return PixelSelectionType; }

  PixmapSelection *getSelection() { return &m_selection; }
  int getMode() const { return m_mode; }

  // Pastes down a floating image and clears the selection.
  void confirmSelection();
  // An outline or floating pixels that a step brought back, or a paste left, are shown with what
  // acts on them: this tool becomes its window's tool again, the selection that window's current
  // one, and the panel or page they lie on is shown. Nothing is put down.
  void showSelection();
  void forgetViewer(Viewer *viewer) override;
  void forgetStoryBoard() override;
  // Floats the image over the sketch's current layer with its top-left corner at pos (layer
  // coordinates), as one undo step that first pastes down an image already floating.
  void setFloatingSelection(Sketch *sketch, const QPixmap &image, const QPoint &pos);

  // The handle at the world position on the viewer set on the tool (the canvas pressed or
  // hovered over), or -1.
  int getClickedTool(const TPointD &pos);
  // Rebuilds the handle rectangles for the present selection, as drawn on the viewer (by default
  // the one pressed last).
  void updateSensitiveAreas() { updateSensitiveAreas(m_rememberedViewer); }
  void updateSensitiveAreas(const Viewer *viewer);

public slots:
  void doConfirmSelection() { confirmSelection(); }
  // What the selection belongs to changes in this tool's window: it is confirmed. A turn to the
  // panel or page it lies on (one not shown until then) leaves it.
  void onPanelSwitched();
  void onPageSwitched();
  void onToolSwitched();
  void onSelectionSwitched();
  // A command is about to change the sketch's pixels or layers.
  void onConfirmRequested(const Sketch *sketch);
  // Undo or Redo moved a history: this window's brings the selection back into view.
  void onHistoryMoved(QUndoStack *stack);

private:
  // Whether the window now shows the sketch the selection lies on.
  bool showsSelection() const;
  // A viewer showing a sketch of this tool's window.
  bool isOwnViewer(const Viewer *viewer) const;
  // The events of a gesture begun on an own viewer.
  bool inOwnGesture() const;
  bool pressAllowed();
  bool isSketchNote(const Sketch *sketch) const;
  void pressOnSelection();
  void startOutline();
  void dragHandle(const TPointD &pos, const TMouseEvent &e);
  void rotate(const TPointD &pos);
  void moveCenter(const TPointD &pos);
  void scaleHandle(const TPointD &pos, bool alt, bool shift);
  void scale(const QPoint &pos, const QPoint &anchor, bool scaleX, bool scaleY, bool shift);
  void finishOutline(const TPointD &pos);

  QPoint getLayerPoint(const QPoint &p) const;
  static void correctRect(QPoint &a, QPoint &b);
  // Layer to world: identity on an exposure-sheet sketch.
  QTransform layerMatrix() const;
  // World to selection coordinates.
  QTransform worldToSelection() const;
  QPointF handleSize(const QTransform &layer, const Viewer *viewer) const;
  // What a gesture may touch on screen, in layer coordinates.
  QRectF affectedArea() const;
  void invalidateLayerArea(const QRectF &area);

  EditingWindowHandle::EditingWindow m_window;
  TTool::Viewer *m_rememberedViewer = nullptr;
  int m_mode = Rectangular;
  QRect m_rubberBand;
  QPainterPath m_lasso;
  QPainterPath m_polyline;
  PixmapSelection m_selection;
  QPointF m_savedCenter;
  TSmartPointerT<Layer> m_layer;
  TSmartPointerT<Sketch> m_sketch;
  QPointF m_pressPos;
  QPoint m_pressPoint;
  QPointF m_lastPos;
  QTransform m_pressMatrix;
  bool m_selecting = false;
  QMap<int, QRectF> m_handles;
  int m_hovered = -1;
  // Set while showSelection makes the tool and selection current: the switches must not put the
  // pixels down.
  bool m_showing = false;
};
