/*
 * Writes one PNG for each panel sketch in a range of scenes. exportSketchImages walks scenes and
 * panels, and an ImageExportRun decides for each file whether it may be written, writes it and
 * keeps count. A failed picture does not stop the loop; the counts decide afterwards between a
 * warning, a cancel and the closing message.
 */
#include "export/imageexport.h"

#include "document/fileops.h"
#include "export/exportreporter.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "texception.h"
#include "timageio.h"
#include "traster.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ExportCmd {

namespace {

// The number n selects the plural form and fills %n; -1 stands for a text without a count.
QString text(const char *source, int n = -1) {
  return QCoreApplication::translate("ExportCmd", source, "WARNING", n);
}

QString padded(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

// One export's answers to the overwrite question and its failures.
struct ImageExportRun {
  // Keeps a reference to the question, so the caller's function must outlive the run.
  explicit ImageExportRun(const OverwriteQuestion &a) : ask(a) {}
  const OverwriteQuestion &ask;
  // Starts as a plain Yes, not Yes to All, so the first existing file does raise the question.
  OverwriteAnswer answer = OverwriteAnswer::Yes;
  int failed = 0, written = 0;
  QString firstFailure, firstReason;

  // A new file needs no answer and is written even after No to All. Plain answers hold for one
  // file: after Yes, the next existing file asks again, while after Yes to All it does not.
  // Without a question function, existing files are kept.
  bool mayWrite(const QString &path, const QString &fileName) {
    if (!QFileInfo::exists(path)) return true;
    if (answer != OverwriteAnswer::YesToAll && answer != OverwriteAnswer::NoToAll)
      answer = ask ? ask(fileName) : OverwriteAnswer::No;
    return answer == OverwriteAnswer::Yes || answer == OverwriteAnswer::YesToAll;
  }

  // The picture is encoded in memory first, and a failed encoding never reaches the disk. Either
  // step leaves its cause in reason.
  void write(Sketch *sketch, const QString &path, bool includeObjects) {
    const QImage picture = sketch->getOverallImage(false, includeObjects, Qt::white, 1.0, true);
    QString reason;
    QByteArray bytes;
    // Written beside its name and put in its place: complete, or the old picture as it was.
    if (TImageWriter::encode(TRaster32Factory::fromQImage(picture), "png", &bytes, &reason) &&
        FileOps::replaceFile(path, bytes, &reason)) {
      ++written;
      return;
    }
    // The old count is compared, so only the first failure stores its path and reason; later ones
    // just raise the count.
    if (failed++ == 0) firstFailure = path, firstReason = reason;
  }
};

} // namespace

QString sketchImageName(const QString &name, int scene, int panel) {
  return name + QLatin1Char('_') + padded(scene) + QLatin1Char('_') + padded(panel) +
         QStringLiteral(".png");
}

ExportResult exportSketchImages(Larkmere::StoryBoard *sb, const QString &folder,
                                const QString &name, int from, int to, bool includeObjects,
                                const OverwriteQuestion &ask, ExportReporter &report) {
  ImageExportRun run(ask);
  bool cancelled = false;
  // Both ends are included: scenes 2 to 4 make 3 steps.
  report.startProgress(text("Generating Images..."), to - from + 1);
  // With a null storyboard the loop does not run, and the result is Done with nothing written.
  for (int i = from; sb && i <= to && !cancelled; ++i) {
    if (Larkmere::Scene *scene = sb->getScene(i)) {
      for (int p = 0; p < scene->getPanelCount(); ++p) {
        Larkmere::Panel *panel = scene->getPanel(p);
        Sketch *sketch = panel ? panel->getSketch() : nullptr;
        if (!sketch) continue;
        // The loops count from 0 and the names from 1, so the first panel of the first scene ends
        // in _001_001.png.
        const QString fileName = sketchImageName(name, i + 1, p + 1);
        const QString path = folder + QStringLiteral("//") + fileName;
        if (run.mayWrite(path, fileName)) run.write(sketch, path, includeObjects);
      }
    }
    // Missing scenes count as steps too, which keeps the progress in line with the announced
    // total.
    cancelled = !report.setProgress(i - from + 1);
  }
  report.setProgress(to - from + 1);
  report.endProgress();
  // Failures come before the cancel, so the warning is shown even when the user stopped the
  // export.
  if (run.failed > 0) {
    report.warning(cannotWriteFileMessage(run.firstFailure, run.firstReason) + QLatin1Char('\n') +
                   text("%n picture(s) could not be written.", run.failed));
    return ExportResult::Failed;
  }
  if (cancelled) return ExportResult::Cancelled;
  // Pictures all kept as they were leave nothing to find.
  if (run.written > 0) report.done(ExportClosing(folder));
  return ExportResult::Done;
}

} // namespace ExportCmd
