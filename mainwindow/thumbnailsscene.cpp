#include "mainwindow/thumbnailsscene.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelselection.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelitem.h"
#include "model/palette.h"
#include "model/panel.h"
#include "model/storyboard.h"

#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStaticText>
#include <QtConcurrent>

#include <cmath>

namespace {

MainWindow *mainWindow() { return MainWindow::current(); }

// Pages of thumbnails kept pictured each way from sight: a step back over them only paints.
constexpr int kKeptPages = 4;
// What the pool of pictures let go keeps at most: about two pages, what a step reads.
constexpr size_t kPoolPictures = 64;
constexpr qsizetype kPoolBytes = 16 << 20;

// The view of the scene inside the frame of the layout, null for none.
QGraphicsView *viewIn(const QGraphicsScene *scene, MainWindow::ViewLayout layout) {
  MainWindow *w = mainWindow();
  QWidget *frame = w ? w->getViewFrame(layout) : nullptr;
  if (!frame) return nullptr;
  for (QGraphicsView *view : scene->views())
    if (frame->isAncestorOf(view)) return view;
  return nullptr;
}

// The thumbnails in an area of the view (viewport coordinates), in panel order.
QList<PanelItem *> thumbnailsIn(QGraphicsView *view, const QRect &area) {
  QList<PanelItem *> items;
  // The outlines' bounding rectangles are near enough, and far cheaper to test than their shapes.
  const QList<QGraphicsItem *> found = view->items(area, Qt::IntersectsItemBoundingRect);
  for (auto it = found.crbegin(); it != found.crend(); ++it)
    if ((*it)->type() == PanelItem::Type) items.append(static_cast<PanelItem *>(*it));
  return items;
}

// Appends the jobs to the tasks of a reading, in order.
void appendTasks(QList<QList<PanelItem::PictureJob>> &tasks,
                 const QList<PanelItem::PictureJob> &jobs, qint64 canvasPixels, int workers) {
  qint64 pixels = 0;
  for (const PanelItem::PictureJob &job : jobs)
    pixels +=
        canvasPixels * qint64(job.sketch ? std::max<size_t>(1, job.sketch->layers.size()) : 1);
  qsizetype from = 0;
  for (qsizetype size : ThumbnailsScene::taskSizes(jobs.size(), pixels, workers)) {
    tasks.append(jobs.mid(from, size));
    from += size;
  }
}

// Lays out without the scene's index from the first change of an item's geometry on, and
// builds the index once at the end. Inside the BSP index each change is filed on its own, at a
// cost that grows with the items filed with it: items new to the scene, or piled in one place
// by a grid without room, make a layout of thousands cost their square.
class IndexPause {
public:
  explicit IndexPause(QGraphicsScene *scene) : m_scene(scene) {}
  IndexPause(const IndexPause &) = delete;
  IndexPause &operator=(const IndexPause &) = delete;
  ~IndexPause() {
    if (m_paused) m_scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  }
  void pause() {
    if (m_paused || m_scene->itemIndexMethod() != QGraphicsScene::BspTreeIndex) return;
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_paused = true;
  }

private:
  QGraphicsScene *m_scene;
  bool m_paused = false;
};

QList<PanelItem::Picture> drawPictures(const QList<PanelItem::PictureJob> &jobs) {
  QList<PanelItem::Picture> pictures;
  pictures.reserve(jobs.size());
  for (const PanelItem::PictureJob &job : jobs)
    pictures.append(PanelItem::drawPicture(job));
  return pictures;
}

// The picture kept under the key, drawn by `draw` into an opaque picture of `pixels` the first
// time. Items keep their own copies. A new picture is drawn over the memory of one kept that no
// item holds any longer, when one of its size is there: new memory costs more to touch the
// first time than the drawing. A cache grown to its limit starts again.
template <class Key, class Draw>
QImage sharedPicture(QHash<Key, QImage> &cache, const Key &key, int limit, const QSize &pixels,
                     qreal pixelRatio, Draw draw) {
  const auto found = cache.constFind(key);
  if (found != cache.cend()) return *found;
  QImage picture;
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->isDetached() && it->size() == pixels) {
      picture = std::move(*it);
      cache.erase(it);
      break;
    }
  if (picture.isNull()) picture = QImage(pixels, QImage::Format_RGB32);
  if (picture.isNull()) return picture;
  picture.setDevicePixelRatio(pixelRatio);
  draw(picture);
  if (cache.size() >= limit) cache.clear();
  cache.insert(key, picture);
  return picture;
}

} // namespace

ThumbnailsScene::GridCells ThumbnailsScene::gridCells(int viewportWidth, int panelsPerRow,
                                                      int margin, double widthMinusHeight) {
  GridCells cells;
  if (panelsPerRow <= 0) return cells;
  const int cellWidth = (viewportWidth - margin * panelsPerRow) / panelsPerRow;
  // A hidden or very narrow view has no room for a cell: nothing to lay out, and no division
  // by a zero cell width below.
  if (cellWidth - margin < 1 || cellWidth - widthMinusHeight - margin < 1) return cells;
  cells.width = cellWidth;
  cells.height = cellWidth - widthMinusHeight;
  cells.left = int(0.5 * ((viewportWidth - margin) % cellWidth));
  return cells;
}

QList<qsizetype> ThumbnailsScene::taskSizes(qsizetype count, qint64 pixels, int workers) {
  if (count <= 0) return {};
  const qint64 byPixels = (std::max<qint64>(pixels, 0) + kTaskPixels - 1) / kTaskPixels;
  const qsizetype tasks = std::clamp<qsizetype>(std::max<qint64>(byPixels, workers), 1, count);
  QList<qsizetype> sizes;
  for (qsizetype i = 0; i < tasks; ++i)
    sizes.append(count * (i + 1) / tasks - count * i / tasks);
  return sizes;
}

ThumbnailsScene::TextStyle::TextStyle()
    : number(duration), color(QGuiApplication::palette().color(QPalette::Text)) {
  number.setBold(true);
  lineHeight = std::max(QFontMetricsF(number).height(), QFontMetricsF(duration).height());
}

QImage ThumbnailsScene::captionStrip(const QString &number, const QString &duration,
                                     const QSizeF &size, qreal pixelRatio,
                                     const QColor &background) {
  const StripKey key{number, duration, size.width(), size.height(), pixelRatio, background.rgba()};
  // The texts sit at the strip's top, 4 pixels in from its ends; taller ones reach below it.
  constexpr double inset = 4;
  const QSizeF picture(size.width(), std::max(size.height(), m_textStyle.lineHeight));
  return sharedPicture(
      m_captionStrips, key, 512, (picture * pixelRatio).toSize(), pixelRatio, [&](QImage &image) {
        image.fill(background);
        QPainter p(&image);
        p.fillRect(QRectF(QPointF(), size), grey230);
        p.setPen(m_textStyle.color);
        QStaticText text(number);
        text.setTextFormat(Qt::PlainText);
        p.setFont(m_textStyle.number);
        p.drawStaticText(QPointF(inset, 0), text);
        if (!duration.isEmpty()) {
          text.setText(duration);
          p.setFont(m_textStyle.duration);
          text.prepare(QTransform(), m_textStyle.duration);
          p.drawStaticText(QPointF(size.width() - inset - text.size().width(), 0), text);
        }
      });
}

QImage ThumbnailsScene::itemFrame(const QSizeF &size, int position, const QColor &fill,
                                  qreal pixelRatio) {
  const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(position)
                          .arg(fill.rgba())
                          .arg(pixelRatio);
  const QVector<QPointF> outline = PanelItem::outline(size.width(), size.height(), position);
  const QRectF area = QPolygonF(outline).boundingRect();
  return sharedPicture(m_itemFrames, key, 64,
                       (QSizeF(area.right(), area.bottom()) * pixelRatio).toSize(), pixelRatio,
                       [&](QImage &image) {
                         image.fill(backgroundBrush().color());
                         QPainter p(&image);
                         p.setPen(Qt::NoPen);
                         p.setBrush(fill);
                         p.drawPolygon(outline.constData(), int(outline.size()), Qt::OddEvenFill);
                       });
}

ThumbnailsScene::ThumbnailsScene(QObject *parent) : QGraphicsScene(parent) {
  setBackgroundBrush(grey90);
  TApp *app = TApp::instance();
  connect(app->getSelectionHandle(), &SelectionHandle::selectionSwitched, this,
          &ThumbnailsScene::updateView);
  // No item may keep a panel of a storyboard being deleted, also when no other takes its place.
  connect(app->getStoryBoardHandle(), &StoryBoardHandle::storyBoardHasToDelete, this,
          &ThumbnailsScene::resetPanels);
  connect(app->getStoryBoardHandle(), &StoryBoardHandle::timeCodeChanged, this,
          &ThumbnailsScene::updatePanels);
  connect(app->getStoryBoardHandle(), &StoryBoardHandle::sceneNumberingChanged, this,
          &ThumbnailsScene::updatePanels);
  connect(&m_imageWatcher, &QFutureWatcher<QList<PanelItem::Picture>>::resultReadyAt, this,
          &ThumbnailsScene::onBGImagePreloaded);
  connect(&m_imageWatcher, &QFutureWatcher<QList<PanelItem::Picture>>::finished, this,
          &ThumbnailsScene::onReadingFinished);
  // The GUI thread paints the pictures shown while the next are drawn: one core is left to it.
  m_workers.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  m_readAheadTimer.setSingleShot(true);
  m_readAheadTimer.setInterval(50);
  connect(&m_readAheadTimer, &QTimer::timeout, this, [this] {
    m_aheadOfSteps = false;
    readAhead();
  });
}

ThumbnailsScene::~ThumbnailsScene() {
  // The views let go of the scene after this body: their scroll bars move then, and must not
  // reach a scene half destroyed.
  for (QGraphicsView *view : views())
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
      disconnect(bar, nullptr, this, nullptr);
  cancelImageWatcher();
  clearDragTarget();
  deleteItemsFrom(0);
}

PanelItem *ThumbnailsScene::getItem(int index) const {
  return index >= 0 && index < int(m_items.size()) ? m_items[index] : nullptr;
}

QGraphicsView *ThumbnailsScene::getCurrentView() const {
  MainWindow *w = mainWindow();
  if (!w) return nullptr;
  switch (w->getViewLayout()) {
  case MainWindow::OneViewLayout: return viewIn(this, MainWindow::OneViewLayout);
  case MainWindow::ThumbnailsLayout: return viewIn(this, MainWindow::ThumbnailsLayout);
  default: return nullptr;
  }
}

bool ThumbnailsScene::isInSight() const {
  const QList<QGraphicsView *> shown = views();
  return std::any_of(shown.begin(), shown.end(), [](QGraphicsView *v) { return v->isVisible(); });
}

bool ThumbnailsScene::isShown() const {
  MainWindow *w = mainWindow();
  return w && w->getViewLayout() != MainWindow::VerticalLayout &&
         w->getViewLayout() != MainWindow::HorizontalLayout;
}

void ThumbnailsScene::setPlacement(Placement placement) {
  m_placement = placement;
  QGraphicsView *view = getCurrentView();
  if (!view) return;
  if (placement == Grid) {
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
      connect(bar, &QScrollBar::valueChanged, this, &ThumbnailsScene::preloadBGImages,
              Qt::UniqueConnection);
  } else if (QGraphicsView *grid = viewIn(this, MainWindow::ThumbnailsLayout)) {
    for (QScrollBar *bar : {grid->horizontalScrollBar(), grid->verticalScrollBar()})
      disconnect(bar, nullptr, this, nullptr);
  }
  view->horizontalScrollBar()->setValue(0);
  view->verticalScrollBar()->setValue(0);
  updatePanels();
}

int ThumbnailsScene::scrollValue(const QGraphicsView *view) const {
  if (!view) return 0;
  return (m_placement == Horizontal ? view->horizontalScrollBar() : view->verticalScrollBar())
      ->value();
}

void ThumbnailsScene::updatePanels() {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!isShown() || !sb) return;
  const int count = sb->getPanelCount();
  Moving moving = takeMovingPictures(sb);
  if (int(m_items.size()) > count) {
    // A worker may still read a surplus item's panel.
    cancelImageWatcher();
    deleteItemsFrom(count);
  }
  const bool placed = layOutItems(sb, moving);
  fitSceneRect();
  // Items a grid without room left where they were are not in sight: their pictures wait for
  // a layout that places them (the grid's first, as its view gets its width).
  if (placed) preloadBGImages();
  ensureCurrentPanelVisible();
}

bool ThumbnailsScene::itemPlace(int i, const GridCells &cells, QRectF &place) const {
  switch (m_placement) {
  case Horizontal:
    place = QRectF(i * (m_margin + m_itemWidth) + m_margin, m_margin, m_itemWidth, m_itemHeight);
    return true;
  case Vertical:
    place = QRectF(m_margin, i * (m_margin + m_itemHeight) + m_margin, m_itemWidth, m_itemHeight);
    return true;
  case Grid:
    // A grid without room for a cell moves nothing.
    if (cells.isEmpty()) return false;
    place = QRectF(cells.left + i % m_panelsPerRow * cells.width,
                   m_margin + i / m_panelsPerRow * cells.height, cells.width - m_margin,
                   cells.height - m_margin);
    return true;
  }
  return false;
}

ThumbnailsScene::Moving ThumbnailsScene::takeMovingPictures(Larkmere::StoryBoard *sb) {
  Moving moving;
  const int count = sb->getPanelCount();
  for (int i = 0; i < int(m_items.size()); ++i) {
    PanelItem *item = m_items[i];
    const Larkmere::Panel *panel = item->getPanel();
    if (panel && !item->getDisplayImage().isNull() && (i >= count || sb->getPanel(i) != panel))
      moving.insert(panel, item->takeShown());
  }
  return moving;
}

bool ThumbnailsScene::layOutItems(Larkmere::StoryBoard *sb, Moving &moving) {
  const int count = sb->getPanelCount();
  IndexPause index(this);
  // New items are sized and placed after they join the scene.
  if (int(m_items.size()) < count) index.pause();
  QGraphicsView *grid = viewIn(this, MainWindow::ThumbnailsLayout);
  const int viewportWidth = grid ? grid->viewport()->width() : 0;
  GridCells cells;
  bool placed = true;
  for (int i = 0; i < count; ++i) {
    if (i >= int(m_items.size())) m_items.push_back(new PanelItem(m_itemWidth, m_itemHeight, this));
    PanelItem *item = m_items[i];
    Larkmere::Panel *panel = sb->getPanel(i);
    item->setPanel(panel, item->getPanel() != panel ? moving.take(panel) : PanelItem::Shown());
    if (i == 0)
      cells = gridCells(viewportWidth, m_panelsPerRow, m_margin,
                        m_items[0]->width() - m_items[0]->height());
    QRectF place;
    if (!itemPlace(i, cells, place)) {
      placed = false;
      continue;
    }
    const bool moves = movesBy(place.topLeft(), item->pos());
    if (moves || place.size() != QSizeF(item->width(), item->height())) index.pause();
    item->setSize(place.width(), place.height());
    if (moves) item->setPos(place.topLeft());
  }
  return placed;
}

void ThumbnailsScene::fitSceneRect() {
  // The scroll bars follow the new scene rect, each asking for the pictures in sight: one
  // reading once the view is settled is enough.
  const QScopedValueRollback<bool> layingOut(m_layingOut, true);
  const QRectF rect = itemsBoundingRect();
  // Scroll bars emptied by a reset take their range from the scene rect again, also when it
  // comes back unchanged (a storyboard of the same size) and the scene would not signal it.
  if (m_scrollBarsReset && rect == sceneRect())
    emit sceneRectChanged(rect);
  else
    setSceneRect(rect);
  m_scrollBarsReset = false;
}

void ThumbnailsScene::deleteItemsFrom(int count) {
  while (int(m_items.size()) > count) {
    PanelItem *item = m_items.back();
    m_items.pop_back();
    m_itemsToLoad.removeAll(item);
    if (item->m_holding) m_holders.erase(std::find(m_holders.begin(), m_holders.end(), item));
    removeItem(item);
    delete item;
  }
}

void ThumbnailsScene::resetPanels() {
  cancelImageWatcher();
  m_itemsToLoad.clear();
  m_aheadOfSteps = false;
  m_picturePool.clear();
  clearSelection();
  clearDragTarget();
  deleteItemsFrom(0);
  resetScrollBars();
  update();
}

void ThumbnailsScene::cancelImageWatcher() {
  m_readingDue = false;
  if (!m_imageWatcher.isRunning()) return;
  m_imageWatcher.cancel();
  m_imageWatcher.waitForFinished();
}

void ThumbnailsScene::resetScrollBars() {
  m_scrollBarsReset = true;
  for (QGraphicsView *view : views())
    for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
      bar->setValue(0);
      bar->setRange(0, 0);
    }
}

void ThumbnailsScene::preloadBGImages() {
  QGraphicsView *view = getCurrentView();
  if (!view || m_layingOut) return;
  letGoFarPictures(view);
  QList<PanelItem *> toLoad;
  const QRect area = m_placement == Horizontal ? view->viewport()->geometry() : view->geometry();
  const QList<PanelItem *> inSight = thumbnailsIn(view, area);
  for (PanelItem *item : inSight)
    if (!item->isPictureCurrent()) toLoad.append(item);
  if (!toLoad.isEmpty()) {
    // A step onto pictures not read reads those of the next pages with them: scrolling on at
    // once then finds its pictures drawn or under way.
    m_readAheadTimer.stop();
    m_aheadOfSteps = true;
    startReading(toLoad, picturesAhead(view, toLoad));
  } else if (!m_imageWatcher.isRunning()) {
    // The view moves on as fast as the pictures come: the pictures in sight were read for a
    // scroll step (missing when it came, or read ahead of it). The next are drawn while these
    // are painted, on the cores left to the workers.
    const bool keepingUp =
        m_aheadOfSteps && std::any_of(inSight.begin(), inSight.end(), [this](PanelItem *item) {
          return m_itemsToLoad.contains(item);
        });
    if (keepingUp) {
      readAhead();
    } else {
      // Around pictures all shown, the reading waits for the view to rest: the workers would
      // only slow the paint of a scroll step under way.
      m_readAheadTimer.start();
    }
  }
}

void ThumbnailsScene::letGoFarPictures(QGraphicsView *view) {
  const QRect sight = view->viewport()->rect();
  // A view not laid out yet has no sight to measure from.
  if (sight.isEmpty()) return;
  const QPoint page =
      m_placement == Horizontal ? QPoint(sight.width(), 0) : QPoint(0, sight.height());
  const QRectF kept = view->mapToScene(QRect(sight.topLeft() - kKeptPages * page,
                                             sight.bottomRight() + kKeptPages * page))
                          .boundingRect();
  qsizetype pooled = 0;
  for (const QImage &picture : m_picturePool)
    pooled += picture.sizeInBytes();
  size_t holding = 0;
  for (PanelItem *item : m_holders) {
    if (!item->sceneBoundingRect().intersects(kept)) {
      item->letGoOfCaption();
      // One a reading's results still hold stays until they are let go.
      QImage picture = item->takeDisplayImage();
      if (!picture.isNull()) {
        // Read once, it is read again when it comes back into sight.
        m_itemsToLoad.removeAll(item);
        if (m_picturePool.size() < kPoolPictures && pooled + picture.sizeInBytes() <= kPoolBytes) {
          pooled += picture.sizeInBytes();
          m_picturePool.push_back(std::move(picture));
        }
      }
      if (item->getDisplayImage().isNull()) {
        item->m_holding = false;
        continue;
      }
    }
    m_holders[holding++] = item;
  }
  m_holders.resize(holding);
}

void ThumbnailsScene::readAhead() {
  QGraphicsView *view = getCurrentView();
  if (!view || m_layingOut || m_imageWatcher.isRunning()) return;
  // Nothing to read leaves the last reading's pictures known: a step onto them tells.
  const QList<PanelItem *> ahead = picturesAhead(view, {});
  if (!ahead.isEmpty()) startReading({}, ahead);
}

QList<PanelItem *> ThumbnailsScene::picturesAhead(QGraphicsView *view,
                                                  const QList<PanelItem *> &inSight) const {
  const QRect sight = view->viewport()->rect();
  const QPoint page =
      m_placement == Horizontal ? QPoint(sight.width(), 0) : QPoint(0, sight.height());
  QList<QRect> areas{sight.translated(page), sight.translated(-page)};
  // Scroll steps coming one after another find the page after next drawn as well, in the way
  // they go: the workers draw a page while two steps are painted, not while a step waits.
  const int moved = scrollValue(view) - m_readFrom;
  if (m_aheadOfSteps && moved) areas.append(sight.translated((moved > 0 ? 2 : -2) * page));
  QList<PanelItem *> ahead;
  for (const QRect &area : areas)
    for (PanelItem *item : thumbnailsIn(view, area))
      if (!item->isPictureCurrent() && !inSight.contains(item) && !ahead.contains(item))
        ahead.append(item);
  return ahead;
}

void ThumbnailsScene::startReading(const QList<PanelItem *> &needed,
                                   const QList<PanelItem *> &ahead) {
  // A reading under way that takes in every picture needed, as each is wanted now, goes on: a
  // scroll step onto a page read ahead waits for no new start.
  if (m_imageWatcher.isRunning() && !m_imageWatcher.isCanceled() &&
      std::all_of(needed.begin(), needed.end(),
                  [this](PanelItem *item) { return item->isPictureAsked(m_reading); }))
    return;
  if (needed.isEmpty() && ahead.isEmpty()) return;
  if (m_imageWatcher.isRunning()) m_imageWatcher.cancel();
  // The pictures in sight first, then those of the pages around it.
  m_itemsToLoad = needed + ahead;
  ++m_reading;
  m_readFrom = scrollValue(getCurrentView());
  // The workers read the layers and draw the pictures from what the items take of their sketches
  // here; they touch neither the items nor the sketches.
  QList<PanelItem::PictureJob> jobs;
  jobs.reserve(m_itemsToLoad.size());
  for (PanelItem *item : std::as_const(m_itemsToLoad)) {
    PanelItem::PictureJob &job = jobs.emplace_back(item->pictureJob(m_reading));
    if (job.sketch && !m_picturePool.empty()) {
      job.buffer = std::move(m_picturePool.back());
      m_picturePool.pop_back();
    }
  }
  // The pictures in sight come back in tasks of their own, ahead of the others.
  const QSize canvas = TApp::instance()->getStoryBoardHandle()->getCanvasSize();
  const qint64 canvasPixels = std::max<qint64>(1, qint64(canvas.width()) * canvas.height());
  const int workers = m_workers.maxThreadCount();
  QList<QList<PanelItem::PictureJob>> tasks;
  appendTasks(tasks, jobs.mid(0, needed.size()), canvasPixels, workers);
  appendTasks(tasks, jobs.mid(needed.size()), canvasPixels, workers);
  // Only the tasks hold the jobs: the memory a job brings is its worker's alone to draw over.
  jobs.clear();
  m_readingDue = true;
  m_imageWatcher.setFuture(QtConcurrent::mapped(&m_workers, std::move(tasks), &drawPictures));
}

void ThumbnailsScene::onReadingFinished() {
  // The end of the reading under watch, not a late word of one replaced.
  if (m_imageWatcher.isFinished()) m_readingDue = false;
  // Once the pictures in sight are shown, those around them; a cancelled reading was replaced.
  if (!m_imageWatcher.isCanceled()) preloadBGImages();
}

void ThumbnailsScene::onBGImagePreloaded(int index) {
  QFuture<QList<PanelItem::Picture>> future = m_imageWatcher.future();
  // A cancelled mapping may have dropped its results.
  if (!future.isResultReadyAt(index)) return;
  // Read without a copy of its own: the pictures taken go out of the results as well.
  const QList<PanelItem::Picture> pictures = future.resultAt(index);
  for (const PanelItem::Picture &picture : pictures) {
    // An item deleted since the mapping started is no longer among the scene's items.
    if (!picture.item || std::find(m_items.begin(), m_items.end(), picture.item) == m_items.end())
      continue;
    // A picture of a drawing changed since, or for another size, is dropped.
    picture.item->takePicture(picture);
  }
}

void ThumbnailsScene::pictureOutdated() {
  if (!isInSight() || std::exchange(m_outdatedPosted, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_outdatedPosted = false;
        preloadBGImages();
      },
      Qt::QueuedConnection);
}

void ThumbnailsScene::ensurePanelVisible(PanelItem *item) {
  QGraphicsView *view = getCurrentView();
  if (!item || !view || !isShown()) return;
  view->ensureVisible(item, 5, 5);
  MainWindow *w = mainWindow();
  if (w->getViewLayout() == MainWindow::OneViewLayout && view->horizontalScrollBar()->isVisible())
    view->translate(0, view->horizontalScrollBar()->height() / 2.0);
  view->viewport()->update();
}

PanelItem *ThumbnailsScene::thumbnailAt(const QPointF &scenePos) const {
  QGraphicsItem *top = itemAt(scenePos, QTransform());
  while (top && top->type() != PanelItem::Type)
    top = top->parentItem();
  return static_cast<PanelItem *>(top);
}

void ThumbnailsScene::ensurePanelVisible(const QPointF &scenePos) {
  if (PanelItem *item = thumbnailAt(scenePos)) ensurePanelVisible(item);
}

void ThumbnailsScene::ensureCurrentPanelVisible() {
  if (!isShown()) return;
  Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  const int index = panel ? panel->getGlobalIndex() : -1;
  if (index >= 0 && index < int(m_items.size())) ensurePanelVisible(m_items[index]);
}

void ThumbnailsScene::updateView() {
  if (!isShown()) return;
  if (QGraphicsView *view = getCurrentView()) view->viewport()->update();
}

void ThumbnailsScene::setDragTarget(const QRectF &rect, const QPointF &pos) {
  if (!m_dropMarker) {
    m_dropMarker = new QGraphicsRectItem(rect.adjusted(2, 2, -1, -1));
    m_dropMarker->setBrush(QBrush(Qt::yellow));
    m_dropMarker->setPen(Qt::NoPen);
    m_dropMarker->setZValue(10);
    m_dropMarker->setPos(pos);
    addItem(m_dropMarker);
    ensurePanelVisible(pos);
  } else {
    m_dropMarker->setRect(rect.adjusted(1, 1, -1, -1));
  }
}

void ThumbnailsScene::clearDragTarget() {
  if (!m_dropMarker) return;
  removeItem(m_dropMarker);
  delete m_dropMarker;
  m_dropMarker = nullptr;
}

void ThumbnailsScene::mousePressEvent(QGraphicsSceneMouseEvent *e) {
  const bool modified = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  if (!modified && !itemAt(e->scenePos(), QTransform())) {
    TApp::instance()->getPanelSelection()->selectNone(false);
    updateView();
  }
  QGraphicsScene::mousePressEvent(e);
}

void ThumbnailsScene::wheelEvent(QGraphicsSceneWheelEvent *e) {
  MainWindow *w = mainWindow();
  if (!w) return;
  // The strip never scrolls by the wheel.
  if (w->getViewLayout() == MainWindow::OneViewLayout)
    e->accept();
  else if (w->getViewLayout() == MainWindow::ThumbnailsLayout)
    QGraphicsScene::wheelEvent(e);
}

void ThumbnailsScene::helpEvent(QGraphicsSceneHelpEvent *e) {
  if (PanelItem *item = thumbnailAt(e->scenePos())) item->updateToolTip();
  QGraphicsScene::helpEvent(e);
}

// ---------------------------------------------------------------------------------------------

ThumbnailsView::ThumbnailsView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent) {}

ThumbnailsView::ThumbnailsView(QWidget *parent) : QGraphicsView(parent) {}

void ThumbnailsView::ensureCurrentPanelVisible() {
  if (auto *thumbnails = qobject_cast<ThumbnailsScene *>(scene()))
    thumbnails->ensureCurrentPanelVisible();
}

int ThumbnailsView::keyTarget(int key, int current, int count, int panelsPerRow, bool grid) {
  int target = -1;
  switch (key) {
  case Qt::Key_Left: target = current - 1; break;
  case Qt::Key_Right: target = current + 1; break;
  case Qt::Key_Up: target = grid ? current - panelsPerRow : -1; break;
  case Qt::Key_Down: target = grid ? current + panelsPerRow : -1; break;
  default: return -1;
  }
  return target >= 0 && target < count && target != current ? target : -1;
}

void ThumbnailsView::keyPressEvent(QKeyEvent *e) {
  auto *thumbnails = qobject_cast<ThumbnailsScene *>(scene());
  // Every key is taken here: none reaches the frame's arrow-key stepping as well.
  e->accept();
  if (!thumbnails) return;
  const int key = e->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
    return;
  TApp *app = TApp::instance();
  Larkmere::Panel *panel = app->getPanelHandle()->getPanel();
  if (panel) {
    MainWindow *w = MainWindow::current();
    const bool grid = w && w->getViewLayout() == MainWindow::ThumbnailsLayout;
    const int target =
        keyTarget(key, panel->getGlobalIndex(), app->getStoryBoardHandle()->getPanelCount(),
                  thumbnails->getPanelsPerRow(), grid);
    if (target >= 0) app->getPanelHandle()->setPanel(app->getStoryBoardHandle()->getPanel(target));
  }
  viewport()->update();
  thumbnails->ensureCurrentPanelVisible();
}
