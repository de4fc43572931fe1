// Writes a picture of the timeline as a user sees it (the ruler with its handle and time code,
// six panels with their thumbnails, three audio tracks with clips and waveforms: a selected clip,
// a track switched off), and one with its header column (panels with fade, dissolve and wipe, the
// camera strip, three animation strips, two audio tracks, one switched off) into a folder: the
// first argument, or the build folder's "screenshots". Runs offscreen under CTest.

#include "stripfixture.h"

#include "app/tapp.h"
#include "commands/transitioncmd.h"
#include "model/audiotrack.h"
#include "model/palette.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timelineheader.h"
#include "timeline/timelinerulerheader.h"

#include "screenshotmain.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>

namespace {
QString g_outputDir;

void paintSketches(const Larkmere::StoryBoard *sb) {
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    QImage layer = sb->getPanel(i)->getSketch()->getLayer(0)->getImage();
    layer.fill(Qt::white);
    QPainter p(&layer);
    p.setBrush(QColor::fromHsv(i * 50, 120, 220));
    p.drawEllipse(layer.rect().adjusted(200 + i * 80, 150, -600 + i * 60, -200));
  }
}

// The header column and the timeline side by side, as the timeline's window puts them.
QImage besideHeaders(TimeLineHeader *header, TimeLine *t) {
  const QImage left = header->grab().toImage(), right = t->grab().toImage();
  QImage image(left.width() + right.width(), std::max(left.height(), right.height()),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(grey140);
  QPainter p(&image);
  p.drawImage(0, 0, left);
  p.drawImage(left.width(), 0, right);
  return image;
}
} // namespace

class TimeLineScreenshot : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void timeLine() {
    QVERIFY(QDir().mkpath(g_outputDir));
    fixture::ShownTimeLine scope({48, 24, 36, 24, 60, 30}, 1000);
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    paintSketches(sb);
    for (const char *name : {"Dialogue", "Music", "Effects"})
      t->addAudioStrip(name, true, true, 1.0);
    // Clips with waveforms: the first trimmed and selected, the third track switched off.
    fixture::MessageLog log;
    QVERIFY(
        t->getAudioStrip(0)->insertSoundSequence(5, fixture::soundFile("mix-a-44100.wav"), 2, 0));
    QVERIFY(
        t->getAudioStrip(1)->insertSoundSequence(40, fixture::soundFile("mix-b-44100.wav"), 0, 0));
    QVERIFY(t->getAudioStrip(2)->insertSoundSequence(
        20, fixture::soundFile("sine440-22050-mono16.wav"), 0, 3));
    t->getAudioStrip(2)->getTrack()->setSoundEnabled(false);
    t->getSoundSelection()->selectAt({{0, 0}}, true);
    t->reset(true);
    t->updateHeight();
    t->setZoomFactor(-4, 0);
    t->setCurrentFrame(30);
    for (int i = 0; i < sb->getPanelCount(); ++i)
      QVERIFY(plotvane_test::waitForBackground([t, i] { return !t->getPanelImage(i).isNull(); }));
    QApplication::processEvents();
    const QImage image = t->grab().toImage();
    // Kept before the checks, so that a failing one can be looked at.
    const QString path = QDir(g_outputDir).filePath("timeline.png");
    QVERIFY2(image.save(path), qPrintable(path));
    QCOMPARE(image.height(), (102 + 3 * 51) * int(image.devicePixelRatio()));
    // The ruler on top, the panels below the camera band, a thumbnail in the first panel.
    QCOMPARE(image.pixelColor(500, 5), grey200);
    QVERIFY(image.pixelColor(10, 20 + 15 + 20) != grey140);
    // The audio bands at scale 0.68: a selected block, a waveform, a block switched off.
    const int bands = t->getAudioStrip(0)->mapTo(t, QPoint(0, 0)).y();
    QCOMPARE(image.pixelColor(150, bands + 45), selectedSoundColor);
    QCOMPARE(image.pixelColor(350, bands + 51 + 25), soundWaveColor);
    QCOMPARE(image.pixelColor(250, bands + 102 + 45), grey140);
  }

  void timeLineWithHeaders() {
    QVERIFY(QDir().mkpath(g_outputDir));
    fixture::ShownTimeLine scope({48, 24, 36, 24, 60, 30}, 1000);
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    auto panel = [&](int i) { return sb->getPanel(i); };
    paintSketches(sb);
    TransitionCmd::addFadeInTransition(panel(0), Qt::black);
    TransitionCmd::addDissolveTransition(panel(1), panel(2));
    TransitionCmd::addWipeTransition(panel(3), panel(4), true);
    TransitionCmd::addFadeOutTransition(panel(5), Qt::black);
    panel(1)->getSketch()->setCamera(fixture::movingCamera(4, 4, 8, 10));
    panel(4)->getSketch()->setCamera(fixture::movingCamera(0, 10, 12, 20));
    // Three animated layers on one panel, one on another: three animation strips.
    for (int k = 0; k < 3; ++k)
      panel(2)->getSketch()->addLayer(fixture::movingLayer());
    panel(4)->getSketch()->addLayer(fixture::movingLayer());
    fixture::MessageLog log;
    t->addAudioStrip("Dialogue", true, true, 1.0);
    t->addAudioStrip("Music", true, true, 0.6);
    QVERIFY(
        t->getAudioStrip(0)->insertSoundSequence(5, fixture::soundFile("mix-a-44100.wav"), 0, 0));
    QVERIFY(
        t->getAudioStrip(1)->insertSoundSequence(40, fixture::soundFile("mix-b-44100.wav"), 0, 0));
    for (int k = 0; k < 3; ++k)
      TApp::instance()->setAnimationStripVisible(k, true);
    t->reset(true);
    t->updatePanels(true);
    t->setZoomFactor(-4, 0);
    t->setCurrentFrame(30);
    TimeLineHeader header(nullptr, t);
    header.show();
    // The second track switched off by its speaker, as the user does.
    auto *music = static_cast<AudioHeader *>(header.getAudioHeaders()[1]);
    fixture::mouse(music, QEvent::MouseButtonPress, QPoint(5, music->height() - 5), Qt::LeftButton);
    QVERIFY(!music->getTrack()->isSoundEnabled());
    for (int i = 0; i < sb->getPanelCount(); ++i)
      QVERIFY2(plotvane_test::waitForBackground([t, i] { return !t->getPanelImage(i).isNull(); }),
               qPrintable(QString::number(i) + (t->isDrawingThumbnail() ? " drawing" : " idle")));
    QApplication::processEvents();
    const QImage image = besideHeaders(&header, t);
    const QString path = QDir(g_outputDir).filePath("timeline-headers.png");
    QVERIFY2(image.save(path), qPrintable(path));
    QCOMPARE(header.getAnimationHeaders().size(), 3);
    QCOMPARE(header.height(), t->height());
    // Each header beside its strip, in the strip's colour.
    const int x0 = header.width();
    const QList<QPair<QWidget *, QWidget *>> rows{
        {header.getPanelHeader(), t->getPanelStrip()},
        {header.getCameraHeader(), t->getCameraStrip()},
        {header.getAnimationHeaders()[0], t->getAnimationStrip(0)},
        {header.getAnimationHeaders()[2], t->getAnimationStrip(2)},
        {header.getAudioHeaders()[0], t->getAudioStrip(0)},
        {header.getAudioHeaders()[1], t->getAudioStrip(1)}};
    const QList<QColor> colours{headerPanelColor,     headerCameraColor, headerAnimationColor,
                                headerAnimationColor, headerAudioColor,  grey140};
    for (int k = 0; k < rows.size(); ++k) {
      const int top = rows[k].second->mapTo(t, QPoint(0, 0)).y();
      QCOMPARE(rows[k].first->mapTo(&header, QPoint(0, 0)).y(), top);
      QCOMPARE(rows[k].first->height(), rows[k].second->height());
      QCOMPARE(image.pixelColor(2, top + 4), colours[k]);
    }
    // The strips at scale 0.68: the fade's colour, the dissolve over two blocks, the camera
    // and animation bars, the switched-off clip.
    const double s = t->getScaleFactor();
    auto stripY = [&](QWidget *strip, int dy) { return strip->mapTo(t, QPoint(0, dy)).y(); };
    auto fx = [&](int frame) { return x0 + int(frame * 10 * s); };
    QCOMPARE(image.pixelColor(fx(1), stripY(t->getPanelStrip(), 2)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(fx(72), stripY(t->getPanelStrip(), 3)), transitionColor);
    QCOMPARE(image.pixelColor(fx(48 + 12),
                              stripY(t->getCameraStrip(), t->getCameraStrip()->height() / 2)),
             cameraStripColor);
    QCOMPARE(image.pixelColor(fx(72 + 18), stripY(t->getAnimationStrip(2),
                                                  t->getAnimationStrip(2)->height() / 2)),
             animationStripColor);
  }
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<TimeLineScreenshot>(argc, argv, g_outputDir);
}

#include "timelinescreenshot.moc"
