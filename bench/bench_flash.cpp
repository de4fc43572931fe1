// Flash export: an animated 1920x1080 panel of 1000 frames (a new picture every frame), written
// as a SWF. Peak memory grown during the export beside the size of one frame's picture: the
// pictures are deflated into the spool as they come, so the peak stays a few frames high
// whatever the length. Seconds per frame beside plain zlib deflating the same pictures, measured
// in the same run.

#include "benchutil.h"

#include "moviefixture.h"

#include "export/exportcmd.h"
#include "export/flashexport.h"
#include "model/layer.h"

#include <zlib.h>

#include <cstdio>

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const QSize size(1920, 1080);
  QTemporaryDir dir;
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
  h->setCanvasSize(size);
  h->setCameraSize(size);
  h->setFPS(24);
  Larkmere::Panel *panel = fixture::addScene(sb, {frames})->getPanel(0);
  QImage bg = panel->getSketch()->getLayer(0)->getImage();
  paintSketchStrokes(bg, 3);
  // A moving layer: every frame a new picture.
  auto *layer = new Layer(QSize(400, 400), false);
  QImage moved = layer->getImage();
  paintSketchStrokes(moved, 5);
  Placement from, to;
  to.pos = QPointF(1200, 500);
  to.updateMatrix();
  layer->setPlacement(from, Layer::StartMatrix);
  layer->setPlacement(to, Layer::EndMatrix);
  panel->getSketch()->insertLayer(1, layer);
  sb->update();

  // The baseline: the same pictures (the first 50), each deflated by zlib at its default level.
  QList<QImage> pictures;
  AnimaticRenderer r(sb, size, 0, false, AnimaticLabelSettings());
  r.renderPanel(panel, [&](const QImage &f, int i) {
    pictures << f.copy();
    return i < 49;
  });
  QByteArray out(int(compressBound(uLong(size.width()) * size.height() * 4)), 0);
  const double theirs = medianMs(
                            [&] {
                              for (const QImage &p : pictures) {
                                uLongf n = uLongf(out.size());
                                compress(reinterpret_cast<Bytef *>(out.data()), &n, p.constBits(),
                                         uLong(p.sizeInBytes()));
                              }
                            },
                            3) /
                        pictures.size();
  pictures.clear();

  ExportCmd::setDocumentOpener([](const QString &) { return true; });
  const bool peak = resetPeak();
  const double before = statusBytes(peak ? "VmHWM" : "VmRSS");
  QElapsedTimer timer;
  timer.start();
  fixture::SilentReport report;
  ExportCmd::exportFlash(sb, dir.filePath("ours.swf"), 0, 1, FlashExportSettings(), report);
  const double ours = timer.nsecsElapsed() / 1e6 / frames;
  const double grown = statusBytes("VmHWM") - before;
  const double frameBytes = double(size.width()) * size.height() * 4;
  std::printf("Flash export, %d frames of 1920x1080, a new picture each frame\n", frames);
  std::printf("  peak memory grown: %7.1f MB   one frame's picture: %5.1f MB   ratio %.1f%s\n",
              grown / 1e6, frameBytes / 1e6, grown / frameBytes,
              peak ? "" : " (peak not resettable: resident size before)");
  std::printf("  export (compose + deflate + write): %7.1f ms/frame   zlib deflate alone: %7.1f "
              "ms/frame   ratio %.2f\n",
              ours, theirs, ours / theirs);
  std::printf("  file: %.1f MB\n", QFileInfo(dir.filePath("ours.swf")).size() / 1e6);
  return 0;
}
