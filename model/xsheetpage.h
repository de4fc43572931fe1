#pragma once

#include "model/vectorobject.h"

#include "tsmartobject.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <memory>
#include <vector>

class Sketch;
class XSheetThumb;
namespace Larkmere {
class Panel;
class Scene;
} // namespace Larkmere

// One exposure-sheet page of a scene: 100 frame rows drawn on freely, with pictures of the
// scene's panels placed at frame rows. Scenes hold their pages by reference and number them from 1;
// page n covers the scene frames (n - 1) * 100 to n * 100 - 1.
//
// Page geometry is in the units of the page's drawing, 365 wide and 1300 high (100 rows of 13).
// The row height and the frames per page are the exposure-sheet view's; everything that depends on
// them waits until that view exists and has laid out its page.
class XSheetPage : public QObject, public TSmartObject {
  Q_OBJECT
public:
  explicit XSheetPage(Larkmere::Scene *scene);
  ~XSheetPage() override;

  // The page's drawing: the drawing layer "XSHBG" once created, and the thumbnails as objects.
  Sketch *getSketch() const { return m_sketch; }
  Larkmere::Scene *getScene() const { return m_scene; }
  void setScene(Larkmere::Scene *scene) { m_scene = scene; }
  int getWidth() const { return m_width; }
  int getNumber() const { return m_number; }
  void setNumber(int number) { m_number = number; }

  int getVectorObjectCount() const;
  VectorObject *getVectorObject(int index) const;
  void insertObject(int index, VectorObject *object);
  void removeObject(VectorObject *object);
  void removeObject(int index);
  void notifySketchModified();

  // Only the current page keeps the thumbnails' pictures.
  void updateThumbnailPixmaps();
  void resetThumbnailPixmaps();
  // The panels' drawings the thumbnails show, in object order, each once: a new version of any
  // (Sketch::versionChanged) makes the page's pictures out of date.
  std::vector<Sketch *> getShownSketches() const;

  void clearThumbnails();
  // One thumbnail for every panel that starts on this page, unless it starts within the previous
  // thumbnail's height (in rows) of the panel that got it. Sized and aligned by the preferences.
  void generateThumbnails();

  bool hasSketchLayer() const;
  void createXSheetLayer();

private:
  Sketch *m_sketch = nullptr;         // one reference
  Larkmere::Scene *m_scene = nullptr; // not owned
  int m_width = 365;
  int m_number = 0;
};

// A picture of a scene's panel placed on an exposure-sheet page at a frame row: the panel shown at
// that row's scene frame, scaled into the thumbnail's rectangle. The picture is a cache, kept only
// while the page is the current one; the document stores the row and the rectangle.
//
// Handles of the thumbnail tool: 1 bottom-left, 2 bottom-centre, 3 bottom-right; 0 is the body
// (move) and -1 outside.
class XSheetThumb : public VectorObject {
public:
  explicit XSheetThumb(XSheetPage *page);
  ~XSheetThumb() override;

  XSheetPage *getXSheetPage() const { return m_page; }
  void setXSheetPage(XSheetPage *page);
  // Read from the page, so that a page leaving its scene takes its thumbnails along.
  Larkmere::Scene *getScene() const { return m_page ? m_page->getScene() : nullptr; }

  int getFrame() const { return m_frame; }
  const QRect &getRect() const { return m_rect; }
  // A changed rectangle also moves the thumbnail to the row its top lies on.
  void setRect(const QRect &rect);
  // The rectangle follows to the row's top, keeping its height.
  void setFrame(int frame);
  int getHeight() const { return m_rect.height(); }

  // Resizes to a height, keeping the top edge and the camera's aspect ratio: handle 1 keeps the
  // right edge, 2 the centre, 3 the left edge. Refused below two rows or off the page.
  void setRectHeight(int height, int handle);
  void setHeight(int rows, int handle);

  // Puts the left edge at x (when the thumbnail then fits the page) and the top at a row (0 to
  // 100); the size stays.
  void move(double x, int row);
  using VectorObject::move;
  // A drag step: dx page units and whole rows, each refused when it would leave the page.
  void translate(double dx, int rows);

  // The handle under a point. Handles are 8 screen pixels at the zoom of the last drawTools; until
  // the thumbnail has been drawn with its handles there are none.
  int getClickedTool(const QPointF &p) const;
  double getZoom() const { return m_zoom; }

  // The cached picture; null when none.
  const QImage *getImage() const { return m_image.get(); }
  // The drawing of the panel shown at the thumbnail's row; null when the row has none.
  Sketch *getShownSketch() const;
  // Renders the picture unless the one cached shows the panel's drawing as it is now, at the
  // same frame and size.
  void updatePixmap();
  void resetPixmap();
  // After an undo step moved or resized the thumbnail.
  void notifyThumbModified();

  void draw(QPainter &painter, bool plain) override;
  void drawTools(QPainter &painter, double zoom) override;
  // For printing and the page view: the thumbnail at (q + (dx, dy)) * scale, its picture rendered
  // afresh at that size.
  void drawScaledThumb(QPainter &painter, double scale, double dx, double dy);
  QRectF boundingRect() const override;
  QPolygonF shape() const override;
  // Thumbnails are picked by their shape.
  bool isPointInsideShape(const QPoint &p) const override;
  // A thumbnail of the same page at its defaults.
  VectorObject *clone() const override;

private:
  QRectF handleRect(int handle, double size) const;
  // Moves the rectangle's top to a page position when the rectangle stays representable.
  void placeTop(qint64 top);
  // The panel shown at the thumbnail's row and the frame of it shown; null when the row has no
  // panel.
  Larkmere::Panel *panelShown(int &frame) const;
  // The picture of the panel shown at the thumbnail's row; null when the row has no panel.
  QImage renderPanel() const;
  // What the cached picture shows: the drawing's version (Sketch::getVersion, which its view and
  // the framing renew too), the frame of the panel and its length (the layers move over it), the
  // size and whether symbols are drawn.
  struct Rendered {
    quint64 version = 0;
    int frame = 0;
    int duration = 0;
    QSize size;
    bool symbols = false;
    bool operator==(const Rendered &o) const {
      return version == o.version && frame == o.frame && duration == o.duration && size == o.size &&
             symbols == o.symbols;
    }
  };

  XSheetPage *m_page = nullptr; // not owned
  int m_frame = 0;
  QRect m_rect{QPoint(30, 0), QPoint(329, 179)};
  double m_zoom = 0;
  std::unique_ptr<QImage> m_image;
  Rendered m_rendered; // of m_image
};
