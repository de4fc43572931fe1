// Saving a 1920x1080 layer to PNG: our writer beside a plain QImage::save of the same pixels at
// Qt's default settings, measured in the same run.

#include "benchutil.h"

#include "timageio.h"
#include "traster.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// A sketch-like layer: transparent, with a few hundred soft strokes.
TRaster32P makeLayer() {
  TRaster32P r(1920, 1080);
  QImage img = wrapAsQImage(r);
  paintSketchStrokes(img);
  return r;
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir tmp;
  const TRaster32P layer = makeLayer();
  const QImage same = wrapAsQImage(layer).copy();
  const int runs = 9;

  const QString ours = tmp.path() + "/ours.png", base = tmp.path() + "/baseline.png";
  const double baseline = medianMs([&] { same.save(base, "PNG"); }, runs);
  const double ourMs = medianMs([&] { TImageWriter::save(TFilePath(ours), layer); }, runs);

  std::printf("PNG save of a 1920x1080 layer (median of %d)\n", runs);
  std::printf("  QImage::save, defaults : %8.2f ms  %8lld bytes\n", baseline,
              QFileInfo(base).size());
  std::printf("  TImageWriter::save     : %8.2f ms  %8lld bytes\n", ourMs, QFileInfo(ours).size());
  std::printf("  ratio ours/baseline    : %8.2f\n", ourMs / baseline);
  return 0;
}
