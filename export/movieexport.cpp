/*
 * Turns a range of storyboard panels into one movie file: the frames first, then the mixed sound,
 * then the rename over the target. exportMovie() drives this: Run hands each rendered frame to the
 * writer and keeps whether the user cancelled, and addMovieSound() follows unless they did. A
 * TImageException from the writer ends as a warning and a Failed result. Panel ranges leave out
 * their end, and getFrameByPanel() is taken as the frame just after a panel, which the frame and
 * sound ranges both rely on.
 */
#include "export/movieexport.h"

#include "document/fileops.h"
#include "export/exportcmd.h"
#include "export/exportreporter.h"
#include "export/soundmix.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "texception.h"
#include "tlevelwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace ExportCmd {

namespace {

QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCmd", text, "WARNING");
}

// The file the movie could not be written to, by its full path, and the system's reason.
QString cannotWrite(const char *text, const QFileInfo &target, const QString &why) {
  return warningText(text) +
         cannotWriteFileMessage(QDir::toNativeSeparators(target.absoluteFilePath()), why);
}

// The storyboard frame where the sound of panels from on starts.
int soundStart(Larkmere::StoryBoard *sb, int from) {
  // With panels of 10 and 20 frames, a from of 1 starts at the end of panel 0, frame 10. Panel 0
  // has none before it to ask, hence the separate case.
  return from == 0 ? 0 : sb->getFrameByPanel(from - 1);
}

// The storyboard frame where the panel with the global index begins.
int panelStartFrame(Larkmere::StoryBoard *sb, int index) {
  // With panels of 10 and 20 frames, panel 1 ends at 30 and lasts 20, so it begins at 10. A
  // missing panel gives 0.
  Larkmere::Panel *p = sb->getPanel(index);
  return p ? sb->getFrameByPanel(index) - p->getTime() : 0;
}

// The state of one export while its frames are rendered. It holds references to the arguments and
// locals of exportMovie(), so it must not outlive that call.
struct Run {
  Larkmere::StoryBoard *sb;
  const QFileInfo &target;
  int from, to;
  bool quickTime;
  const MovieExportSettings &settings;
  ExportReporter &report;
  bool cancelled = false;

  // Renders every frame into the writer; false (the warning given) when a frame failed.
  bool renderFrames(TLevelWriter &writer, const QSize &size) {
    AnimaticRenderer renderer(sb, size, panelStartFrame(sb, from), settings.includeObjects,
                              settings.labels);
    for (int i = from; i < to && !cancelled; ++i) {
      Larkmere::Panel *panel = sb->getPanel(i);
      if (!panel) continue;
      const bool moving = AnimaticRenderer::cameraMoves(panel);
      QString failure;
      renderer.renderPanel(panel, [&](const QImage &frame, int index) {
        // The exception is caught inside the callback and leaves it as text, so it does not unwind
        // through the renderer; the test after renderPanel() turns the text into a warning.
        try {
          // AVI frame numbers run one higher than QuickTime's: index 0 is saved as 0 in QuickTime
          // and as 1 in AVI.
          writer.saveFrame(quickTime ? index : index + 1, frame);
        } catch (const TImageException &e) {
          failure = e.getMessage();
          return false;
        }
        // The frame is already saved when the reporter is asked, so cancelling keeps it. The flag
        // also ends the panel loop, and renderFrames() then still returns true: false is kept for
        // frames that failed.
        cancelled = !report.setProgress(index + 1);
        return !cancelled;
      });
      if (!failure.isEmpty()) {
        report.warning(cannotWrite(moving ? "It is not possible to generate the movie.\n"
                                          : "It is not possible to generate the animatic.\n",
                                   target, failure));
        return false;
      }
    }
    return true;
  }
};

} // namespace

QStringList leftOutSounds(Larkmere::StoryBoard *sb, int from, int to, SoundMix *mix) {
  return mix ? mix->getLeftOutSounds(soundStart(sb, from), sb->getFrameByPanel(to - 1))
             : QStringList();
}

QStringList leftOutSceneSounds(Larkmere::StoryBoard *sb, int first, int last, SoundMix *mix) {
  Larkmere::Scene *a = sb ? sb->getScene(first) : nullptr;
  Larkmere::Scene *b = sb ? sb->getScene(last) : nullptr;
  if (!mix || !a || !b) return QStringList();
  // The end is exclusive: a last scene that starts at frame 40 and has 25 frames gives 65.
  return mix->getLeftOutSounds(sb->getSceneStartFrame(a),
                               sb->getSceneStartFrame(b) + b->getFrameCount());
}

void addMovieSound(Larkmere::StoryBoard *sb, int from, int to, SoundMix &mix,
                   TLevelWriter &writer) {
  const int start = soundStart(sb, from);
  const int end = sb->getFrameByPanel(to - 1);
  const int chunk = 250;
  // From 100 to 700 the chunks are 100 to 350, 350 to 600 and 600 to 700; std::min keeps the last
  // one inside the range.
  for (int s = start; s < end; s += chunk)
    if (const TSoundTrackP track = mix.getMixedSoundTrack(s, std::min(s + chunk, end)))
      writer.saveSoundTrack(track);
}

ExportResult exportMovie(Larkmere::StoryBoard *sb, const QString &path, int from, int to,
                         int shrink, bool quickTime, const MovieExportSettings &settings,
                         ExportReporter &report) {
  // A null storyboard counts as 0 frames, so it is refused here and the code below can use sb
  // without a check.
  const int frameCount = sb ? sb->getFrameCount(from, to) : 0;
  if (frameCount <= 0) {
    report.warning(warningText(
        "It is not possible to generate the animatic.\nThe storyboard duration is 0 frames."));
    return ExportResult::Failed;
  }
  // Written beside the target under a hidden name and renamed over it once complete.
  const QFileInfo target(path);
  // The writer takes its format from the suffix.
  FileOps::BesideFile temp(target.absoluteFilePath(),
                           quickTime ? QStringLiteral(".mov") : QStringLiteral(".avi"));
  // Declared after temp, so on an early return the writer is destroyed before the owner of its
  // file.
  std::unique_ptr<TLevelWriter> writer;
  try {
    if (!temp.isValid()) throw TImageException(temp.errorString());
    writer = std::make_unique<TLevelWriter>(TFilePath(temp.fileName()), settings.properties);
    writer->setFrameRate(sb->getFPS());
  } catch (const TImageException &e) {
    // No player holds a file here: the folder or the disk said no, and the user hears which.
    report.warning(
        cannotWrite("It is not possible to generate the movie.\n", target, e.getMessage()));
    return ExportResult::Failed;
  }
  report.startProgress(
      quickTime ? QCoreApplication::translate("ExportCmd", "Generating QuickTime Animatic...")
                : QCoreApplication::translate("ExportCmd", "Generating AVI Animatic..."),
      frameCount);
  Run run{sb, target, from, to, quickTime, settings, report};
  const QSize size = AnimaticRenderer::frameSize(sb->getCameraSize(), shrink);
  if (!run.renderFrames(*writer, size)) {
    writer.reset(); // a failed writer removes its file
    report.endProgress();
    return ExportResult::Failed;
  }
  QString why;
  try {
    // A cancelled run skips the sound but still closes the writer, which makes the frames so far a
    // finished movie.
    if (!run.cancelled && settings.mix) addMovieSound(sb, from, to, *settings.mix, *writer);
    writer->close();
  } catch (const TImageException &e) {
    why = e.getMessage();
  }
  // The writer goes before the commit, so that it no longer holds the file when that is renamed.
  writer.reset();
  // Reached by finished and cancelled runs alike. After an error in the sound or in close() the
  // target is left alone; a failed commit fills why itself, so one test below covers both.
  if (why.isEmpty()) temp.commit(&why);
  report.setProgress(frameCount);
  report.endProgress();
  if (!why.isEmpty()) {
    report.warning(cannotWrite("It is not possible to generate the movie.\n", target, why));
    return ExportResult::Failed;
  }
  // Comes after the failure test: a cancelled export whose file could not take its place counts as
  // Failed.
  if (run.cancelled) return ExportResult::Cancelled;
  ExportClosing closing = showWrittenDocument(target.absoluteFilePath());
  closing.addLeftOutSounds(leftOutSounds(sb, from, to, settings.mix));
  report.done(closing);
  return ExportResult::Done;
}

} // namespace ExportCmd
