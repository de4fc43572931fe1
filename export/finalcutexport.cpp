/*
 * Exports a range of scenes as one movie clip each, plus a Final Cut file that refers to them.
 * exportFinalCut checks the range, makes the clip folder, then runs ClipRun::writeClip for each
 * scene that has a clip, and calls writeXml last. One renderer serves all clips, so its running
 * frame index continues from scene to scene and also drives the progress. A failure or a cancel
 * ends the loop before the Final Cut file is written, while clips already in place stay there.
 */
#include "export/finalcutexport.h"

#include "document/fileops.h"
#include "export/exportreporter.h"
#include "export/finalcutwriter.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "texception.h"
#include "tlevelwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace ExportCmd {

namespace {

QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCmd", text, "WARNING");
}

QString cannotWrite(const QString &path, const QString &why) {
  return cannotWriteFileMessage(QDir::toNativeSeparators(path), why);
}

// The state shared by the clips of one export. Settings, report and renderer are held by
// reference, so they must outlive the run. Once cancelled is set, it stops the panel loop here and
// the scene loop in exportFinalCut.
struct ClipRun {
  Larkmere::StoryBoard *sb;
  const QFileInfo file;
  int first, last, total;
  bool quickTime;
  const FinalCutExportSettings &settings;
  ExportReporter &report;
  AnimaticRenderer &renderer;
  bool cancelled = false;

  QString suffix() const { return quickTime ? QStringLiteral("mov") : QStringLiteral("avi"); }
  // Counts within the chosen range: with first 2 and last 5, scene 3 shows [ 2 / 4 ].
  QString label(int scene) const {
    return QCoreApplication::translate("ExportCmd", "Generating clips... [ %1 / %2 ]")
        .arg(scene - first + 1)
        .arg(last - first + 1);
  }

  // Renders the scene's panels into the writer; the warning for a frame that failed.
  QString renderScene(Larkmere::Scene *scene, TLevelWriter &writer, const QString &clip) {
    // The index at which this clip begins, since the renderer does not restart for each scene.
    // With a clip start of 48, index 50 is saved as frame 2 of a mov or frame 3 of an avi, whose
    // frames are numbered from 1.
    const int clipStart = renderer.getRunningIndex();
    for (int j = 0; j < scene->getPanelCount() && !cancelled; ++j) {
      Larkmere::Panel *panel = scene->getPanel(j);
      if (!panel) continue;
      QString failure;
      renderer.renderPanel(panel, [&](const QImage &frame, int index) {
        try {
          const int number = index - clipStart;
          writer.saveFrame(quickTime ? number : number + 1, frame);
        } catch (const TImageException &e) {
          // The error is kept in a local and reported after renderPanel returns, so the exception
          // does not pass through the renderer.
          failure = e.getMessage();
          return false;
        }
        cancelled = !report.setProgress(index + 1);
        return !cancelled;
      });
      if (!failure.isEmpty()) {
        const char *text = AnimaticRenderer::cameraMoves(panel)
                               ? "It is not possible to generate the movie.\n%1"
                               : "It is not possible to generate the animatic.\n%1";
        return warningText(text).arg(cannotWrite(clip, failure));
      }
    }
    return QString();
  }

  // One clip: written beside its name with the scene's sound (unless cancelled), then renamed
  // into place. The warning when it failed.
  QString writeClip(int i, Larkmere::Scene *scene) {
    const QString clip = FinalCutWriter::clipPath(file, i, suffix());
    // The writer takes its format from the suffix.
    FileOps::BesideFile temp(clip, QLatin1Char('.') + suffix());
    std::unique_ptr<TLevelWriter> writer;
    try {
      if (!temp.isValid()) throw TImageException(temp.errorString());
      writer = std::make_unique<TLevelWriter>(TFilePath(temp.fileName()), settings.properties);
      writer->setFrameRate(sb->getFPS());
    } catch (const TImageException &e) {
      return warningText("It is not possible to generate movie clips.\n") +
             cannotWrite(clip, e.getMessage());
    }
    const QString failed = renderScene(scene, *writer, clip);
    if (!failed.isEmpty()) return failed; // the writer removes its file
    QString why;
    try {
      // The end is one past the last panel: a scene with panels 4 to 6 passes 4 and 7.
      const int firstPanel = scene->getPanel(0)->getGlobalIndex();
      const int endPanel = scene->getPanel(scene->getPanelCount() - 1)->getGlobalIndex() + 1;
      // A cancelled clip gets no sound, but the frames rendered so far are still closed and
      // renamed into place.
      if (!cancelled && settings.mix)
        addMovieSound(sb, firstPanel, endPanel, *settings.mix, *writer);
      writer->close();
    } catch (const TImageException &e) {
      why = e.getMessage();
    }
    // The writer is destroyed before the commit, so that it is finished with the file when the
    // rename happens.
    writer.reset();
    // Both a failed close and a failed rename end up in why; after a failed close no rename is
    // tried.
    if (why.isEmpty()) temp.commit(&why);
    if (!why.isEmpty())
      return warningText("It is not possible to generate movie clips.\n") + cannotWrite(clip, why);
    return QString();
  }
};

// The Final Cut file, written beside the path and renamed over it; the reason of a failure.
QString writeXml(Larkmere::StoryBoard *sb, const QFileInfo &file, int first, int last,
                 bool quickTime, bool audio) {
  // The document is built in memory first, so the file on disk changes only in the single replace
  // step.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  FinalCutWriter writer(sb, file, first, last);
  // Must agree with ClipRun::suffix, or the file would name clips that were not written.
  writer.setClipSuffix(quickTime ? QStringLiteral("mov") : QStringLiteral("avi"));
  writer.setAudio(audio);
  writer.writeFile(&buffer);
  QString why;
  if (FileOps::replaceFile(file.absoluteFilePath(), buffer.data(), &why)) return QString();
  return why;
}

} // namespace

ExportResult exportFinalCut(Larkmere::StoryBoard *sb, const QString &path, int first, int last,
                            int shrink, bool quickTime, const FinalCutExportSettings &settings,
                            ExportReporter &report) {
  int total = 0;
  // A null storyboard skips the loop, leaving a total of 0, so it gets the same warning as an
  // empty range.
  for (int i = first; sb && i <= last; ++i)
    if (Larkmere::Scene *scene = sb->getScene(i)) total += scene->getFrameCount();
  if (!sb || last < first || total <= 0) {
    report.warning(warningText(
        "It is not possible to generate movie clips.\nThe storyboard duration is 0 frames."));
    return ExportResult::Failed;
  }
  const QFileInfo file(path);
  // Made before any frame, so that a folder that cannot take it is told at once, with the
  // system's reason; one that exists already is fine.
  const QString bin = FinalCutWriter::binFolder(file);
  QString why;
  if (!FileOps::makeFolder(bin, &why)) {
    report.warning(warningText("It is not possible to generate movie clips.\n") +
                   cannotWrite(bin, why));
    return ExportResult::Failed;
  }
  // A copy, so that the time code label can be switched off for clips without changing the
  // caller's settings.
  AnimaticLabelSettings labels = settings.labels;
  labels.timeCode = false;
  Larkmere::Scene *firstScene = sb->getScene(first);
  AnimaticRenderer renderer(sb, AnimaticRenderer::frameSize(sb->getCameraSize(), shrink),
                            firstScene ? sb->getSceneStartFrame(firstScene) : 0,
                            settings.includeObjects, labels);
  ClipRun run{sb, file, first, last, total, quickTime, settings, report, renderer};
  report.startProgress(run.label(first), total);
  QString failed;
  for (int i = first; i <= last && !run.cancelled && failed.isEmpty(); ++i) {
    Larkmere::Scene *scene = sb->getScene(i);
    if (!FinalCutWriter::hasClip(scene)) continue;
    report.setProgressLabel(run.label(i));
    failed = run.writeClip(i, scene);
  }
  // Reached after success, failure and cancel alike, so the progress is ended before a warning or
  // closing is shown.
  report.setProgress(total);
  report.endProgress();
  if (!failed.isEmpty()) {
    report.warning(failed);
    return ExportResult::Failed;
  }
  if (run.cancelled) return ExportResult::Cancelled;
  // Written only after the clip loop has ended without failure or cancel, so the file does not
  // refer to clips that were never made.
  why = writeXml(sb, file, first, last, quickTime, settings.audioStrips);
  if (!why.isEmpty()) {
    report.warning(cannotWrite(file.absoluteFilePath(), why));
    return ExportResult::Failed;
  }
  ExportClosing closing(file.absoluteFilePath(), bin);
  closing.addLeftOutSounds(leftOutSceneSounds(sb, first, last, settings.mix));
  report.done(closing);
  return ExportResult::Done;
}

} // namespace ExportCmd
