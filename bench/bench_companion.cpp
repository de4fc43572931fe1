// Saving a storyboard whose 100, then 300, layers of 1920x1080 are all modified, under its own
// name: the document controller's save (document, pictures encoded side by side, every write
// checked and synced, the whole switched at once) beside plain QImage::save calls of the same
// pixels at Qt's default settings, measured in the same run. Beside the time, the peak memory of
// each save against the layers' own pixels: the save should add only an encode buffer or so per
// worker, never a second copy of every layer.
//
// Arguments: the layer counts to run (default 100 300).

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/documentcontroller.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "timageio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
constexpr double kMiB = 1024.0 * 1024.0;

void run(int count) {
  QTemporaryDir folder;
  const QString document = folder.filePath(QStringLiteral("Story.plv"));

  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setCanvasSize(QSize(1920, 1080));
  // Scenes of ten panels; each panel holds one drawn layer and no background.
  QList<Layer *> layers;
  for (int s = 0; s < (count + 9) / 10; ++s) {
    auto *scene = new Larkmere::Scene(true);
    for (int p = 0; p < 10 && layers.size() < count; ++p) {
      auto *panel = new Larkmere::Panel(scene, false);
      auto *sketch = new Sketch(panel);
      auto *layer = new Layer(false);
      QImage image = layer->getImage();
      paintSketchStrokes(image, quint32(layers.size() + 1));
      sketch->addLayer(layer);
      panel->setSketch(sketch);
      layers << layer;
    }
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
  const auto layerBytes = [&] {
    double bytes = 0;
    for (Layer *l : layers) {
      const QSize size = l->getSize();
      bytes += 4.0 * size.width() * size.height();
    }
    return bytes;
  };
  const double wholeBytes = layerBytes();

  DocumentController controller;
  bool failed = false;
  const auto saveAll = [&] {
    for (Layer *l : layers)
      l->setStatus(Layer::Modified);
    if (!controller.saveFile(document)) failed = true;
  };
  // The first save of the new storyboard crops the layers to their strokes; both sides then
  // write the same pixels.
  const Measure first = measureOnce(saveAll);
  const double croppedBytes = layerBytes();
  const Measure ours = measureOnce(saveAll);

  const QString baseFolder = folder.filePath(QStringLiteral("baseline"));
  QDir().mkpath(baseFolder);
  const Measure baseline = measureOnce([&] {
    for (int i = 0; i < layers.size(); ++i)
      layers[i]->getImage().save(baseFolder + QStringLiteral("/%1.png").arg(i), "PNG");
  });

  qint64 ourFiles = 0, baseFiles = 0;
  for (const QFileInfo &f :
       QDir(folder.filePath(QStringLiteral("Story"))).entryInfoList(QDir::Files))
    ourFiles += f.size();
  for (const QFileInfo &f : QDir(baseFolder).entryInfoList(QDir::Files))
    baseFiles += f.size();

  std::printf("Saving %d modified 1920x1080 layers (%d threads)%s\n", count,
              QThread::idealThreadCount(), failed ? "  -- A SAVE FAILED" : "");
  std::printf("  first save of the new storyboard   : %9.1f ms  peak +%7.1f MiB over the "
              "layers' %7.1f MiB\n",
              first.ms, first.peakOverStart / kMiB, wholeBytes / kMiB);
  std::printf("  document save, pictures side by side: %9.1f ms  peak +%7.1f MiB over the "
              "layers' %7.1f MiB  %6.1f MiB of files\n",
              ours.ms, ours.peakOverStart / kMiB, croppedBytes / kMiB, ourFiles / kMiB);
  std::printf("  %d x QImage::save, defaults        : %9.1f ms  peak +%7.1f MiB  %17s %6.1f MiB "
              "of files\n",
              count, baseline.ms, baseline.peakOverStart / kMiB, "", baseFiles / kMiB);
  std::printf("  ratio ours/baseline, time           : %9.2f  (goal: at most 1)\n",
              ours.ms / baseline.ms);
  std::printf("  save's peak over the layers         : %9.2f  (goal: a few encode buffers, "
              "far below 1)\n",
              ours.peakOverStart / croppedBytes);
  handle->setStoryBoard(nullptr);
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QList<int> counts;
  for (int i = 1; i < argc; ++i)
    if (const int n = QString::fromLocal8Bit(argv[i]).toInt(); n > 0) counts << n;
  if (counts.isEmpty()) counts = {100, 300};
  for (int count : counts)
    run(count);
  return 0;
}
