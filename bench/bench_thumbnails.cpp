// The thumbnails grid over a 1000-panel storyboard in a 1280x800 window: the time to the first
// full view (layout, reading the visible thumbnails and painting), one scroll step by a page
// right after the pictures in sight were shown (reading the thumbnails that come into sight and
// painting), the same step after the view was idle for a pause (the grid reads the pages around
// the one in sight meanwhile), one step back over thumbnails read already (painting the pictures
// kept near sight, reading again those let go far from it), and the memory the view adds,
// beside a plain QGraphicsView
// showing 1000 ready pixmap items of the thumbnails' size at the thumbnails' places, measured in
// the same run. Goal: within 2x of the plain view. Wall time on a busy machine also
// counts the waits for worker threads to be scheduled, so the processor time of the whole
// process (all threads) is printed beside it. The scroll steps of the two views are timed in
// alternate rounds, so that a shared machine's load, which changes over seconds, weighs on both
// alike. `--steps` prints every step's wall time in order.

#include "benchutil.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <ctime>

namespace {

constexpr int kPanels = 1000;
constexpr int kSteps = 15; // scroll steps of a round
// Steps alternate between cheap and dear as the pictures read ahead come in: ten rounds give
// the medians 150 steps, which hold from run to run.
constexpr int kRounds = 10;
constexpr double kMiB = 1024.0 * 1024.0;

double rssBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() * 1024.0;
  return 0;
}

bool printSteps = false;
// The set-up did not hold: a wait ran out or the view is not the one measured.
bool failed = false;

// Wall and processor time of one run, in ms.
struct Times {
  double wall = 0;
  double cpu = 0;
  double meanWall = 0; // steps that alternate between cheap and dear put the median on either
};

// The wall and processor times of steps, in the order taken.
struct Steps {
  std::vector<double> wall, cpu;

  // Times `f` `runs` times, `before` running untimed ahead of each.
  template <class F, class B> void take(F f, int runs, B before) {
    for (int i = 0; i < runs; ++i) {
      before();
      const std::clock_t c = std::clock();
      QElapsedTimer timer;
      timer.start();
      f();
      wall.push_back(timer.nsecsElapsed() / 1e6);
      cpu.push_back((std::clock() - c) * 1000.0 / CLOCKS_PER_SEC);
    }
  }
  template <class F> void take(F f, int runs) {
    take(f, runs, [] {});
  }

  // Medians of wall and processor time and the mean wall time of the steps [from, to).
  Times times(size_t from = 0, size_t to = SIZE_MAX) const {
    to = std::min(to, wall.size());
    from = std::min(from, to);
    std::vector<double> w(wall.begin() + long(from), wall.begin() + long(to));
    std::vector<double> c(cpu.begin() + long(from), cpu.begin() + long(to));
    if (w.empty()) return {};
    const double mean = std::accumulate(w.begin(), w.end(), 0.0) / double(w.size());
    std::sort(w.begin(), w.end());
    std::sort(c.begin(), c.end());
    return {w[w.size() / 2], c[c.size() / 2], mean};
  }

  void print() const {
    if (!printSteps) return;
    std::printf("   ");
    for (double ms : wall)
      std::printf(" %.2f", ms);
    std::printf("\n");
  }
};

template <class F> Times measure(F f, int runs) {
  Steps steps;
  steps.take(f, runs);
  steps.print();
  return steps.times();
}

// Counts the pictures read since it last looked: thumbnails showing a picture they did not show
// then. Far thumbnails let go of theirs, so the pictures shown at the end do not tell.
struct ReadCounter {
  const ThumbnailsScene *scene;
  std::vector<qint64> shown;
  int read = 0;
  void look() {
    shown.resize(size_t(scene->getItemCount()), 0);
    for (int i = 0; i < scene->getItemCount(); ++i) {
      const QImage &picture = scene->getItem(i)->getDisplayImage();
      const qint64 key = picture.isNull() ? 0 : picture.cacheKey();
      read += key != 0 && key != shown[size_t(i)];
      shown[size_t(i)] = key;
    }
  }
};

// A page down, from the end back to the top; a page up, from the top to the end.
void pageDown(QScrollBar *bar) {
  bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0
                                                                : bar->value() + bar->pageStep());
}
void pageUp(QScrollBar *bar) {
  bar->setValue(bar->value() - bar->pageStep() < bar->minimum() ? bar->maximum()
                                                                : bar->value() - bar->pageStep());
}

// Whether every thumbnail in sight shows its picture. Asked after every event of a wait, so by
// bounding rectangles: testing the items' shapes would count more than what is waited for.
bool picturesShown(QGraphicsView *view) {
  for (QGraphicsItem *item : view->items(view->viewport()->rect(), Qt::IntersectsItemBoundingRect))
    if (item->type() == PanelItem::Type && !static_cast<PanelItem *>(item)->isPictureCurrent())
      return false;
  return true;
}

// Lets the thumbnail reading finish and every picture in sight render, then paints: the view
// is not full before. The event loop waits for the readers' results, as the program's does;
// waiting for the thread pool instead would end its threads and make each reading start new.
void settle(QGraphicsView *view) {
  QTimer wake; // the longest a wait for the next event may last
  wake.start(1);
  QElapsedTimer clock;
  clock.start();
  QCoreApplication::processEvents();
  while (!picturesShown(view)) {
    if (clock.elapsed() > 10000) {
      std::printf("pictures missing in sight\n");
      failed = true;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  view->viewport()->repaint();
}

// What a user's pause between two scroll steps gives the program: 300 ms of events.
void pause() {
  QTimer wake;
  wake.start(1);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What new memory costs on this machine, in ms per MiB: written the first time (every page
// faulted in) and written again. Every new thumbnail picture is new memory; the plain view's
// pixmaps are made before its scroll steps are timed.

std::pair<double, double> memoryCost() {
  constexpr size_t kBytes = 16 << 20;
  std::unique_ptr<char[]> block(new char[kBytes]);
  QElapsedTimer clock;
  clock.start();
  std::memset(block.get(), 1, kBytes);
  keepAlive(block.get());
  const double first = clock.nsecsElapsed() / 1e6 / 16;
  clock.restart();
  std::memset(block.get(), 2, kBytes);
  keepAlive(block.get());
  const double again = clock.nsecsElapsed() / 1e6 / 16;
  return {first, again};
}

// 100 scenes of 10 panels, each with a sketched background, on a 320x180 canvas.
void buildStoryBoard() {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setCanvasSize(QSize(320, 180));
  for (int s = 0; s < kPanels / 10; ++s) {
    auto *scene = new Larkmere::Scene(true);
    for (int p = 0; p < 10; ++p)
      (new Larkmere::Panel(scene, true))->setTime(24);
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  for (int i = 1; i < argc; ++i)
    printSteps = printSteps || std::strcmp(argv[i], "--steps") == 0;
  MainWindow window;
  window.resize(1280, 800);
  window.show();
  window.setThumbnailsLayout();
  buildStoryBoard();
  auto *frame = static_cast<ThumbViewFrame *>(window.getViewFrame(MainWindow::ThumbnailsLayout));
  QGraphicsView *view = frame->getView();
  ThumbnailsScene *scene = window.getThumbnailsScene();
  QCoreApplication::processEvents();

  // Ours: the first full view from an empty scene.
  const double rssBefore = rssBytes();
  const Times first = measure(
      [&] {
        scene->resetPanels();
        scene->updatePanels();
        settle(view);
      },
      3);
  const double ourBytes = rssBytes() - rssBefore;
  if (scene->getItemCount() != kPanels) {
    std::printf("only %d items\n", scene->getItemCount());
    return 1;
  }
  // The first thumbnail's sizes, taken while it is in sight: far ones let go of their pictures.
  const PanelItem *firstItem = scene->getItem(0);
  if (firstItem->getDisplayImage().isNull()) {
    std::printf("the first thumbnail has no picture\n");
    return 1;
  }
  const QSize picture(int(firstItem->width()), int(firstItem->height()));
  const qsizetype pictureBytes = firstItem->getDisplayImage().sizeInBytes();

  // The baseline: ready pixmaps of the thumbnails' size at their places, in a plain view of the
  // same size: the same area of the screen painted, each thumbnail as one finished picture.
  std::vector<QPointF> places;
  for (int i = 0; i < kPanels; ++i)
    places.push_back(scene->getItem(i)->pos());
  QGraphicsView plain;
  plain.resize(view->size());
  plain.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  plain.show();
  const double plainBefore = rssBytes();
  QGraphicsScene plainScene;
  const Times plainFirst = measure(
      [&] {
        plainScene.clear();
        plain.setScene(nullptr);
        for (int i = 0; i < kPanels; ++i) {
          QPixmap pixmap(picture);
          pixmap.fill(QColor(190, 190, 190));
          plainScene.addPixmap(pixmap)->setPos(places[i]);
        }
        plain.setScene(&plainScene);
        settle(&plain);
      },
      3);
  const double plainBytes = rssBytes() - plainBefore;

  // The scroll steps, a round of each view's in turn; a pause between rounds lets the reading
  // one view started end before the other's round.
  QScrollBar *bar = view->verticalScrollBar();
  QScrollBar *plainBar = plain.verticalScrollBar();
  ReadCounter counter{scene, {}, 0};
  counter.look();
  counter.read = 0;
  Steps scroll, scrollPaused, scrollBack, plainScroll, plainScrollPaused, plainScrollBack;
  std::vector<double> roundRatios;
  for (int round = 0; round < kRounds; ++round) {
    const size_t from = scroll.wall.size();
    scroll.take(
        [&] {
          pageDown(bar);
          settle(view);
        },
        kSteps, [&] { counter.look(); });
    counter.look();
    pause();
    plainScroll.take(
        [&] {
          pageDown(plainBar);
          settle(&plain);
        },
        kSteps);
    roundRatios.push_back(scroll.times(from).wall / plainScroll.times(from).wall);
    pause();
    scrollPaused.take(
        [&] {
          pageDown(bar);
          settle(view);
        },
        kSteps, pause);
    plainScrollPaused.take(
        [&] {
          pageDown(plainBar);
          settle(&plain);
        },
        kSteps, pause);
    scrollBack.take(
        [&] {
          pageUp(bar);
          settle(view);
        },
        kSteps);
    pause();
    plainScrollBack.take(
        [&] {
          pageUp(plainBar);
          settle(&plain);
        },
        kSteps);
    pause();
  }
  const double readPerStep = double(counter.read) / double(scroll.wall.size());
  for (const Steps *steps :
       {&scroll, &plainScroll, &scrollPaused, &plainScrollPaused, &scrollBack, &plainScrollBack})
    steps->print();

  std::printf("Thumbnails grid, %d panels, 1280x800 window (median wall, median processor time, "
              "mean wall)\n",
              kPanels);
  const auto row = [](const char *what, const Times &t, const Times *base) {
    std::printf("  %-38s %8.2f ms %8.2f ms cpu %8.2f ms mean", what, t.wall, t.cpu, t.meanWall);
    if (base)
      std::printf("  ratio %.2f, cpu %.2f, mean %.2f", t.wall / base->wall, t.cpu / base->cpu,
                  t.meanWall / base->meanWall);
    std::printf("\n");
  };
  row("first full view: plain QGraphicsView", plainFirst, nullptr);
  row("first full view: thumbnails", first, &plainFirst);
  const Times plainScrollTimes = plainScroll.times(), plainPausedTimes = plainScrollPaused.times(),
              plainBackTimes = plainScrollBack.times();
  row("scroll by a page: plain QGraphicsView", plainScrollTimes, nullptr);
  row("scroll by a page: thumbnails", scroll.times(), &plainScrollTimes);
  std::printf("    (%.1f thumbnails read each page, in sight and ahead; ratio by round:",
              readPerStep);
  for (double ratio : roundRatios)
    std::printf(" %.2f", ratio);
  // The first pages scrolled after the first view take new memory for their pictures.
  std::printf(";\n     the first round's mean %.2f ms beside %.2f ms)\n",
              scroll.times(0, kSteps).meanWall, plainScroll.times(0, kSteps).meanWall);
  row("scroll after a pause: plain QGraphicsView", plainPausedTimes, nullptr);
  row("scroll after a pause: thumbnails", scrollPaused.times(), &plainPausedTimes);
  row("scroll back a page: plain QGraphicsView", plainBackTimes, nullptr);
  row("scroll back a page: thumbnails, read", scrollBack.times(), &plainBackTimes);
  std::printf("  memory added: plain QGraphicsView      %8.1f MiB\n", plainBytes / kMiB);
  std::printf("  memory added: thumbnails              %8.1f MiB\n", ourBytes / kMiB);
  const auto [firstTouch, again] = memoryCost();
  std::printf("  new memory: %.2f ms per MiB written the first time, %.2f ms written again;\n"
              "    a thumbnail picture is %.0f KiB\n",
              firstTouch, again, pictureBytes / 1024.0);
  TApp::instance()->getPanelHandle()->setPanel(nullptr);
  return failed ? 1 : 0;
}
