#pragma once

#include "model/motiontiming.h"
#include "model/placement.h"

#include "tfilepath.h"
#include "timage.h"
#include "traster.h"
#include "tsmartobject.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <atomic>
#include <string>

class QPainter;
class Sketch;

// One raster drawing layer of a sketch, placed on the canvas by a start and an end placement and
// moving between them during its panel.
//
// The pixels live in the process's image cache under a key of their own, premultiplied and top
// row first, so a QImage can wrap them and tools paint straight into them. They are read from the
// layer's file on first use. While idle a layer keeps only the box of its visible pixels (cropped,
// placed at the box's corner); while it is drawn on it covers the whole canvas (enlarged).
// Its motion timing (MotionTiming) is written directly by the timeline and the document reader.
class Layer : public TSmartObject, public MotionTiming {
public:
  // Fixed to int: any stored number is a value, and those outside name no placement.
  enum MatrixPos : int { StartMatrix = 0, EndMatrix = 1 };
  // NotLoaded: the pixels are still only in the file. Loaded: the cached pixels are what the file
  // holds (or the layer is new and unchanged). Modified: changed since the last write.
  enum Status : int { NotLoaded = 0, Loaded = 1, Modified = 2 };

  // A layer showing the image (cached as it is, not copied); whole-canvas, Loaded.
  Layer(const TImageP &image, const Placement &placement, bool background);
  // A layer whose pixels are read from the file on first use; cropped form, NotLoaded.
  Layer(const TFilePath &path, const Placement &placement, bool background);
  // A blank raster of the size (white for a background), unnamed; Loaded.
  Layer(const QSize &size, bool background);
  // A blank raster of the canvas, named "Layer"; Modified.
  explicit Layer(bool background);
  ~Layer() override;
  Layer(const Layer &) = delete;
  Layer &operator=(const Layer &) = delete;

  const std::string &getCacheId() const { return m_cacheId; }
  const QString &getName() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  bool isBackground() const { return m_background; }
  void setBackground(bool background) { m_background = background; }
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden) { m_hidden = hidden; }
  bool isLocked() const { return m_locked; }
  void setLocked(bool locked) { m_locked = locked; }
  const QRect &getBBox() const { return m_bbox; }
  void setBBox(const QRect &box) { m_bbox = box; }
  const QSize &getCanvasSize() const { return m_canvasSize; }
  bool isEnlarged() const { return m_enlarged; }
  // A raster given in either form is no crop's: no box is remembered for it.
  void setEnlarged(bool enlarged) {
    m_enlarged = enlarged;
    m_croppedBox = QRect();
  }
  // The box the placements' pivot was left for: the box a cropped raster lay in when
  // enlargePixmap made it whole, or that of a whole-canvas raster whose pixels fill the canvas or
  // are none, which a crop leaves whole; null once a crop found another box. A crop that finds
  // the pixels filling that same box leaves the pivot where it was, so that merely taking the
  // whole-canvas form (as a drawing tool over the canvas does) and cropping again (a tool switch,
  // a save) never changes how an animated layer moves.
  const QRect &getCroppedBox() const { return m_croppedBox; }
  void setCroppedBox(const QRect &box) { m_croppedBox = box; }
  const TFilePath &getPath() const { return m_path; }
  // Points the layer at the file its pixels are read from on first use, after the file moved.
  void setPath(const TFilePath &path) { m_path = path; }
  const QString &getSavedImagePath() const { return m_savedImagePath; }
  void setSavedImagePath(const QString &path) { m_savedImagePath = path; }
  const QString &getTargetImagePath() const { return m_targetImagePath; }
  void setTargetImagePath(const QString &path) { m_targetImagePath = path; }

  Status getStatus() const { return m_status.load(); }
  // Setting Modified records an edit of the pixels: it also lifts the unreadable mark.
  void setStatus(Status status);

  // True while the layer's file exists but could not be decoded and the layer has not been edited
  // since: the layer shows blank pixels of the stored size, its status stays as it was, and the
  // file must be neither written over nor deleted by a save.
  bool isPictureUnreadable() const { return m_unreadable.load(); }
  // The files found undecodable since the last call, each once; the caller reports them.
  static QStringList takeUnreadablePictures();

  // True while the layer's file was not there when its document was read (the user was told
  // then) and the layer has neither read its pixels nor been edited since: it has no pixels of
  // its own, and a save names its picture without writing one. A picture that goes missing
  // later is not marked: it is a loss a save must report.
  bool isPictureMissing() const { return m_missing.load(); }
  void markPictureMissing() { m_missing = true; }

  // The storyboard whose files the picture was read from or written to (its serial; 0 for none):
  // a save of that storyboard looks after the picture while undo records or the clipboard hold
  // the layer, and a save of any other leaves it alone.
  quint64 getStoryBoardSerial() const { return m_storyBoardSerial; }
  void setStoryBoardSerial(quint64 serial) { m_storyBoardSerial = serial; }

  // Pixels read from a file only to be shown are given back, oldest first, once such pixels
  // take more than the budget (bytes); they are read again when next needed. Pixels edited,
  // enlarged or in use (a pointer or image holds them) stay. The budget is shared by all layers.
  static void setShownPicturesBudget(qint64 bytes);
  static qint64 shownPicturesBytes();

  // Where the picture lies and how it stands against its file: what a save changes, and puts
  // back when it fails.
  struct PictureState {
    TFilePath path;
    QString savedImagePath;
    QString targetImagePath;
    Status status = NotLoaded;
    bool unreadable = false;
  };
  PictureState getPictureState() const;
  void setPictureState(const PictureState &state);

  // Every layer alive in the process, wherever it is held: storyboard, undo records, clipboard.
  // A save needs them all, since it moves the files that layers not yet loaded read from.
  static QList<Layer *> liveLayers();

  // --- Pixels

  // The raster, read from the file or made blank on first use. A read that puts its raster into
  // the cache marks the layer Loaded when markLoaded is set, unless its file is missing (the blank
  // then shown is no picture of the layer's); a raster already cached is returned
  // as it is. Null when the cache holds no 32-bit raster for the layer.
  TRaster32P getRaster(bool markLoaded = true);
  // The raster as a QImage over the same memory: painting on it changes the layer.
  QImage getImage();
  QImage getImageCopy() { return getImage().copy(); }
  QPixmap getPixmap() { return QPixmap::fromImage(getImage()); }
  // Replaces the cached raster; the box, form and status are the caller's business.
  void setRaster(const TRaster32P &raster);
  // Changes whenever the layer's pixels are replaced (set, enlarged, cropped). Pixels someone
  // holds are never given back, so an image taken from getImage() is still the layer's while
  // this stays the same.
  quint64 getPixelsSerial() const { return m_pixelsSerial.load(); }
  // Fills the raster with white (background) or transparency.
  void clear();

  // Sets the box to the visible pixels of a whole-canvas raster and makes both placements pivot
  // about its middle without moving the layer; unless it is the box the pivot was left for
  // (getCroppedBox), whose pivot stays. Any other box is forgotten.
  void computeBBox();
  // Crops a whole-canvas raster to its visible pixels, unless they are none or the whole canvas.
  void updatePixmapBBox();
  // Crops a whole-canvas raster to the box as it is, placements left alone: the form an undo
  // record gives back. Nothing for a box not inside the raster.
  void cropTo(const QRect &box);
  // Turns a cropped raster back into a whole-canvas one.
  void enlargePixmap();
  QSize getSize() const;
  QPoint getTopLeftCorner() const { return m_bbox.topLeft(); }

  // An independent copy with its own pixels; not a background layer, status Modified.
  Layer *clone();

  // --- Placements and motion

  MatrixPos getCurrentMatrixPos() const { return m_currentMatrixPos; }
  void setCurrentMatrixPos(MatrixPos pos) { m_currentMatrixPos = pos; }

  // Any other position than start or end names no placement: getters give a default placement
  // or the identity, setters do nothing.
  const Placement &getPlacement(const MatrixPos &pos) const;
  const Placement &getCurrentPlacement() const { return getPlacement(m_currentMatrixPos); }
  void setPlacement(const Placement &placement, const MatrixPos &pos);
  QTransform getMatrix(const MatrixPos &pos) const;
  QTransform getCurrentMatrix() const { return getMatrix(m_currentMatrixPos); }
  // The matrix at a frame (0-based) of a panel lasting `duration` frames.
  QTransform getMatrix(int frame, int duration) const;

  void move(const QPointF &d, const MatrixPos &pos);
  void scale(double sx, double sy, MatrixPos pos);
  void setScale(double sx, double sy, MatrixPos pos);
  void rotate(double radians, MatrixPos pos);

  // Whether the layer moves: its placements differ and are not both the identity.
  bool hasAnimation() const;
  bool areAnimationMatrixEqual() const { return m_startPlacement == m_endPlacement; }
  // Whether the curved path runs within 8 canvas units of the straight line between the mapped
  // centres; false when they coincide.
  bool isAlmostLinearPath() const;
  // The box grown by margin, mapped through the placement; four points, not closed.
  QPolygonF getPolygon(int margin, const MatrixPos &pos) const;
  // Removes the motion and the easing; the hold times stay.
  void resetAnimation();
  // The motion path as a dashed blue arrow numbered by the sketch. Leaves the painter changed.
  void drawAnimationArrow(QPainter &painter, Sketch *sketch);

private:
  // Keeps the layer in the list of live layers from construction to destruction.
  struct Registration {
    explicit Registration(Layer *layer);
    ~Registration();
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;
    Layer *layer;
  };

  Layer(const QSize &canvasSize, bool background, Status status);
  // The middle of the box, in whole canvas pixels.
  QPoint boxCentre() const;
  Placement *placement(MatrixPos pos);
  void cacheRaster(const TRaster32P &raster);
  // The pixels just read from the file join the shown pictures; the oldest beyond the budget are
  // given back.
  void noteShown(qint64 bytes);
  void touchShown();
  void forgetShown();

  Registration m_registration{this};
  std::string m_cacheId;
  MatrixPos m_currentMatrixPos = StartMatrix;
  Placement m_startPlacement;
  Placement m_endPlacement;
  QString m_name;
  bool m_background = false;
  bool m_hidden = false;
  bool m_locked = false;
  QRect m_bbox;
  QSize m_canvasSize;
  TFilePath m_path;
  QString m_savedImagePath;
  QString m_targetImagePath;
  // Both may change on a preloading thread.
  std::atomic<Status> m_status{Modified};
  std::atomic<bool> m_unreadable{false};
  std::atomic<bool> m_missing{false};
  quint64 m_storyBoardSerial = 0;
  // Raised wherever the pixels are replaced, on whichever thread.
  std::atomic<quint64> m_pixelsSerial{0};
  bool m_enlarged = true;
  QRect m_croppedBox;
};

// A counted list of layers: the payload of copied layers.
class LayerGroup {
public:
  LayerGroup() = default;
  LayerGroup(const LayerGroup &) = delete;
  LayerGroup &operator=(const LayerGroup &) = delete;
  ~LayerGroup();

  int getLayerCount() const { return m_layers.size(); }
  void addLayer(Layer *layer);
  // Index in 0 .. count - 1; appending is addLayer.
  void insertLayer(Layer *layer, int index);
  void removeLayer(int index);
  void removeLayer(Layer *layer);
  Layer *getLayer(int index) const;
  // A new group of clones; the caller owns it.
  LayerGroup *clone() const;

private:
  QList<Layer *> m_layers; // one reference each
};
