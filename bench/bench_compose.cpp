// Composing a panel of five 1920x1080 layers, as the previewer and the exporters do for every
// frame, beside one plain QPainter draw of the same five pictures onto a new picture, measured in
// the same run. The composition draws straight from the cached rasters; it should stay within
// 1.5 times the plain draw.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "tsystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Strokes over part of the picture, transparent elsewhere, as drawn layers are.
void paintStrokes(QImage &image, int seed) {
  QRandomGenerator rng(seed);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 60; ++i) {
    p.setPen(QPen(QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256),
                                  128 + rng.bounded(128)),
                  2 + rng.bounded(20)));
    p.drawLine(rng.bounded(1920), rng.bounded(1080), rng.bounded(1920), rng.bounded(1080));
  }
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  handle->setStoryBoard(new Larkmere::StoryBoard());
  handle->setCanvasSize(QSize(1920, 1080));

  TSmartPointerT<Larkmere::Panel> panel(new Larkmere::Panel(nullptr, true));
  Sketch *sketch = panel->getSketch();
  {
    QImage bg = sketch->getImage(0);
    paintStrokes(bg, 1);
  }
  for (int i = 1; i < 5; ++i) {
    auto *layer = new Layer(false);
    QImage image = layer->getImage();
    paintStrokes(image, i + 1);
    sketch->addLayer(layer);
  }

  // The baseline: the same five pictures, drawn in order onto a new picture.
  std::vector<QImage> pictures;
  for (int i = 0; i < 5; ++i)
    pictures.push_back(sketch->getImage(i));
  const double plain = medianMs(
      [&] {
        QImage out(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&out);
        for (const QImage &picture : pictures)
          p.drawImage(0, 0, picture);
      },
      41);
  const double frame = medianMs(
      [&] { keepAlive(sketch->getOverallImage(0, false, false, nullptr).constBits()[0]); }, 41);
  const double current = medianMs(
      [&] { keepAlive(sketch->getOverallImage(false, false, Qt::white, 1, false).constBits()[0]); },
      41);

  std::printf("Composing five 1920x1080 layers (median of 41)\n");
  std::printf("  plain QPainter draw of the five pictures  %7.2f ms\n", plain);
  std::printf("  getOverallImage(frame, ...)               %7.2f ms  ratio %.2f\n", frame,
              frame / plain);
  std::printf("  getOverallImage(view, objects, ...)       %7.2f ms  ratio %.2f\n", current,
              current / plain);
  panel.reset();
  handle->setStoryBoard(nullptr);
  return measuredWork({{"the frame", frame}, {"the view", current}, {"the plain draw", plain}}) ? 0
                                                                                                : 1;
}
