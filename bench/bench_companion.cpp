// Saving a storyboard whose 100 layers of 1920x1080 are all modified, under its own name: the
// document controller's save (document, pictures encoded side by side, every write checked, the
// previous pictures set aside and deleted) beside 100 plain QImage::save calls of the same pixels
// at Qt's default settings, measured in the same run.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "document/companionfolder.h"
#include "mainwindow/documentcontroller.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "timageio.h"
#include "tsystem.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
constexpr int kLayers = 100;

// A sketch-like layer: transparent, with soft strokes across the canvas.
void drawStrokes(Layer *layer, quint32 seed) {
  QImage image = layer->getImage();
  paintSketchStrokes(image, seed);
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir folder;
  const QString document = folder.filePath(QStringLiteral("Story.plv"));

  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setCanvasSize(QSize(1920, 1080));
  // Ten scenes of ten panels; each panel holds one drawn layer and no background.
  QList<Layer *> layers;
  for (int s = 0; s < kLayers / 10; ++s) {
    auto *scene = new Larkmere::Scene(true);
    for (int p = 0; p < 10; ++p) {
      auto *panel = new Larkmere::Panel(scene, false);
      auto *sketch = new Sketch(panel);
      auto *layer = new Layer(false);
      drawStrokes(layer, quint32(s * 10 + p + 1));
      sketch->addLayer(layer);
      panel->setSketch(sketch);
      layers << layer;
    }
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();

  DocumentController controller;
  const auto saveAll = [&] {
    for (Layer *l : layers)
      l->setStatus(Layer::Modified);
    if (!controller.saveFile(document)) std::printf("  the save failed\n");
  };
  // The first save crops the layers to their strokes; both sides then write the same pixels.
  saveAll();
  const int runs = 3;
  const double ours = medianMs(saveAll, runs);

  const QString baseFolder = folder.filePath(QStringLiteral("baseline"));
  QDir().mkpath(baseFolder);
  const double baseline = medianMs(
      [&] {
        for (int i = 0; i < layers.size(); ++i)
          layers[i]->getImage().save(baseFolder + QStringLiteral("/%1.png").arg(i), "PNG");
      },
      runs);
  const double sequential = medianMs(
      [&] {
        for (int i = 0; i < layers.size(); ++i)
          TImageWriter::save(TFilePath(baseFolder + QStringLiteral("/w%1.png").arg(i)),
                             layers[i]->getRaster());
      },
      runs);

  qint64 ourBytes = 0, baseBytes = 0;
  for (const QFileInfo &f :
       QDir(folder.filePath(QStringLiteral("Story"))).entryInfoList(QDir::Files))
    ourBytes += f.size();
  for (int i = 0; i < layers.size(); ++i)
    baseBytes += QFileInfo(baseFolder + QStringLiteral("/%1.png").arg(i)).size();

  std::printf("Saving %d modified 1920x1080 layers (median of %d, %d threads)\n", kLayers, runs,
              QThread::idealThreadCount());
  std::printf("  document save, pictures side by side : %9.1f ms  %10lld bytes\n", ours, ourBytes);
  std::printf("  %d x QImage::save, defaults         : %9.1f ms  %10lld bytes\n", kLayers, baseline,
              baseBytes);
  std::printf("  %d x TImageWriter::save, one by one : %9.1f ms\n", kLayers, sequential);
  std::printf("  ratio ours/baseline                  : %9.2f  (goal: at most 1)\n",
              ours / baseline);
  handle->setStoryBoard(nullptr);
  return 0;
}
