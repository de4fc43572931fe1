/*
 * Renders a range of panels into a Flash movie held in memory and then saves it. exportFlash
 * checks the length, sets up the writer and its sound, and lets FlashRun add the frames panel by
 * panel. writeBeside then stores the movie through a temporary file. Failures from any of these
 * steps end up in one reason string, which is reported after the progress display has closed. A
 * cancelled run takes the same path through saving, but ends without the closing message.
 */
#include "export/flashexport.h"

#include "document/fileops.h"
#include "export/exportcmd.h"
#include "export/exportreporter.h"
#include "export/soundmix.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "texception.h"
#include "tflash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace ExportCmd {

namespace {

QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCmd", text, "WARNING");
}

const char *const CannotMakeAnimatic = "It is not possible to generate the animatic.\n";

// The camera framing of frame k as the Flash writer takes it (y up, origin at the stage's
// centre, the picture centred on it): the canvas centre's offset in the frame, the camera's
// scale and its angle.
TAffine frameMatrix(const Sketch *s, int k, bool moving, const QSize &camera, const QSize &canvas) {
  // A camera that stands still is read at frame 0 for every k.
  const QTransform m = s->getCameraMatrix(moving ? k : 0, camera);
  // Example: with a 1920 by 1080 camera and the canvas centre mapped to (1000, 500), the offset is
  // 40 to the right and, with y turned upwards, 40 up.
  const QPointF c = m.map(QPointF(canvas.width() * 0.5, canvas.height() * 0.5));
  const QPair<double, double> scale = s->getCameraScale(k, camera);
  // Rotation and scale act about the picture's centre, which lies on the origin, and the
  // translation places the result; another order would scale or turn the offset too.
  return TTranslation(c.x() - camera.width() * 0.5, -(c.y() - camera.height() * 0.5)) *
         TScale(scale.first, scale.second) * TRotation(s->getCameraAngle(k));
}

// State of one export, carried across panels. It is filled by position in exportFlash, so the
// order of the leading members matters. The renderer is built from sb, canvas and objects and must
// stay declared after them. The writer and the reporter are references and have to outlive the
// run.
struct FlashRun {
  Larkmere::StoryBoard *sb;
  QSize camera, canvas;
  bool objects;
  int frameCount;
  TFlash &flash;
  ExportReporter &report;
  // Draws animation and transitions in canvas pixels.
  AnimaticRenderer content{sb, canvas, 0, objects, AnimaticLabelSettings()};
  // Frames finished over the whole range, not within a panel.
  int index = 0;
  bool cancelled = false;

  // The panel's frames; a panel that neither moves its layers nor has transitions hands the
  // writer one picture for all of them.
  void renderPanel(Larkmere::Panel *panel) {
    // A panel without a sketch or without duration adds no frame and leaves the index alone.
    Sketch *s = panel->getSketch();
    if (!s || panel->getTime() <= 0) return;
    QImage base(canvas, QImage::Format_ARGB32);
    base.fill(3); // transparent
    {
      // The inner block ends the painter before the image is converted, so that all drawing has
      // reached it.
      QPainter p(&base);
      p.drawImage(0, 0, s->getOverallImage(false, objects, Qt::white, 1.0, true));
    }
    TRasterImageP picture(new TRasterImage(imageToRaster(base)));
    const bool redraw = s->getAnimationCount() != 0 || panel->hasTransition();
    const bool moving = AnimaticRenderer::cameraMoves(panel);
    for (int k = 0; k < panel->getTime() && !cancelled; ++k) {
      if (redraw) {
        {
          QPainter p(&base);
          content.drawFrameContent(p, panel, k);
        }
        picture = TRasterImageP(new TRasterImage(imageToRaster(base)));
      }
      // Takes the running index, not k: after a panel of 10 frames, frame 0 of the next one is
      // movie frame 10.
      flash.beginFrame(index);
      flash.multMatrix(frameMatrix(s, k, moving, camera, canvas));
      flash.draw(picture);
      // The first argument is true for the final frame alone: index 14 in a movie of 15 frames.
      flash.endFrame(index == frameCount - 1, 0, true);
      ++index;
      // Reported after the increment, so the figure is the number of finished frames; a refusal
      // stops this loop and the panel loop in exportFlash.
      cancelled = !report.setProgress(index);
    }
  }
};

// Writes the movie beside the target and renames it over the target; the reason of a failure.
QString writeBeside(TFlash &flash, const QFileInfo &target) {
  // Declared before the file, so an early return closes the file before the temporary one is
  // disposed of. Until commit the target is not touched.
  FileOps::BesideFile temp(target.absoluteFilePath(), QStringLiteral(".swf"));
  if (!temp.isValid()) return temp.errorString();
  QFile file(temp.fileName());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
  try {
    flash.writeMovie(&file);
  } catch (const TException &e) {
    return e.getMessage();
  }
  // Brings out write errors still waiting in the buffer, such as a full disk, before the result is
  // accepted.
  if (!file.flush()) return file.errorString();
  file.close();
  QString why;
  // The data is synced before the rename; the other way round, a crash could leave the target name
  // on an incomplete file.
  if (!FileOps::syncFile(temp.fileName(), &why) || !temp.commit(&why)) return why;
  return QString();
}

} // namespace

ExportResult exportFlash(Larkmere::StoryBoard *sb, const QString &path, int from, int to,
                         const FlashExportSettings &settings, ExportReporter &report) {
  // A null storyboard counts as 0 frames and so ends in the same warning as an empty range.
  const int frameCount = sb ? sb->getFrameCount(from, to) : 0;
  if (frameCount <= 0) {
    report.warning(warningText(
        "It is not possible to generate the animatic.\nThe storyboard duration is 0 frames."));
    return ExportResult::Failed;
  }
  // Tested before any rendering, so a range that is too long costs no time and leaves the target
  // alone.
  if (frameCount > TFlash::MaxFrames) {
    report.warning(warningText("It is not possible to generate the animatic.\nThe range lasts %1 "
                               "frames; a Flash file holds at most %2.")
                       .arg(frameCount)
                       .arg(TFlash::MaxFrames));
    return ExportResult::Failed;
  }
  const QFileInfo target(path);
  report.startProgress(QCoreApplication::translate("ExportCmd", "Generating Flash SWF Animatic..."),
                       frameCount);
  QString why;
  bool cancelled = false;
  try {
    TFlash flash(sb->getCameraSize().width(), sb->getCameraSize().height(), frameCount,
                 sb->getFPS(), target.absolutePath());
    flash.enableAlphaChannelForRaster(false);
    flash.setSoundRate(11025);
    flash.setBackgroundColor(TPixelRGBM32::White);
    if (settings.mix) {
      // The range starts where the panel before it ends; panel 0 has none before it, hence the
      // special case.
      const int start = from == 0 ? 0 : sb->getFrameByPanel(from - 1);
      if (const TSoundTrackP track =
              settings.mix->getMixedSoundTrack(start, sb->getFrameByPanel(to - 1)))
        flash.putSound(track, 0);
    }
    FlashRun run{
        sb,    sb->getCameraSize(), sb->getCanvasSize(), settings.includeObjects, frameCount, flash,
        report};
    for (int i = from; i < to && !run.cancelled; ++i)
      if (Larkmere::Panel *panel = sb->getPanel(i)) run.renderPanel(panel);
    cancelled = run.cancelled;
    // Reached after a cancel as well, so the frames drawn so far are saved.
    why = writeBeside(flash, target);
  } catch (const TException &e) {
    why = e.getMessage();
  } catch (const std::exception &e) {
    why = QString::fromLocal8Bit(e.what());
  }
  // Runs on success, failure and cancel alike, so the progress display is closed before a message
  // appears.
  report.setProgress(frameCount);
  report.endProgress();
  // Tested before the cancel: a cancelled export whose file could not be written counts as failed.
  if (!why.isEmpty()) {
    report.warning(
        warningText(CannotMakeAnimatic) +
        cannotWriteFileMessage(QDir::toNativeSeparators(target.absoluteFilePath()), why));
    return ExportResult::Failed;
  }
  if (cancelled) return ExportResult::Cancelled;
  ExportClosing closing = showWrittenDocument(target.absoluteFilePath());
  closing.addLeftOutSounds(leftOutSounds(sb, from, to, settings.mix));
  report.done(closing);
  return ExportResult::Done;
}

} // namespace ExportCmd
