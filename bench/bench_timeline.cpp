// The timeline's panel thumbnails: the time to fill the thumbnails of 100 panels in sight, each
// 1920x1080 sketch drawn by its own job on the thread pool as the panel strip asks for them one
// after the other, and the longest stall of the GUI thread meanwhile (the largest gap between
// the beats of a 1 ms timer), beside drawing the same 100 snapshots in one loop on one thread,
// measured in the same run. Goals: within 2x of the loop; no stall over 16 ms.
// Then edits once every thumbnail is drawn, each announced as the timeline frames announce it,
// timed until every panel in sight shows its drawing as it is: a panel moved and another one
// made longer draw nothing again, a drawing changed draws its panel's alone, against the fill
// of all 100.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelcmd.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/panelstrip.h"
#include "timeline/timeline.h"
#include "timeline/timelinetestseam.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPanels = 100;
constexpr int kFrames = 9;

void buildStoryBoard() {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setCanvasSize(QSize(1920, 1080));
  auto *scene = new Larkmere::Scene(true);
  for (int p = 0; p < kPanels; ++p) {
    auto *panel = new Larkmere::Panel(scene, true);
    // Blocks over 80 px get thumbnails.
    panel->setTime(kFrames);
    QImage picture = panel->getSketch()->getLayer(0)->getImage();
    paintSketchStrokes(picture, quint32(p + 1));
  }
  sb->insertSceneEntry(0, scene);
  sb->renumberScenes();
  sb->update();
}

int filled(const TimeLine *t) {
  int count = 0;
  for (int i = 0; i < t->getPanelCount(); ++i)
    count += TimeLineTestSeam::hasPanelImage(*t, i);
  return count;
}

struct Fill {
  double ms = 0;
  double longestStallMs = 0;
};

// The panel strip asks for the thumbnails in sight as it paints, and it paints again as each
// one lands; the beat only watches.
Fill fillThumbnails(TimeLine *t) {
  t->reset(true);
  t->getPanelStrip()->update();
  Fill result;
  QElapsedTimer clock, beat;
  clock.start();
  beat.start();
  QEventLoop loop;
  QTimer heart;
  heart.setInterval(1);
  QObject::connect(&heart, &QTimer::timeout, [&] {
    result.longestStallMs = std::max(result.longestStallMs, beat.nsecsElapsed() / 1e6);
    beat.restart();
    if (filled(t) == kPanels) loop.quit();
    beat.restart();
  });
  heart.start();
  loop.exec();
  result.ms = clock.nsecsElapsed() / 1e6;
  return result;
}

struct Edit {
  int drawn = 0;
  double ms = 0;
};

bool allCurrent(const TimeLine *t) {
  for (int i = 0; i < t->getPanelCount(); ++i)
    if (!TimeLineTestSeam::isPanelImageCurrent(*t, i)) return false;
  return true;
}

// The change, the timeline laid out again, and the strip painted until every thumbnail shows
// its panel's drawing as it is.
Edit afterEdit(TimeLine *t, const std::function<void()> &change) {
  const int before = TimeLineTestSeam::drawCount(*t);
  QElapsedTimer clock;
  clock.start();
  change();
  t->reset(false);
  t->getPanelStrip()->update();
  QEventLoop loop;
  QTimer beat;
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    if (allCurrent(t)) loop.quit();
  });
  beat.start();
  loop.exec();
  return {TimeLineTestSeam::drawCount(*t) - before, clock.nsecsElapsed() / 1e6};
}

void printEdits(TimeLine *t) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  const Edit moved = afterEdit(t, [] { PanelCmd::movePanels({kPanels - 1}, 0); });
  const Edit longer = afterEdit(t, [&] { PanelCmd::setTime(sb->getPanel(50), kFrames + 1); });
  const Edit drawn = afterEdit(t, [&] {
    Sketch *sketch = sb->getPanel(50)->getSketch();
    sketch->getLayer(0)->getImage().fill(Qt::white);
    sketch->notifySketchModified();
  });
  for (const auto &[what, edit] :
       {std::pair{"a panel moved", moved}, std::pair{"a panel made longer", longer},
        std::pair{"a drawing changed", drawn}})
    std::printf("  %-20s %3d drawn again, %8.1f ms\n", what, edit.drawn, edit.ms);
}

double drawInOneLoop() {
  const Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  std::vector<Sketch::Snapshot> snapshots;
  for (int i = 0; i < kPanels; ++i)
    snapshots.push_back(sb->getPanel(i)->getSketch()->takeSnapshot());
  return medianMs(
      [&] {
        for (const Sketch::Snapshot &s : snapshots) {
          QImage out;
          Sketch::drawSmallImage(s, out, TimeLine::thumbnailSize(), Qt::white,
                                 Sketch::SmallImageStyle::MergedStretched);
        }
      },
      3);
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  buildStoryBoard();
  TimeLine timeLine;
  // Every panel in sight at once.
  timeLine.resize(kPanels * kFrames * TimeLine::UnitsPerFrame + 100, timeLine.height());
  timeLine.show();
  // The window is on screen before the thumbnails are asked for, as in the program: its first
  // paint (a 9100-pixel-wide backing store filled for the first time) is not the fill's.
  QCoreApplication::processEvents();
  std::vector<Fill> runs;
  for (int i = 0; i < 3; ++i)
    runs.push_back(fillThumbnails(&timeLine));
  std::sort(runs.begin(), runs.end(), [](const Fill &a, const Fill &b) { return a.ms < b.ms; });
  double stall = 0;
  for (const Fill &f : runs)
    stall = std::max(stall, f.longestStallMs);
  const double loop = drawInOneLoop();
  const Fill &ours = runs[runs.size() / 2];
  std::printf("timeline thumbnails, %d panels of 1920x1080:\n", kPanels);
  std::printf("  one job at a time on the pool  %8.1f ms\n", ours.ms);
  std::printf("  one loop on one thread         %8.1f ms   ratio %.2f (goal <= 2)\n", loop,
              ours.ms / loop);
  std::printf("  longest GUI-thread stall       %8.1f ms   (goal <= 16; runs:", stall);
  for (const Fill &f : runs)
    std::printf(" %.1f", f.longestStallMs);
  std::printf(")\n  on %d cores\n", QThread::idealThreadCount());
  std::printf("then, against the fill of all %d:\n", kPanels);
  QUndoStack stack;
  TApp::instance()->setUndoStack(&stack);
  printEdits(&timeLine);
  TApp::instance()->setUndoStack(nullptr);
  return 0;
}
