// Writes a picture of the timeline as a user sees it (the ruler with its handle and time code,
// six panels with their thumbnails, three audio tracks) into a folder: the first argument, or the
// build folder's "screenshots". Runs offscreen under CTest.

#include "timelinefixture.h"

#include "model/audiotrack.h"
#include "model/palette.h"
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
    t->reset(true);
    t->updateHeight();
    t->setZoomFactor(-4, 0);
    t->setCurrentFrame(30);
    for (int i = 0; i < sb->getPanelCount(); ++i)
      QTRY_VERIFY(!t->getPanelImage(i).isNull());
    QApplication::processEvents();
    const QImage image = t->grab().toImage();
    QCOMPARE(image.height(), (102 + 3 * 51) * int(image.devicePixelRatio()));
    // The ruler on top, the panels below the camera band, a thumbnail in the first panel.
    QCOMPARE(image.pixelColor(500, 5), grey200);
    QVERIFY(image.pixelColor(10, 20 + 15 + 20) != grey140);
    const QString path = QDir(g_outputDir).filePath("timeline.png");
    QVERIFY2(image.save(path), qPrintable(path));
  }
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<TimeLineScreenshot>(argc, argv, g_outputDir);
}

#include "timelinescreenshot.moc"
