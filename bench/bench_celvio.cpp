// Celvio scene export: one scene of 20 panels of three layers (a drawn background and two drawn
// layers) at 1920x1080, written as PNG levels and a scene file, beside plain QImage::save of the
// same 60 layer pictures as PNG, measured in the same run.

#include "benchutil.h"

#include "storyboardfixture.h"

#include "export/celvioexport.h"
#include "model/layer.h"
#include "model/sketch.h"

#include "celvioscene.h"
#include "tproject.h"

#include <QDir>

#include <cstdio>

namespace {

const QSize Canvas(1920, 1080);
const int Panels = 20;

// The undo stack is handed back through the reference, so the caller keeps it alive while it uses
// the storyboard.
Larkmere::StoryBoard *makeStoryBoard(std::unique_ptr<QUndoStack> &stack) {
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
  h->setCanvasSize(Canvas);
  h->setCameraSize(Canvas);
  h->setFPS(24);
  Larkmere::Scene *scene = fixture::addScene(sb, QList<int>(Panels, 12));
  for (int i = 0; i < Panels; ++i) {
    Sketch *sketch = scene->getPanel(i)->getSketch();
    // The image serves as a view of the layer's own pixels: nothing hands it back after painting,
    // so the strokes must land in the layer directly.
    QImage bg = sketch->getLayer(0)->getImage();
    paintSketchStrokes(bg, quint32(i + 1));
    for (int l = 1; l < 3; ++l) {
      auto *layer = new Layer(Canvas, false);
      QImage image = layer->getImage();
      image.fill(Qt::transparent);
      // Gives 100 to 119 for the first drawn layer and 200 to 219 for the second, while
      // backgrounds take 1 to 20, so no number is used twice.
      paintSketchStrokes(image, quint32(100 * l + i));
      // The strokes went straight into the pixels, so the box is set by hand, to the whole canvas.
      layer->setBBox(QRect(QPoint(0, 0), Canvas));
      sketch->insertLayer(l, layer);
    }
  }
  sb->update();
  return sb;
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = makeStoryBoard(stack);
  Larkmere::Scene *scene = sb->getScene(0);
  // Gathered before any timing, so that the baseline measures saving alone and not fetching the 60
  // images.
  QList<QImage> pictures;
  for (int i = 0; i < Panels; ++i)
    for (int l = 0; l < 3; ++l)
      pictures << scene->getPanel(i)->getSketch()->getLayer(l)->getImage();

  // Shared by both measurements and raised on each run, so every run writes to a new folder and
  // none overwrites earlier files.
  int run = 0;
  const double theirs = medianMs(
      [&] {
        const QString folder = dir.filePath(QString("plain%1").arg(++run));
        QDir().mkpath(folder);
        for (int i = 0; i < pictures.size(); ++i)
          pictures[i].save(folder + QString("/%1.png").arg(i), "PNG");
      },
      3);
  const double ours = medianMs(
      [&] {
        const CelvioProjectPaths paths(dir.filePath(QString("out%1").arg(++run)), "Film", "Sc");
        // Project setup and folder creation are inside the timed part, so the export figure
        // includes them.
        TProjectP project(new TProject);
        ExportCmd::setUpCelvioProject(project.getPointer(), paths, QString(), nullptr);
        QDir().mkpath(paths.scenesFolder.getQString());
        CelvioScene celvio;
        celvio.setProject(project.getPointer());
        QList<DocumentStatus> failures;
        ExportCmd::exportScene(&celvio, sb, scene, paths.sceneFile(1).getQString(), {}, &failures);
        // A failed export is reported by its first message only, and its time still counts in the
        // median.
        if (!failures.isEmpty()) std::printf("  failed: %s\n", qPrintable(failures[0].message()));
      },
      3);
  std::printf("Celvio scene export, %d panels x 3 layers at %dx%d\n", Panels, Canvas.width(),
              Canvas.height());
  // Medians are in milliseconds, hence the division by 1000; a ratio of 2 means the export took
  // twice as long as plain saving.
  std::printf("  export: %.2f s per scene   QImage::save of the layers: %.2f s   ratio %.2f\n",
              ours / 1000, theirs / 1000, ours / theirs);
  return 0;
}
