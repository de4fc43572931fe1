// Final Cut export: two scenes of 120 frames each at 960x540 (moving camera, animation,
// transitions, labels) written as H.264 clips and the XML, beside the ffmpeg command line
// encoding the same frames, already composed, into two clips with the same settings, in the
// same run.

#include "benchutil.h"

#include "moviefixture.h"

#include "export/exportcmd.h"
#include "export/finalcutexport.h"
#include "toutputproperties.h"

#include <cstdio>

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  const QSize size(960, 540);
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  fixture::animaticStoryBoard(sb, size, 24, {60, 20, 40});
  fixture::addScene(sb, {120});
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    QImage bg = sb->getPanel(i)->getSketch()->getLayer(0)->getImage();
    paintSketchStrokes(bg, quint32(i + 1));
  }
  TOutputProperties props;
  FinalCutExportSettings s;
  s.labels.sceneNumber = s.labels.sceneTimeCode = true;
  s.properties = props.getFileFormatProperties("mov");
  const double quality =
      static_cast<TDoubleProperty *>(s.properties->getProperty("Quality"))->getValue();

  // The baseline's input: each scene's frames, composed beforehand, as raw BGRA.
  AnimaticRenderer r(sb, size, 0, false, s.labels);
  QStringList raws;
  for (int scene = 0; scene < 2; ++scene) {
    raws << dir.filePath(QString("scene%1.bgra").arg(scene));
    QFile f(raws.last());
    f.open(QIODevice::WriteOnly);
    for (int j = 0; j < sb->getScene(scene)->getPanelCount(); ++j)
      r.renderPanel(sb->getScene(scene)->getPanel(j), [&](const QImage &frame, int) {
        f.write(reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes());
        return true;
      });
  }
  const QString sizeText = QString("%1x%2").arg(size.width()).arg(size.height());
  const double theirs = medianMs(
      [&] {
        for (const QString &raw : raws)
          fixture::run("ffmpeg", fixture::ffmpegH264(raw, size, TOutputProperties::h264Crf(quality),
                                                     raw + ".mov"));
      },
      3);
  const double ours = medianMs(
      [&] {
        fixture::SilentReport report;
        ExportCmd::exportFinalCut(sb, dir.filePath("board.xml"), 0, 1, 1, true, s, report);
      },
      3);
  const double fpsOurs = 240 / (ours / 1000), fpsTheirs = 240 / (theirs / 1000);
  std::printf("Final Cut export, 2 clips of 120 frames, H.264\n");
  std::printf("  %s export (compose + encode + XML): %7.1f frames/s   ffmpeg (encode only): "
              "%7.1f frames/s   ratio %.2f\n",
              qPrintable(sizeText), fpsOurs, fpsTheirs, fpsOurs / fpsTheirs);
  return 0;
}
