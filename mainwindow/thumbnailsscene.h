#pragma once

#include "mainwindow/panelitem.h"

#include <QColor>
#include <QFont>
#include <QFutureWatcher>
#include <QHash>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <utility>
#include <vector>

class QGraphicsRectItem;
namespace Larkmere {
class StoryBoard;
}

// One scene of panel thumbnails, in panel order, shown by two views: the strip of the Single
// Panel layout as one row and the grid of the Thumbnails layout. Thumbnail pictures of the items
// in sight are read and drawn on worker threads from snapshots of their sketches. Each picture
// knows the version of the drawing it shows, so whether it is current is asked of the panel's
// drawing itself, whichever layout changed it; a picture goes with its panel when the panel
// moves to another item.
class ThumbnailsScene : public QGraphicsScene {
  Q_OBJECT
public:
  enum Placement { Horizontal = 0, Vertical = 1, Grid = 2 };

  // The grid cells for a viewport width: cell size and the left offset that centres the rows.
  struct GridCells {
    double width = 0;
    double height = 0;
    int left = 0;
    // A viewport too narrow for the row holds no cell.
    bool isEmpty() const { return width < 1 || height < 1; }
  };
  static GridCells gridCells(int viewportWidth, int panelsPerRow, int margin,
                             double widthMinusHeight);

  // The layer pixels one task of a reading draws from at most: a page of small sketches, one
  // picture of a full HD canvas. Each task's result takes the reading's lock and wakes the GUI
  // thread, which costs as much as drawing a small picture; a large task keeps the pictures it
  // drew from sight until its last is drawn.
  static constexpr qint64 kTaskPixels = 2 << 20;
  // The sizes of the tasks, in order, that draw `count` pictures from `pixels` layer pixels in
  // all: enough tasks for every worker, none over kTaskPixels but of one picture.
  static QList<qsizetype> taskSizes(qsizetype count, qint64 pixels, int workers);

  // The fonts and colour of the thumbnails' texts, made once for all of them.
  struct TextStyle {
    QFont duration;
    QFont number; // bold
    QColor color;
    double lineHeight; // of the taller font
    TextStyle();
  };
  const TextStyle &getTextStyle() const { return m_textStyle; }
  // The opaque picture of a caption strip of the size with the number and, unless empty, the
  // duration, on the item's background where the texts reach below the strip; one is drawn for
  // all the items that show the same.
  QImage captionStrip(const QString &number, const QString &duration, const QSizeF &size,
                      qreal pixelRatio, const QColor &background);
  // The opaque picture of a thumbnail's outline (PanelItem::outline) filled with `fill` on the
  // scene's background, from the item's corner to the far end of its outline; one for all the
  // items alike.
  QImage itemFrame(const QSizeF &size, int position, const QColor &fill, qreal pixelRatio);

  // Items and texts move only for a change of more than 1e-12 in x or y.
  static bool movesBy(const QPointF &from, const QPointF &to) {
    return std::abs(from.x() - to.x()) > 1e-12 || std::abs(from.y() - to.y()) > 1e-12;
  }

  explicit ThumbnailsScene(QObject *parent);
  ~ThumbnailsScene() override;

  void setPlacement(Placement placement);
  Placement getPlacement() const { return m_placement; }
  void setPanelsPerRow(int count) { m_panelsPerRow = count; }
  int getPanelsPerRow() const { return m_panelsPerRow; }
  int getMargin() const { return m_margin; }
  int getItemCount() const { return int(m_items.size()); }
  PanelItem *getItem(int index) const;
  // The view of the current layout: the strip in Single Panel, the grid in Thumbnails.
  QGraphicsView *getCurrentView() const;

  void ensurePanelVisible(PanelItem *item);
  void ensurePanelVisible(const QPointF &scenePos);
  // The thumbnail at a point of the scene, null for none.
  PanelItem *thumbnailAt(const QPointF &scenePos) const;
  // Stops the thumbnail reading and waits for it; no worker reads a panel afterwards.
  void cancelImageWatcher();
  // Whether pictures are being read, or will be once the view rests.
  bool isReading() const { return m_readingDue || m_readAheadTimer.isActive(); }
  void resetScrollBars();
  // The yellow marker where a drag of panels would land.
  void setDragTarget(const QRectF &rect, const QPointF &pos);
  void clearDragTarget();
  QGraphicsRectItem *getDragTarget() const { return m_dropMarker; }
  // Whether the scene lays out now: the shown layout shows thumbnails.
  bool isShown() const;
  // Whether a view of the scene is visible. Each lays the scene out when it is shown.
  bool isInSight() const;
  // GUI thread: the item took a picture or a caption strip, which it gives up far from sight.
  void holding(PanelItem *item) {
    if (!std::exchange(item->m_holding, true)) m_holders.push_back(item);
  }
  // A panel's drawing changed: the pictures in sight that no longer show their drawings are read
  // again once the step is over.
  void pictureOutdated();

public slots:
  void updatePanels();
  void resetPanels();
  void preloadBGImages();
  void onBGImagePreloaded(int index);
  // Reads the pictures of the pages after and before the one in sight once the view rests.
  void readAhead();
  void ensureCurrentPanelVisible();
  void updateView();

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
  void wheelEvent(QGraphicsSceneWheelEvent *e) override;
  // The thumbnail under the pointer makes its tool tip before it is shown.
  void helpEvent(QGraphicsSceneHelpEvent *e) override;

private:
  using Moving = QHash<const Larkmere::Panel *, PanelItem::Shown>;
  // The pictures of the panels that leave their items, taken from them.
  Moving takeMovingPictures(Larkmere::StoryBoard *sb);
  // Binds an item to each panel, with its picture when it moved, sized and placed for the
  // placement; false when the grid has no room for a cell and the items stay where they were.
  bool layOutItems(Larkmere::StoryBoard *sb, Moving &moving);
  // The place of item i; false when the grid has no room for it.
  bool itemPlace(int i, const GridCells &cells, QRectF &place) const;
  void fitSceneRect();
  // Where the view is scrolled to along the placement.
  int scrollValue(const QGraphicsView *view) const;
  void deleteItemsFrom(int count);
  // The pictures not current of the pages after and before the one in sight (and the page after
  // next, in the way the view scrolls), but those in sight.
  QList<PanelItem *> picturesAhead(QGraphicsView *view, const QList<PanelItem *> &inSight) const;
  // Reads the pictures needed, then those ahead, in place of a reading under way that does not
  // take in the ones needed.
  void startReading(const QList<PanelItem *> &needed, const QList<PanelItem *> &ahead);
  void onReadingFinished();
  // Lets go of the pictures of the thumbnails more than kKeptPages pages from sight, keeping
  // their memory in the pool (up to its bound) for the pictures to come.
  void letGoFarPictures(QGraphicsView *view);

  Placement m_placement = Grid;
  std::vector<PanelItem *> m_items; // owned
  // The items that may hold a picture or a caption strip: the scene looks through these alone
  // for what is far from sight at every scroll step.
  std::vector<PanelItem *> m_holders;
  int m_margin = 5;
  int m_panelsPerRow = 6;
  double m_itemWidth = 130;
  double m_itemHeight = 110;
  TextStyle m_textStyle;
  // What a caption strip shows, at its size.
  struct StripKey {
    QString number;
    QString duration;
    double width, height, pixelRatio;
    QRgb background;
    bool operator==(const StripKey &other) const {
      return number == other.number && duration == other.duration && width == other.width &&
             height == other.height && pixelRatio == other.pixelRatio &&
             background == other.background;
    }
    friend size_t qHash(const StripKey &key, size_t seed = 0) {
      return qHashMulti(seed, key.number, key.duration, key.width, key.height, key.pixelRatio,
                        key.background);
    }
  };
  QHash<StripKey, QImage> m_captionStrips;
  QHash<QString, QImage> m_itemFrames;
  bool m_layingOut = false;
  bool m_scrollBarsReset = false;
  QGraphicsRectItem *m_dropMarker = nullptr;
  QThreadPool m_workers;
  QFutureWatcher<QList<PanelItem::Picture>> m_imageWatcher;
  // A reading was started whose end the watcher has not yet told.
  bool m_readingDue = false;
  quint64 m_reading = 0; // counts the readings started
  bool m_outdatedPosted = false;
  QList<PanelItem *> m_itemsToLoad;
  QTimer m_readAheadTimer; // started when the pictures in sight are all shown
  // The last reading was for scroll steps (pictures missing in sight, or read ahead of such
  // steps), not for a view at rest: a step onto its pictures reads on without a rest.
  bool m_aheadOfSteps = false;
  int m_readFrom = 0; // where the view was scrolled to when the last reading started
  // Pictures let go, each the only holder of its memory; GUI thread only. A job takes one away
  // for its worker, so no picture here is shown or drawn into.
  std::vector<QImage> m_picturePool;
};

// A view of the thumbnails scene; the arrow keys step the current panel.
class ThumbnailsView : public QGraphicsView {
  Q_OBJECT
public:
  ThumbnailsView(QGraphicsScene *scene, QWidget *parent);
  explicit ThumbnailsView(QWidget *parent);

  void ensureCurrentPanelVisible();
  // The panel the arrow key steps to from c among n panels, -1 when it stays; up and down only
  // in the grid.
  static int keyTarget(int key, int current, int count, int panelsPerRow, bool grid);

protected:
  void keyPressEvent(QKeyEvent *e) override;
};
