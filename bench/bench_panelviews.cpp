// The Columns frame over storyboards of 100 and 1000 panels whose background pictures are still
// in their files, as after opening a document: the time from showing the frame to its first
// paint, and the time of one scroll step (move by one panel and repaint), each beside painting
// the same three visible pictures with plain QPainter calls in the same run. The goal: first
// paint within 3 times the plain painting, whatever the panel count. Memory after scrolling
// through: at most 512 MiB more than before, and no more for 1000 panels than for 100 (pictures
// read only to be shown are given back beyond their budget).

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/panelview.h"
#include "mainwindow/verticalviewframe.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "tools/sketcharea.h"

#include <QScrollBar>
#include <QUndoStack>

#include <cstdio>
#include <memory>

namespace {
constexpr double kMiB = 1024.0 * 1024.0;
constexpr QSize kPicture(960, 540);

// Pictures drawn once; panels take them in turn, each layer reading its file for itself.
QStringList writePictures(const QTemporaryDir &dir, int count) {
  QStringList paths;
  QImage picture(kPicture, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < count; ++i) {
    picture.fill(Qt::white);
    paintSketchStrokes(picture, quint32(i + 1));
    paths << dir.filePath(QString("bg%1.png").arg(i));
    picture.save(paths.last());
  }
  return paths;
}

// A storyboard of scenes of four panels, each background layer still in a file.
Larkmere::StoryBoard *makeStoryBoard(int panels, const QStringList &pictures) {
  auto *sb = new Larkmere::StoryBoard();
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);
  for (int i = 0; i < panels; i += 4) {
    auto *scene = new Larkmere::Scene(true);
    for (int k = i; k < std::min(panels, i + 4); ++k) {
      Sketch *sketch = (new Larkmere::Panel(scene, true))->getSketch();
      sketch->insertLayer(0,
                          new Layer(TFilePath(pictures[k % pictures.size()]), Placement(), true));
      sketch->removeLayer(1);
    }
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
  return sb;
}

void waitForSketches(VerticalViewFrame &frame) {
  for (int k = 0; k < 3; ++k)
    while (frame.getView(k)->getPanel() && !frame.getView(k)->getSketchArea()->getSketch())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The baseline: the three visible pictures read and painted where the sketch areas stand.
double plainPaintMs(VerticalViewFrame &frame, const QStringList &pictures, int first) {
  return medianMs(
      [&] {
        QImage target(frame.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&target);
        p.fillRect(target.rect(), QColor(90, 90, 90));
        for (int k = 0; k < 3; ++k) {
          const SketchArea *area = frame.getView(k)->getSketchArea();
          const QRect r(area->mapTo(&frame, QPoint(0, 0)), area->size());
          p.drawImage(r, QImage(pictures[(first + k) % pictures.size()]));
        }
      },
      5);
}

// The memory the scroll through left in use, in bytes.
double run(int panels, const QStringList &pictures, bool report = true) {
  std::unique_ptr<QUndoStack> stack = std::make_unique<QUndoStack>();
  TApp::instance()->setUndoStack(stack.get());
  const double before = statusBytes("VmRSS");
  makeStoryBoard(panels, pictures);
  VerticalViewFrame frame(nullptr);
  frame.resize(1440, 800);

  QElapsedTimer timer;
  timer.start();
  frame.show();
  frame.grab();
  const double firstPaint = timer.nsecsElapsed() / 1e6;
  waitForSketches(frame);
  const double withSketches = timer.nsecsElapsed() / 1e6;
  const double plain = plainPaintMs(frame, pictures, 0);

  std::vector<double> steps;
  for (int v = 1; v < panels; ++v) {
    timer.restart();
    frame.getScrollBar()->setValue(v);
    waitForSketches(frame);
    frame.grab();
    steps.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(steps.begin(), steps.end());
  const double step = steps[steps.size() / 2];
  const double after = statusBytes("VmRSS");
  const double shown = double(Layer::shownPicturesBytes());
  frame.hide();
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  stack->clear();
  if (!report) return after - before;

  std::printf("Columns frame, %d panels, pictures %dx%d\n", panels, kPicture.width(),
              kPicture.height());
  std::printf("  plain QPainter, three visible pictures read and painted   %8.2f ms\n", plain);
  std::printf("  first paint after show                                   %8.2f ms  ratio %.2f\n",
              firstPaint, firstPaint / plain);
  std::printf("  first paint with the three sketches attached             %8.2f ms  ratio %.2f\n",
              withSketches, withSketches / plain);
  std::printf("  scroll step, sketches attached and repainted (median)    %8.2f ms  ratio %.2f\n",
              step, step / plain);
  std::printf("  memory: %.1f MiB more after scrolling through (resident %.1f MiB; pictures "
              "kept to be shown %.1f MiB)\n",
              (after - before) / kMiB, after / kMiB, shown / kMiB);
  return after - before;
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  const QStringList pictures = writePictures(dir, 24);
  run(8, pictures, false); // first-use costs (fonts, style) out of the figures
  const double hundred = run(100, pictures);
  const double thousand = run(1000, pictures);
  std::printf("memory goal: at most 512 MiB more (1000 panels: %.1f MiB) and no more for 1000 "
              "panels than for 100 (%.1f MiB against %.1f MiB, ratio %.2f)\n",
              thousand / kMiB, thousand / kMiB, hundred / kMiB,
              hundred > 0 ? thousand / hundred : 0.0);
  return 0;
}
