#pragma once

#include "app/tool.h"
#include "sheet/sheetrenderer.h"
#include "tools/gesturerouter.h"
#include "tools/viewerinput.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include "model/xsheetpage.h"

class QUndoStack;
class Sketch;
class ToolHandle;
class XSheetWindow;

// The exposure-sheet page view: one page drawn as a printed sheet, zoomed (0.2 to 2.5) and
// panned, with pointer input handed to the application's current tool as a second canvas beside
// the sketch canvas. Three coordinate systems meet here: window (viewport pixels), page (page
// units, mapped to the window by the view matrix) and image (pixels of the page's 365 x 1300
// drawing, mapped to the page by the offset matrix). Tools get image coordinates.
//
// Raster strokes show live through a backup of the drawing from before the stroke and a work
// pixmap the stroke is painted into. A left-button gesture always ends with the tool's
// leftButtonUp, also when the page or the tool changes before the release; a stroke the tool left
// unrecorded is then rolled back.
class XSheetViewer : public QAbstractScrollArea, public TTool::Viewer, public SheetRenderer {
  Q_OBJECT
public:
  explicit XSheetViewer(XSheetWindow *window = nullptr);
  ~XSheetViewer() override;

  void setXSheetPage(XSheetPage *page);
  // Forgets the page, its state and its drawing: the storyboard they belong to is going.
  void reset();
  // The shown page's state read again (its scene's length or page count may have changed).
  void updatePageState();
  XSheetPage *getXSheetPage() const { return m_page; }
  const SheetPageState &pageState() const { return m_state; }
  // Null shows no drawing; the sketch must be replaced or cleared before it is destroyed.
  void setSketch(Sketch *sketch);
  QUndoStack *undoStack() const;

  QPointF winToImage(const QPoint &p) const;
  QPoint imageToWin(const QPoint &p) const;
  QPoint worldToWin(const QPoint &p) const;
  QPointF worldToWin(const QPointF &p) const;
  QPoint winToWorldQt(const QPoint &p) const;
  QPointF winToWorldQt(const QPointF &p) const;
  QPointF map(const QPoint &p) const { return winToWorldQt(QPointF(p)); }
  QRect winToWorld(const QRect &rect) const;
  TPointD winToWorld(const TPointD &p) const;

  void zoom(const QPoint &center, double factor);
  void pan(const QPoint &offset);
  const QTransform &getViewMatrix() const { return m_viewMatrix; }

  // Puts a picture file onto the page drawing as a floating selection at pos (image pixels),
  // scaled down to fit the drawing when larger. Returns false, with the reason, when the file
  // gives no picture; nothing changes then.
  bool importImage(const QString &path, const QSize &size, const QPoint &pos,
                   QString *error = nullptr);

  int getSelectedObjectIndex() const;
  // The shown page for the viewport; area in page units, an invalid one meaning the whole page.
  void drawCurrentPage(QPainter *painter, QRect area, bool innerFrame, bool outline);

  // --- TTool::Viewer
  void invalidateAll() override;
  void invalidate(const QRect &rect) override;
  void invalidate(const QRegion &region) override;
  int pick(const TPoint &point) override;
  void pan(const TPoint &delta) override { pan(QPoint(delta.x, delta.y)); }
  void zoom(const TPointD &center, double factor) override {
    zoom(QPoint(int(center.x), int(center.y)), factor);
  }
  void rotate(const TPointD &, double) override {}
  int getHeight() const override { return viewport()->height(); }
  double getScaleFactor() const override { return m_viewMatrix.m11(); }
  double getDevicePixelRatio() const override { return viewport()->devicePixelRatioF(); }
  QRect getDrawingArea() const override { return m_drawingArea; }
  TPointD winToWorld(const QPoint &p) const override;
  Sketch *getSketch() const override;
  QPixmap *getSketchWorkPixmap() override { return &m_workPixmap; }
  QImage *getSketchBackupImage() override { return &m_backupImage; }
  void updateBackupAndWorkImages() override;
  void updateCursor(const QCursor &cursor) override { viewport()->setCursor(cursor); }
  QPoint winToGlobal(const QPoint &p) override { return viewport()->mapToGlobal(p); }
  QRect visibleGlobalRect() const override;
  QTransform getMatrix() const override { return m_viewMatrix; }
  QTransform getOffsetMatrix() const override { return offsetMatrix; }
  bool showVectorObjects() override { return true; }
  void startDrawing() override;
  void updateDrawing(const QRect &rect, double opacity, bool erase) override;

public slots:
  void onSketchModified();

protected:
  bool event(QEvent *e) override;
  bool viewportEvent(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void tabletEvent(QTabletEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  TTool *enabledTool() const;
  void setCursorForTool(TTool *tool);
  void refreshBackup();
  void endGesture();
  void rollBackStroke();
  void eraserEnd(bool touching);
  QRect imageRectToWin(const QRect &r) const;

  XSheetWindow *m_window;
  QPointer<XSheetPage> m_page;
  QPointer<Sketch> m_sketch;
  SheetPageState m_state;
  ToolHandle *m_toolHandle;
  QTransform m_viewMatrix;
  EraserEndSwitch m_eraserEnd;
  HeldToolKey m_heldToolKey;
  QImage m_backupImage;
  QPixmap m_workPixmap;
  QRect m_drawingArea;
  GestureRouter m_gestures;
};
