// Saving a 1920x1080 layer to PNG: our encoder beside a plain QImage::save of the same pixels at
// Qt's default settings into memory, measured in the same run (the goal: at most 0.40 of it,
// the file at most 1.2 times the size). The whole saves to files follow; ours also syncs the
// file to the disk, which on a busy disk costs more than the encoding.

#include "benchutil.h"

#include "timageio.h"
#include "traster.h"

#include <QBuffer>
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

  QByteArray baseBytes, ourBytes;
  const auto baseEncode = [&] {
    baseBytes.clear();
    QBuffer buffer(&baseBytes);
    buffer.open(QIODevice::WriteOnly);
    same.save(&buffer, "PNG");
  };
  const auto ourEncode = [&] {
    ourBytes.clear();
    TImageWriter::encode(layer, "png", &ourBytes);
  };
  // Once each untimed: the first runs of a process also pay for the allocator's first pages.
  baseEncode();
  ourEncode();
  const double baseEncodeMs = medianMs(baseEncode, runs);
  const double ourEncodeMs = medianMs(ourEncode, runs);

  const QString ours = tmp.path() + "/ours.png", base = tmp.path() + "/baseline.png";
  const double baseline = medianMs([&] { same.save(base, "PNG"); }, runs);
  const double ourMs = medianMs([&] { TImageWriter::save(TFilePath(ours), layer); }, runs);

  std::printf("PNG encode of a 1920x1080 layer into memory (median of %d)\n", runs);
  std::printf("  QImage::save, defaults : %8.2f ms  %8lld bytes\n", baseEncodeMs,
              qlonglong(baseBytes.size()));
  std::printf("  TImageWriter::encode   : %8.2f ms  %8lld bytes\n", ourEncodeMs,
              qlonglong(ourBytes.size()));
  std::printf("  ratio ours/baseline    : %8.2f   size %.2f  (goal: 0.40, size 1.2)\n",
              ourEncodeMs / baseEncodeMs, double(ourBytes.size()) / baseBytes.size());
  std::printf("PNG save of a 1920x1080 layer to a file (median of %d)\n", runs);
  std::printf("  QImage::save, defaults : %8.2f ms  %8lld bytes\n", baseline,
              QFileInfo(base).size());
  std::printf("  TImageWriter::save     : %8.2f ms  %8lld bytes\n", ourMs, QFileInfo(ours).size());
  std::printf("  ratio ours/baseline    : %8.2f\n", ourMs / baseline);
  return 0;
}
