// Writes a picture of the timeline as a user sees it (the ruler with its handle and time code,
// six panels with their thumbnails, three audio tracks with clips and waveforms: a selected clip,
// a track switched off) into a folder: the first argument, or the
// build folder's "screenshots". Runs offscreen under CTest.

#include "timelinefixture.h"

#include "model/audiotrack.h"
#include "model/palette.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timelinerulerheader.h"

#include "screenshotmain.h"

#include <QDir>
#include <QPainter>

namespace {
QString g_outputDir;
} // namespace

class TimeLineScreenshot : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void timeLine() {
    QVERIFY(QDir().mkpath(g_outputDir));
    fixture::ShownTimeLine scope({48, 24, 36, 24, 60, 30}, 1000);
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    for (int i = 0; i < sb->getPanelCount(); ++i) {
      QImage layer = sb->getPanel(i)->getSketch()->getLayer(0)->getImage();
      layer.fill(Qt::white);
      QPainter p(&layer);
      p.setBrush(QColor::fromHsv(i * 50, 120, 220));
      p.drawEllipse(layer.rect().adjusted(200 + i * 80, 150, -600 + i * 60, -200));
    }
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
    t->getSoundSelection()->selectSound(0, 0, true);
    t->reset(true);
    t->updateHeight();
    t->setZoomFactor(-4, 0);
    t->setCurrentFrame(30);
    for (int i = 0; i < sb->getPanelCount(); ++i)
      QTRY_VERIFY(!t->getPanelImage(i).isNull());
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
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<TimeLineScreenshot>(argc, argv, g_outputDir);
}

#include "timelinescreenshot.moc"
