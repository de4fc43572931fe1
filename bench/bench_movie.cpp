// Movie export: 240 frames composed (moving camera, animation, transitions, labels) and encoded
// as H.264, beside the ffmpeg command line encoding the same frames, already composed, with the
// same codec and settings, measured in the same run. Composing and encoding overlap in ours, so
// the ratio says how much of the encoder's own pace the export keeps.

#include "benchutil.h"

#include "moviefixture.h"

#include "export/exportcmd.h"
#include "export/movieexport.h"
#include "toutputproperties.h"

#include <cstdio>

namespace {

void measure(const QSize &size, const QTemporaryDir &dir) {
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  fixture::animaticStoryBoard(sb, size, 24, {120, 40, 80});
  for (int i = 0; i < 3; ++i) {
    QImage bg = sb->getPanel(i)->getSketch()->getLayer(0)->getImage();
    paintSketchStrokes(bg, quint32(i + 1));
  }
  TOutputProperties props;
  MovieExportSettings s;
  s.labels.timeCode = s.labels.sceneTimeCode = true;
  s.properties = props.getFileFormatProperties("mov");
  const double quality =
      static_cast<TDoubleProperty *>(s.properties->getProperty("Quality"))->getValue();

  // The baseline's input: the same frames, composed beforehand, as raw BGRA.
  const QString raw = dir.filePath("frames.bgra");
  {
    QFile f(raw);
    f.open(QIODevice::WriteOnly);
    AnimaticRenderer r(sb, size, 0, s.includeObjects, s.labels);
    for (int i = 0; i < 3; ++i)
      r.renderPanel(sb->getPanel(i), [&](const QImage &frame, int) {
        for (int y = 0; y < frame.height(); ++y)
          f.write(reinterpret_cast<const char *>(frame.constScanLine(y)), frame.width() * 4);
        return true;
      });
  }
  const QString sizeText = QString("%1x%2").arg(size.width()).arg(size.height());
  const QStringList args = fixture::ffmpegH264(raw, size, TOutputProperties::h264Crf(quality),
                                               dir.filePath("baseline.mov"));
  const double theirs = medianMs([&] { fixture::run("ffmpeg", args); }, 3);
  ExportCmd::setDocumentOpener([](const QString &) { return true; });
  const double ours = medianMs(
      [&] {
        fixture::SilentReport report;
        ExportCmd::exportMovie(sb, dir.filePath("ours.mov"), 0, 3, 1, true, s, report);
      },
      3);
  const double fpsOurs = 240 / (ours / 1000), fpsTheirs = 240 / (theirs / 1000);
  std::printf("  %-10s export (compose + encode): %7.1f frames/s   ffmpeg (encode only): %7.1f "
              "frames/s   ratio %.2f\n",
              qPrintable(sizeText), fpsOurs, fpsTheirs, fpsOurs / fpsTheirs);
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir dir;
  std::printf("Movie export, 240 frames, H.264 (goal: ratio at least 0.8)\n");
  measure(QSize(960, 540), dir);
  measure(QSize(1920, 1080), dir);
  return 0;
}
