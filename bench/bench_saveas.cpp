// Save As of a storyboard whose undo history holds deleted scenes: the pictures the history can
// bring back get copies kept in the new companion folder (second names of the same files where
// the file system allows), so that a later save still has them when the old folder is gone. The
// Save As with that history is measured beside a Save As of the same storyboard with its history
// emptied, in the same run: the time, and how far the resident memory rises above where it
// started. Beside them, what reading the history's pictures into memory instead would hold.
//
// Arguments: the panel counts to run (default 100 300); half of the panels are deleted. Runs on
// two cores and stops with a failure when it cannot, or when the set-up does not hold.

#include "benchstoryboard.h"
#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelcmd.h"
#include "mainwindow/documentcontroller.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <sched.h>

#include <cstdio>

namespace {
constexpr double kMiB = 1024.0 * 1024.0;

// Scenes of ten panels, each with one drawn 1920x1080 layer, saved as "A/Story.plv".
bool saveStoryBoard(DocumentController &controller, const QString &document, int panels) {
  newStoryBoard(panels, 10, QSize(1920, 1080), [](Larkmere::Scene *scene, int made) {
    auto *panel = new Larkmere::Panel(scene, false);
    auto *sketch = new Sketch(panel);
    auto *layer = new Layer(false);
    QImage image = layer->getImage();
    paintSketchStrokes(image, quint32(made + 1));
    sketch->addLayer(layer);
    panel->setSketch(sketch);
  });
  return controller.saveFile(document);
}

// Opens the document again (its pictures not read) and deletes the second half of its scenes:
// the undo history holds their layers. The pixels those layers would take in memory.
double openAndDeleteHalf(DocumentController &controller, const QString &document) {
  if (!controller.loadFile(document)) return -1;
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  double heldBytes = 0;
  const int keep = (sb->getSceneCount() + 1) / 2;
  for (int s = keep; s < sb->getSceneCount(); ++s)
    for (int p = 0; p < sb->getScene(s)->getPanelCount(); ++p) {
      Layer *layer = sb->getScene(s)->getPanel(p)->getSketch()->getLayer(0);
      if (layer->getStatus() != Layer::NotLoaded) return -1;
      const QSize size = layer->getSize(); // from the file's header: nothing is read in
      heldBytes += 4.0 * size.width() * size.height();
    }
  while (sb->getSceneCount() > keep)
    PanelCmd::deleteScene(sb->getSceneCount() - 1);
  return heldBytes;
}

// Whether every layer the history holds now reads from a file in the folder.
bool historyKeptIn(const QString &folder) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  QSet<Layer *> shown;
  for (int i = 0; Larkmere::Panel *panel = sb->getPanel(i); ++i)
    shown.insert(panel->getSketch()->getLayer(0));
  int held = 0;
  for (Layer *layer : Layer::liveLayers()) {
    if (shown.contains(layer)) continue;
    ++held;
    const QFileInfo file(layer->getPath().getQString());
    if (!file.isFile() || file.absolutePath() != folder) return false;
  }
  return held > 0;
}

bool run(int panels) {
  QTemporaryDir folder;
  const auto at = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };
  for (const char *sub : {"A", "B", "C"})
    QDir().mkpath(at(sub));
  QUndoStack stack;
  TApp::instance()->setUndoStack(&stack);
  DocumentController ours, baseline;
  if (!saveStoryBoard(ours, at("A/Story.plv"), panels)) {
    std::printf("  the storyboard could not be saved\n");
    return false;
  }
  const double held = openAndDeleteHalf(ours, at("A/Story.plv"));
  bool savedOurs = false, savedBaseline = false;
  const Measure withHistory = measureOnce([&] { savedOurs = ours.saveFile(at("B/New.plv")); });
  const bool kept = historyKeptIn(at("B/New"));

  // The same storyboard, its history emptied before the Save As.
  const bool reopened = openAndDeleteHalf(baseline, at("A/Story.plv")) == held;
  stack.clear();
  const Measure without = measureOnce([&] { savedBaseline = baseline.saveFile(at("C/New.plv")); });
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  TApp::instance()->setUndoStack(nullptr);

  if (held <= 0 || !reopened || !savedOurs || !savedBaseline || !kept) {
    std::printf("  set-up failed: held %.0f bytes, reopened %d, saved %d/%d, history kept %d\n",
                held, reopened, savedOurs, savedBaseline, kept);
    return false;
  }
  std::printf("Save As of %d panels of 1920x1080, %d deleted and held by the undo history\n",
              panels, panels / 2);
  std::printf("  Save As, history kept in the folder : %9.1f ms  peak +%7.1f MiB\n", withHistory.ms,
              withHistory.peakOverStart / kMiB);
  std::printf("  Save As, history emptied (baseline) : %9.1f ms  peak +%7.1f MiB\n", without.ms,
              without.peakOverStart / kMiB);
  std::printf("  ratio ours/baseline, time            : %9.2f\n", withHistory.ms / without.ms);
  std::printf("  memory ours - baseline               : %+9.1f MiB  (goal: about 0; the history's "
              "pixels read in would hold %.1f MiB)\n",
              (withHistory.peakOverStart - without.peakOverStart) / kMiB, held / kMiB);
  return measuredWork({{"Save As with history", withHistory.ms}, {"baseline", without.ms}});
}

// The benchmark runs on two cores, the same on every machine.
bool pinToTwoCores() {
  cpu_set_t usable, pinned;
  CPU_ZERO(&pinned);
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return false;
  int count = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && count < 2; ++cpu)
    if (CPU_ISSET(cpu, &usable)) {
      CPU_SET(cpu, &pinned);
      ++count;
    }
  return count == 2 && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}
} // namespace

int main(int argc, char *argv[]) {
  if (!pinToTwoCores()) {
    std::printf("cannot run on two cores\n");
    return 1;
  }
  BenchApplication app(argc, argv);
  QList<int> counts;
  for (int i = 1; i < argc; ++i)
    if (const int n = QString::fromLocal8Bit(argv[i]).toInt(); n > 1) counts << n;
  if (counts.isEmpty()) counts = {100, 300};
  for (int count : counts)
    if (!run(count)) return 1;
  return 0;
}
