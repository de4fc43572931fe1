#pragma once

#include "commands/pixmapselection.h"
#include "app/tool.h"

#include <QMap>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

class ToolHandle;

// Selects pixels of the current layer as rectangles, freehand lassos or polylines, and moves,
// scales and rotates them through handles around them. Owns the program's one pixel selection.
//
// Handles: 0 inside (move), 1-4 the corners, 5-8 the edges (scale), 9 the ring around the
// selection (rotate), 10 the rotation centre; -1 none.
class SelectionTool : public QObject, public TTool {
  Q_OBJECT
public:
  enum Mode { Rectangular = 0, Freehand = 1, Polyline = 2 };

  SelectionTool();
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
  // After an undo or redo: pixels it left floating are shown and moved by this tool only, so it
  // becomes the current tool again, and their selection the current one, without putting them
  // down.
  void takeBackFloating(ToolHandle *tools);
  void forgetViewer(Viewer *viewer) override;
  void forgetStoryBoard() override;
  // Floats the image over the sketch's current layer with its top-left corner at pos (layer
  // coordinates), as one undo step that first pastes down an image already floating.
  void setFloatingSelection(Sketch *sketch, const QPixmap &image, const QPoint &pos);

  // The handle at the world position, or -1.
  int getClickedTool(const TPointD &pos);
  // Rebuilds the handle rectangles for the present selection and view.
  void updateSensitiveAreas();

public slots:
  void doConfirmSelection() { confirmSelection(); }

private:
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
  QPointF handleSize(const QTransform &layer) const;
  // What a gesture may touch on screen, in layer coordinates.
  QRectF affectedArea() const;
  void invalidateLayerArea(const QRectF &area);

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
  // Set while takeBackFloating makes the tool current: the switch must not put the pixels down.
  bool m_takingBack = false;
};
