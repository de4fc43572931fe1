// Image export: 100 panels of 1920x1080 composed and written as PNG files, each complete or not
// there, beside plain QImage::save of the same composed pictures measured in the same run.

#include "benchutil.h"

#include "storyboardfixture.h"

#include "app/storyboardhandle.h"
#include "export/exportreporter.h"
#include "export/imageexport.h"
#include "model/layer.h"
#include "model/sketch.h"

#include <cstdio>

namespace {

const int Panels = 100;
const QSize Size(1920, 1080);

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  TApp::instance()->getStoryBoardHandle()->setCanvasSize(Size);
  TApp::instance()->getStoryBoardHandle()->setCameraSize(Size);
  // Ten scenes of ten panels, each drawn with strokes of its own.
  for (int s = 0; s < Panels / 10; ++s) {
    Larkmere::Scene *scene = fixture::addScene(sb, QList<int>(10, 5));
    for (int p = 0; p < 10; ++p) {
      QImage bg = scene->getPanel(p)->getSketch()->getLayer(0)->getImage();
      paintSketchStrokes(bg, quint32(s * 10 + p + 1));
    }
  }
  QList<QImage> pictures;
  for (int i = 0; i < Panels; ++i)
    pictures << sb->getPanel(i)->getSketch()->getOverallImage(false, false, Qt::white, 1.0, true);

  const QString theirsDir = dir.filePath("theirs"), oursDir = dir.filePath("ours");
  QDir().mkpath(theirsDir);
  QDir().mkpath(oursDir);
  const double theirs = medianMs(
      [&] {
        for (int i = 0; i < Panels; ++i)
          pictures[i].save(theirsDir + QString("/Image_%1.png").arg(i), "png");
      },
      3);
  const double ours = medianMs(
      [&] {
        SilentReport report;
        ExportCmd::exportSketchImages(
            sb, oursDir, "Image", 0, sb->getSceneCount() - 1, false,
            [](const QString &) { return ExportCmd::OverwriteAnswer::YesToAll; }, report);
      },
      3);
  const double oursRate = Panels / (ours / 1000), theirsRate = Panels / (theirs / 1000);
  std::printf("Image export, %d panels of %dx%d\n", Panels, Size.width(), Size.height());
  std::printf("  export (compose + checked write): %6.1f panels/s   QImage::save (write only): "
              "%6.1f panels/s   ratio %.2f\n",
              oursRate, theirsRate, oursRate / theirsRate);
  return 0;
}
