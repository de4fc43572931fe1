// Writes a picture of the animatic previewer as a user sees it: a frame in the middle of a
// dissolve, the time code, scene time code, scene number and episode code burned in along the
// bottom, into a folder: the first argument, or the build folder's "screenshots". Runs offscreen
// under CTest.

#include "export/moviefixture.h"

#include "app/storyboardhandle.h"
#include "playback/animaticframecomposer.h"
#include "timeline/previewer.h"

#include "screenshotmain.h"

#include <QDir>

namespace {
QString g_outputDir;
} // namespace

class PreviewerScreenshot : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void midDissolve() {
    QVERIFY(QDir().mkpath(g_outputDir));
    std::unique_ptr<QUndoStack> stack;
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
    const QSize camera(640, 360);
    fixture::animaticStoryBoard(sb, camera, 24);
    sb->setEpisodeCode("EP104");
    TApp *app = TApp::instance();
    app->setIncludeSceneNumbering(true);
    app->setIncludeEpisodeCode(true);
    app->setIncludeSceneTimeCode(true);
    app->setAnimaticLabelPosition(0);

    Previewer p;
    p.resize(camera.width() + 80, camera.height()); // letterboxed at the sides
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.init(true);
    // Panel 1 dissolves over its last two frames into panel 2: frame 9 is the second of them.
    p.setCurrentFrame(9);
    QApplication::processEvents();
    const QImage image = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Kept before the checks, so that a failing one can be looked at.
    const QString path = QDir(g_outputDir).filePath("previewer-dissolve.png");
    QVERIFY2(image.save(path), qPrintable(path));

    QCOMPARE(image.size(), p.size() * int(image.devicePixelRatio()));
    QCOMPARE(p.getTimeCodeString(9), QString("0:00:00:09"));
    // The picture is centred: the camera frame begins 40 pixels in.
    QCOMPARE(p.getFitMatrix().dx(), 40.0);
    // Both panels show through: the pixel is neither panel's own colour.
    const QColor mixed = image.pixelColor(40 + 20, 20);
    QVERIFY2(mixed != QColor(40, 120, 200) && mixed != QColor(230, 200, 60),
             qPrintable(mixed.name()));
    // The labels change the picture along the bottom edge only.
    AnimaticFrameComposer composer;
    composer.setFrameSize(camera);
    const QImage plain = composer.compose(sb->getPanel(0), 9).convertToFormat(QImage::Format_RGB32);
    int labelled = 0, elsewhere = 0;
    for (int y = 0; y < camera.height(); ++y)
      for (int x = 0; x < camera.width(); ++x) {
        const QRgb a = image.pixel(40 + x, y), b = plain.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        if (d <= 16) continue;
        (y > camera.height() * 0.85 ? labelled : elsewhere)++;
      }
    QVERIFY2(labelled > 500 && elsewhere == 0,
             qPrintable(QString("%1 %2").arg(labelled).arg(elsewhere)));
  }
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<PreviewerScreenshot>(argc, argv, g_outputDir);
}

#include "previewerscreenshot.moc"
