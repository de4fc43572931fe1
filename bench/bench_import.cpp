// Importing 100 pictures of 1920x1080 as sketches onto a 1280x720 canvas through the main
// window's Import Image As Sketch (read, fitted, one scene each, one undo step), beside reading
// and scaling the same files with QImageReader, measured in the same run. Goal: within 1.5 times.

#include "benchutil.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "model/storyboard.h"

#include "filedialogs.h"

#include <QImageReader>
#include <QUndoStack>

#include <cstdio>

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  QImage picture(1920, 1080, QImage::Format_RGB32);
  picture.fill(Qt::white);
  paintSketchStrokes(picture);
  const QString first = dir.filePath(QStringLiteral("p000.png"));
  picture.save(first);
  QStringList files{first};
  for (int i = 1; i < 100; ++i) {
    files << dir.filePath(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
    // One encode serves all hundred files: the rest are byte copies, so each decode costs the
    // same.
    QFile::copy(first, files.last());
  }
  const QSize canvas(1280, 720);

  const double baseline = medianMs(
      [&] {
        for (const QString &f : files) {
          QImageReader reader(f);
          // 1920x1080 brought to width 1280 becomes 1280x720, exactly the canvas.
          const QImage image =
              reader.read().scaledToWidth(canvas.width(), Qt::SmoothTransformation);
          // A failed read gives a null image, which stays null through scaling, so one check
          // covers both steps.
          if (image.isNull()) std::abort();
        }
      },
      3);

  MainWindow window;
  TApp *tapp = TApp::instance();
  StoryBoardHandle *handle = tapp->getStoryBoardHandle();
  // The handler holds files by reference, so it is removed below while the list still exists.
  FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &,
                              const QString &) { return files.join(QLatin1Char('\n')); });
  const double ours = medianMs(
      [&] {
        // Undo steps and current panel go before the storyboard they came from is replaced; this
        // reset is timed too.
        window.getUndoStack()->clear();
        tapp->getPanelHandle()->setPanel(nullptr);
        handle->setStoryBoard(new Larkmere::StoryBoard());
        handle->setCanvasSize(canvas);
        tapp->setUndoStack(window.getUndoStack());
        window.importImagesAsPanel();
        // A partial import would look fast, so a wrong scene count ends the run.
        if (handle->getStoryBoard()->getSceneCount() != 100) std::abort();
      },
      3);
  window.getUndoStack()->clear();
  tapp->getPanelHandle()->setPanel(nullptr);
  handle->setStoryBoard(nullptr);
  FileDialogs::setHandler({});

  std::printf("import 100 pictures 1920x1080 as sketches: %.1f ms\n", ours);
  std::printf("QImageReader read and scale of the same:   %.1f ms\n", baseline);
  std::printf("ratio %.2f (goal <= 1.5)\n", ours / baseline);
  return 0;
}
