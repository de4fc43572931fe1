#pragma once

#include "tgeometry.h"

#include <QRect>
#include <QTransform>

#include <string>

class QCursor;
class QImage;
class QMenu;
class QMouseEvent;
class QPainter;
class QPixmap;
class QPoint;
class QRegion;
class Sketch;
class TPropertyGroup;

// A pointer event as a viewer hands it to a tool: the position in viewer pixels with the y axis
// pointing up (the bottom row is y = 1), the pressure 0 to 255 and the modifiers.
struct TMouseEvent {
  TPoint pos;
  int pressure = 255;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// Fills the event from a Qt mouse event in a viewer of the height: y turned upward, the
// modifiers, and the pressure. Only a tablet gives pressure: with tablet set the pen's pressure
// (0 to 1) scaled to 0 to 255, else full pressure. A viewer passes tablet for every event of a
// gesture the pen made, its release included, and never for a mouse gesture, so that a mouse
// click leaves a full dab and a mouse stroke keeps its width to its end.
void initCelvioEvent(TMouseEvent &e, const QMouseEvent *qe, int height, bool tablet,
                     double pressure);

// The base of every drawing and editing tool. Tools work in world coordinates (canvas pixels)
// and reach the screen only through the viewer lent to them for each event.
class TTool {
public:
  // A widget that shows a sketch and lets the current tool work on it.
  class Viewer {
  public:
    virtual ~Viewer() {}

    virtual void invalidateAll() = 0;
    virtual void invalidate(const QRect &rect) = 0;
    virtual void invalidate(const QRegion &region) = 0;
    // Top-most vector object containing the world point, or -1.
    virtual int pick(const TPoint &point) = 0;
    virtual void pan(const TPoint &delta) = 0;
    // The centre is in window coordinates.
    virtual void zoom(const TPointD &center, double factor) = 0;
    // The centre is a world point; the angle in degrees.
    virtual void rotate(const TPointD &center, double angle) = 0;
    virtual void resetRotation() {}
    virtual int getHeight() const = 0;
    virtual double getScaleFactor() const = 0;
    // Screen pixels per window pixel where the viewer is shown (2 on a screen at 200 %).
    virtual double getDevicePixelRatio() const = 0;
    virtual QRect getDrawingArea() const = 0;
    virtual TPointD winToWorld(const QPoint &point) const = 0;
    virtual Sketch *getSketch() const = 0;
    virtual QPixmap *getSketchWorkPixmap() = 0;
    virtual QImage *getSketchBackupImage() = 0;
    virtual void updateBackupAndWorkImages() {}
    virtual void updateCursor(const QCursor &cursor) = 0;
    virtual QPoint winToGlobal(const QPoint &point) = 0;
    // The part of the viewer on screen, in screen coordinates; invalid when unknown.
    virtual QRect visibleGlobalRect() const { return QRect(); }
    // World to window.
    virtual QTransform getMatrix() const = 0;
    virtual QTransform getOffsetMatrix() const { return QTransform(); }
    virtual bool showVectorObjects() { return false; }
    virtual void startDrawing() {}
    virtual void updateDrawing(const QRect &rect, double opacity, bool erase) {}

    // Raised while a raster stroke is being drawn.
    bool m_drawing = false;
  };

  // 0 raster painting, 1 object, 2 layer edit, 3 pixel selection, 4 view navigation,
  // 5 colour picker.
  enum ToolType {
    RasterType = 0,
    ObjectType = 1,
    LayerEditType = 2,
    PixelSelectionType = 3,
    ViewType = 4,
    ColorPickerType = 5,
  };

  explicit TTool(std::string name) : m_name(std::move(name)) {}
  virtual ~TTool() {}
  TTool(const TTool &) = delete;
  TTool &operator=(const TTool &) = delete;

  virtual void leftButtonDown(const TPointD &pos, const TMouseEvent &e) {}
  virtual void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {}
  virtual void leftButtonUp(const TPointD &pos, const TMouseEvent &e) {}
  virtual void leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &e) {}
  virtual void onFocusChange(bool on) {}
  virtual void rightButtonDown(const TPointD &pos, const TMouseEvent &e) {}
  virtual void mouseMove(const TPointD &pos, const TMouseEvent &e) {}
  virtual bool keyDown(int key, unsigned flags, const TPoint &pos) { return false; }
  virtual bool keyDown(int key, std::wstring text, unsigned flags, const TPoint &pos) {
    return false;
  }
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void updateCursor() {}
  virtual void updateTranslation() {}
  virtual void onEnter() {}
  virtual void onLeave() {}
  virtual void reset() {}
  // The storyboard is about to be replaced or closed: the tool lets go of every object of it that
  // it keeps (a layer, a sketch, an object picked), so that nothing of it outlives it.
  virtual void forgetStoryBoard() {}
  virtual void draw(QPainter &painter) {}
  // What a viewer paints over its sketch: draw() with the painting viewer known to the tool.
  void drawOn(QPainter &painter, Viewer *painting) {
    m_painting = painting;
    draw(painter);
    m_painting = nullptr;
  }
  virtual TPropertyGroup *getProperties(int index) { return nullptr; }
  virtual bool onPropertyChanged(std::string propertyName) { return false; }
  virtual int getToolType() const = 0;
  virtual int getCursorId() const { return 0; }
  virtual void addContextMenuItems(QMenu *menu) {}

  const std::string &getName() const { return m_name; }
  bool isEnabled() const { return m_enabled; }
  Viewer *getViewer() const { return m_viewer; }
  void setViewer(Viewer *viewer) { m_viewer = viewer; }
  // A viewer about to be destroyed: the tool lets go of every pointer it keeps to it.
  virtual void forgetViewer(Viewer *viewer) {
    if (m_viewer == viewer) m_viewer = nullptr;
    if (m_viewerCopy == viewer) m_viewerCopy = nullptr;
    if (m_painting == viewer) m_painting = nullptr;
  }
  const QTransform &getMatrix() const { return m_matrix; }

  void invalidate() {
    if (m_viewer) m_viewer->invalidateAll();
  }
  // -1 without a viewer: 0 would name the camera.
  int pick(const TPoint &point) { return m_viewer ? m_viewer->pick(point) : -1; }
  // Binds the tool in the application's tool handle under its tool name.
  void bind(int);

protected:
  std::string m_name;
  QTransform m_matrix;
  bool m_enabled = true;
  Viewer *m_viewer = nullptr; // lent by the viewer, not owned
  // The viewer a tool keeps working with between the events that lend one (taken when the
  // pointer enters, at a press...); cleared with the viewer.
  Viewer *m_viewerCopy = nullptr;
  // The viewer whose painting calls draw(); null outside drawOn().
  Viewer *m_painting = nullptr;
};
