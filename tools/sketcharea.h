#pragma once

#include "app/tool.h"
#include "tools/gesturerouter.h"
#include "tools/viewerinput.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <vector>

class Layer;
class PanelHandle;
class Sketch;
class StoryBoardHandle;
class Text;
class ToolHandle;

// The widget that shows one panel's sketch at the camera's aspect and lets the application's
// current tool work on it. World coordinates are canvas pixels; the view matrix (pan, zoom,
// rotation, stored in the sketch) followed by the fit matrix (scale and centre the canvas in the
// widget) maps them onto the widget. A raster stroke shows live through two images: a copy of
// the current layer from before the stroke (the backup) and a transparent pixmap the stroke
// draws into at partial opacity (the work pixmap).
//
// Several canvases may exist at once; all serve the one current tool. A press of the left button
// opens a gesture that always ends with the tool's leftButtonUp: at the release of any button, or
// before the tool, the panel or the sketch changes. A stroke left unrecorded is then rolled back.
class SketchArea : public QWidget, public TTool::Viewer {
  Q_OBJECT
public:
  explicit SketchArea(QWidget *parent = nullptr);
  ~SketchArea() override;

  // Null shows nothing; the sketch must be replaced or cleared before it is destroyed.
  void setSketch(Sketch *sketch);
  Sketch *getSketch() const override;

  // True: the height the canvas asks of its layout follows the width at the camera's aspect;
  // false: the width it asks, and the most it takes, follow the height. Whatever room the layout
  // gives, the whole canvas shows: the camera's frame is the largest rectangle of its proportions
  // the widget holds, centred.
  void setFitWidth(bool on) {
    m_fitWidth = on;
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return m_fitWidth; }
  int heightForWidth(int width) const override;
  int widthForHeight(int height) const;
  QSize sizeHint() const override;
  bool isFitWidth() const { return m_fitWidth; }
  void setShowVectorObjects(bool on) { m_showVectorObjects = on; }

  // Camera width over height; 1.33 without a camera size.
  double getCameraAspectRatio() const;
  // The first selected object of the current vector-object selection when it is of this sketch.
  int getSelectedObjectIndex() const;

  QRect winToWorld(const QRect &rect) const;
  // Truncates the point to whole pixels first.
  TPointD winToWorld(const TPointD &point) const;
  QPointF winToWorldQt(const QPointF &point) const;
  QPoint winToWorldQt(const QPoint &point) const;
  QPointF worldToWin(const QPointF &point) const;
  QPoint worldToWin(const QPoint &point) const;

  // The content moves by the delta (world units).
  void panQt(const QPoint &delta);
  // About a window point; a zoom leaving 0.1 to 10 is refused whole.
  void zoomQt(const QPoint &center, double factor);
  const QTransform &getViewMatrix() const { return m_viewMatrix; }
  const QTransform &getFitMatrix() const { return m_fitMatrix; }

  // A text box at a world point; null without a sketch.
  Text *addText(const QPointF &pos);
  // Imports a picture file into the current layer as one undoable step; a file that gives no
  // picture is refused with a message.
  void importImage(const QString &path);

  // Whether the frames and the tool's overlay a quick repaint left out are still to come back.
  bool isOverlayDue() const { return m_overlayTimer.isActive(); }

  void setLockedLayerCursor() { setCursor(m_lockedCursor); }
  void setHiddenLayerCursor() { setCursor(m_hiddenCursor); }

  // --- TTool::Viewer
  void invalidateAll() override { update(); }
  void invalidate(const QRect &rect) override { update(rect); }
  void invalidate(const QRegion &region) override { update(region); }
  int pick(const TPoint &point) override;
  void pan(const TPoint &delta) override { panQt(QPoint(delta.x, delta.y)); }
  void zoom(const TPointD &center, double factor) override {
    zoomQt(QPoint(int(center.x), int(center.y)), factor);
  }
  void rotate(const TPointD &center, double angle) override;
  void resetRotation() override;
  int getHeight() const override { return height(); }
  double getScaleFactor() const override;
  double getDevicePixelRatio() const override { return devicePixelRatioF(); }
  QRect getDrawingArea() const override { return m_drawingArea; }
  TPointD winToWorld(const QPoint &point) const override;
  QPixmap *getSketchWorkPixmap() override { return &m_workPixmap; }
  QImage *getSketchBackupImage() override { return &m_backupImage; }
  void updateBackupAndWorkImages() override;
  void updateCursor(const QCursor &cursor) override;
  QPoint winToGlobal(const QPoint &point) override { return mapToGlobal(point); }
  QRect visibleGlobalRect() const override;
  QTransform getMatrix() const override { return m_viewMatrix * m_fitMatrix; }
  bool showVectorObjects() override { return m_showVectorObjects; }
  void startDrawing() override;
  void updateDrawing(const QRect &rect, double opacity, bool erase) override;

signals:
  void focusIn();

public slots:
  void onSketchModified();
  void onLayerChanged();
  void onToolSwitched();

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void tabletEvent(QTabletEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  TTool *currentTool() const;
  TTool *enabledTool() const;
  void lendTo(TTool *tool) { tool->setViewer(this); }
  void setCursorForTool(TTool *tool);
  void refreshBackup();
  void storeViewMatrix();
  void quickRepaint();
  void onPanelSwitched();
  void repaintStrokeArea();

  void paintLayers(QPainter &p, const QRect &updateRect);
  QRect paintStrokeArea(QPainter &p, const QRect &updateRect);
  bool strokeAreaShowsNoObject(const QRect &area, TTool *tool);
  void forgetStrokeBase();
  void paintObjects(QPainter &p, TTool *tool);
  void paintLayerFrame(QPainter &p, Layer *layer, bool withBox);

  void endGesture();
  void rollBackStroke();
  void stepPanel(int key);
  // Makes the shown panel current; the pointer acting on the area chooses it.
  void chooseShownPanel();
  void eraserEnd(bool touching);

  QCursor m_hiddenCursor;
  QCursor m_lockedCursor;
  QPointer<Sketch> m_sketch;       // not owned; null once the sketch is destroyed
  Layer *m_drawingLayer = nullptr; // not owned
  bool m_fitWidth = true;
  QTransform m_viewMatrix;
  QTransform m_fitMatrix;
  bool m_showVectorObjects = true;
  bool m_quickRepaint = false;
  // A quick repaint leaves out the layer frames and the tool's overlay; once the view has been
  // still for a moment they are painted back.
  QTimer m_overlayTimer;
  // Whether the canvas showed the current panel, and so the tool's overlay, at the last switch.
  bool m_showsCurrentPanel = false;
  // The window area the current stroke repainted without the frames and the overlay.
  QRect m_strokeRepaint;
  QRect m_drawingArea;
  EraserEndSwitch m_eraserEnd;
  HeldToolKey m_heldToolKey;
  ToolHandle *m_toolHandle;
  PanelHandle *m_panelHandle;
  StoryBoardHandle *m_storyBoardHandle;
  QImage m_backupImage;
  QPixmap m_workPixmap;
  // The work pixmap's area painted since it was last cleared.
  QRect m_workDirty;
  // During a stroke: the layers under the stroke's layer, composed once, so that a repaint of
  // the stroke's area draws a few pictures instead of composing every layer.
  QImage m_strokeBase;
  // The same pixels seen as opaque (no copy), which Qt copies onto the widget instead of
  // blending; and whether every pixel of the base is opaque, known once per stroke.
  QImage m_strokeBaseView;
  bool m_strokeBaseOpaque = false;
  // The stroke's layer's image, as an update took it after enlarging the layer, and the layer's
  // pixel serial then.
  QImage m_strokeLayerImage;
  quint64 m_strokeLayerSerial = 0;
  // Where the arrows and text boxes may paint, in sketch units; found once per stroke, as a
  // stroke changes no object.
  std::vector<QRectF> m_strokeObjectAreas;
  // Where the camera draws nothing, when that is one rectangle; null: the camera is asked.
  QRectF m_strokeCameraClear;
  bool m_strokeObjectsKnown = false;

  GestureRouter m_gestures;
};
