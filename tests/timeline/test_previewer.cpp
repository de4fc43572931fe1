#include "testmain.h"

#include "export/moviefixture.h"
#include "steppingsink.h"
#include "storyboardfixture.h"

#include "app/panelhandle.h"
#include "document/plvreader.h"
#include "export/animaticrenderer.h"
#include "export/exportcmd.h"
#include "export/movieexport.h"
#include "model/audiotrack.h"
#include "model/soundsequence.h"
#include "playback/animaticsound.h"
#include "playback/playbackclock.h"
#include "timeline/previewer.h"
#include "tlevelwriter.h"
#include "toutputproperties.h"
#include "tsoundoutputdevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A storyboard of one scene with panels of the durations at the frame rate.
Larkmere::StoryBoard *storyBoard(std::unique_ptr<QUndoStack> &stack, const QList<int> &durations,
                                 int fps) {
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  sb->setFPS(fps);
  fixture::addScene(sb, durations);
  return sb;
}

QList<int> frames(const QSignalSpy &spy) {
  QList<int> out;
  for (const QList<QVariant> &args : spy)
    out.append(args.at(0).toInt());
  return out;
}

QList<int> span(int from, int to) {
  QList<int> out;
  for (int f = from; f <= to; ++f)
    out.append(f);
  return out;
}

// A previewer on a clock moved by hand, one frame interval per tick.
struct Player {
  Previewer previewer;
  ManualClock *clock = nullptr;
  Player() {
    auto c = std::make_unique<ManualClock>();
    clock = c.get();
    previewer.setClock(std::move(c));
  }
  // Ticks until playback stops or the tick limit, each a whole frame later.
  void play(int maxTicks = 1000) {
    previewer.setIsPlaying(true);
    const qint64 frameUs = 1000000 / previewer.getFps();
    for (int i = 0; i < maxTicks && previewer.isPlaying(); ++i) {
      clock->setElapsedUs(clock->elapsedUs() + frameUs);
      previewer.onTimeOut();
    }
  }
};

// One audio track holding a clip from frame 0 whose samples name their frame.
void addFrameSound(Larkmere::StoryBoard *sb, unsigned int rate, int fps, int frames) {
  auto *track = new AudioTrack(QStringLiteral("Audio 1"));
  auto *clip = new SoundSequence(0, 0);
  clip->soundTrack = fixture::frameNumbers(rate, fps, frames);
  clip->duration = clip->soundTrack->getDuration();
  clip->computeValues();
  track->insertSoundSequence(0, clip);
  sb->insertAudioTrack(0, track);
}

// A previewer playing its sound into a sink that plays only when told.
struct SoundPlayer {
  Previewer previewer;
  fixture::SteppingSink *sink = nullptr;
  QList<int> shown;
  QList<qint64> heardAt; // the sink's position when each frame was shown
  int queuedTo = 0;      // the end of the last buffer queued
  explicit SoundPlayer(unsigned int rate) {
    previewer.setSoundEnabled(true);
    previewer.setSoundDeviceFactory([this, rate] {
      auto s = std::make_unique<fixture::SteppingSink>(TSoundTrackFormat(rate, 16, 1, true));
      sink = s.get();
      return std::make_unique<TSoundOutputDevice>(std::move(s));
    });
    QObject::connect(&previewer, &Previewer::currentFrameChanged, [this](int f) {
      shown << f;
      heardAt << sink->pulled();
    });
    QObject::connect(previewer.getSound(), &AnimaticSound::bufferQueued,
                     [this](int, int to) { queuedTo = std::max(queuedTo, to); });
  }
  // The sink plays `step` samples per tick; the worker's buffers are waited for, so none is late.
  bool play(qint64 step) {
    previewer.setIsPlaying(true);
    if (!previewer.getSound()->isRunning()) return false;
    AnimaticSound *sound = previewer.getSound();
    for (int i = 0; i < 100000 && previewer.isPlaying(); ++i) {
      if (!plotvane_test::waitForBackground(
              [&] { return sound->sampleOfFrame(queuedTo) >= sink->pulled() + step; }))
        return false;
      sink->pull(step);
      previewer.onTimeOut();
    }
    return true;
  }
};

// The share of pixels that differ by more than a level in some channel, and the mean difference.
QPair<double, double> difference(const QImage &a, const QImage &b, int level) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  qint64 over = 0, sum = 0;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      over += d > level;
      sum += d;
    }
  const double n = double(x.width()) * x.height();
  return {over / n, sum / n};
}

// Reads a document into a fresh current storyboard; false when it does not read.
bool openDocument(const QString &path, std::unique_ptr<QUndoStack> &stack) {
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  PlvReader reader(sb, QFileInfo(path));
  if (!reader.read(&file).ok()) return false;
  sb->update();
  return true;
}

// The frames of a lossless QuickTime movie of the whole storyboard, decoded by ffmpeg.
QList<QImage> exportedFrames(Larkmere::StoryBoard *sb, const QString &path, int shrink) {
  TOutputProperties props;
  TPropertyGroup *g = props.getFileFormatProperties("mov");
  static_cast<TStringProperty *>(g->getProperty(TMovieFormat::Codec))->setValue(L"PNG");
  MovieExportSettings settings;
  settings.properties = g;
  fixture::RecordingReport report;
  ExportCmd::setDocumentOpener([](const QString &) { return true; });
  const auto result =
      ExportCmd::exportMovie(sb, path, 0, sb->getPanelCount(), shrink, true, settings, report);
  ExportCmd::setDocumentOpener({});
  if (result != ExportCmd::ExportResult::Done) return {};
  return fixture::decodeFrames(path, AnimaticRenderer::frameSize(sb->getCameraSize(), shrink));
}

} // namespace

class TestPreviewer : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void cleanup() {
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Each mode plays its range once, frame after frame, then goes back to its start and stops.
  void playsTheRangeOfEachMode_data() {
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<int>("mode"); // 0 whole storyboard, 1 listed panels, 2 current panel
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("whole, 48 frames")
        << QList<int>{24, 24} << 0 << QList<int>() << -1 << span(1, 47) + QList<int>{0};
    // Unlisted panels are skipped, and the listed ones lose no frame.
    QTest::newRow("panels 2 and 5") << QList<int>{10, 10, 10, 10, 10, 10} << 1 << QList<int>{5, 2}
                                    << -1 << span(21, 29) + span(50, 59) + QList<int>{20};
    QTest::newRow("neighbouring panels 1 and 2")
        << QList<int>{10, 10, 10} << 1 << QList<int>{2, 1} << -1 << span(11, 29) + QList<int>{10};
    QTest::newRow("current panel 30..41")
        << QList<int>{30, 12, 10} << 2 << QList<int>() << 1 << span(31, 41) + QList<int>{30};
  }
  void playsTheRangeOfEachMode() {
    QFETCH(QList<int>, durations);
    QFETCH(int, mode);
    QFETCH(QList<int>, listed);
    QFETCH(int, current);
    QFETCH(QList<int>, shown);
    Larkmere::StoryBoard *sb = storyBoard(m_stack, durations, 25);
    if (current >= 0) TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(current));
    Player player;
    Previewer &p = player.previewer;
    p.init(true);
    if (mode == 1) p.setSelectedPanels(listed);
    if (mode == 2) {
      p.setSelectedPanelsOnly(true);
      p.resetSelectedPanels();
    }
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    QSignalSpy started(&p, &Previewer::playStarted);
    QSignalSpy finished(&p, &Previewer::playFinished);
    player.play();
    QCOMPARE(frames(changed), shown);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!p.isPlaying());
  }

  // A new rate is played at once, with no edit in between; playback under way stops for it.
  void followsARateChange() {
    storyBoard(m_stack, {48}, 12);
    Player player;
    Previewer &p = player.previewer;
    p.init(true);
    p.setIsPlaying(true);
    QSignalSpy finished(&p, &Previewer::playFinished);
    TApp::instance()->getStoryBoardHandle()->setFPS(24);
    QVERIFY(!p.isPlaying());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(p.getFps(), 24);
    QCOMPARE(p.getTimeCodeString(36), QStringLiteral("0:00:01:12"));
    // Half a second is twelve frames now.
    p.setIsPlaying(true);
    player.clock->setElapsedUs(500000);
    p.onTimeOut();
    QCOMPARE(p.getCurrentFrame(), 12);
  }

  // Looping starts again at the range's start without stopping.
  void loops() {
    storyBoard(m_stack, {5}, 25);
    Player player;
    Previewer &p = player.previewer;
    p.init(true);
    p.setLooping(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    QSignalSpy finished(&p, &Previewer::playFinished);
    player.play(12);
    QCOMPARE(frames(changed), span(1, 4) + span(0, 4) + span(0, 2));
    QVERIFY(p.isPlaying());
    QCOMPARE(finished.count(), 0);
    p.setIsPlaying(false);
    QCOMPARE(finished.count(), 1);
  }

  // Stepping stays inside the range and always announces the frame.
  void stepsAtTheEnds_data() {
    QTest::addColumn<int>("mode"); // 0 whole storyboard, 2 current panel (panel 1)
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("panelFrame");
    QTest::newRow("whole: previous at the start") << 0 << "p" << QList<int>{0} << 0;
    QTest::newRow("whole: end, next") << 0 << "en" << QList<int>{51, 51} << 9;
    QTest::newRow("whole: start, next, next") << 0 << "snn" << QList<int>{0, 1, 2} << 2;
    QTest::newRow("current: end") << 2 << "e" << QList<int>{41} << 11;
    QTest::newRow("current: end, next, previous") << 2 << "enp" << QList<int>{41, 41, 40} << 10;
    QTest::newRow("current: start, previous, next") << 2 << "spn" << QList<int>{30, 30, 31} << 1;
  }
  void stepsAtTheEnds() {
    QFETCH(int, mode);
    QFETCH(QString, steps);
    QFETCH(QList<int>, shown);
    QFETCH(int, panelFrame);
    Larkmere::StoryBoard *sb = storyBoard(m_stack, {30, 12, 10}, 24);
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(1));
    Previewer p;
    p.setSelectedPanelsOnly(mode == 2);
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    for (QChar c : steps) {
      if (c == 's') p.goToStartFrame();
      if (c == 'e') p.goToEndFrame();
      if (c == 'n') p.goToNextFrame();
      if (c == 'p') p.goToPreviousFrame();
    }
    QCOMPARE(frames(changed), shown);
    QCOMPARE(p.getPanelFrame(), panelFrame);
  }

  // setCurrentFrame keeps to the range and says nothing.
  void setCurrentFrameInsideTheRange() {
    storyBoard(m_stack, {10, 10}, 24);
    Previewer p;
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    p.setCurrentFrame(15);
    QCOMPARE(p.getCurrentFrame(), 15);
    QCOMPARE(p.getPanelFrame(), 5);
    p.setCurrentFrame(20);
    p.setCurrentFrame(-1);
    QCOMPARE(p.getCurrentFrame(), 15);
    QCOMPARE(changed.count(), 0);
    // An empty list only leaves the mode; the range stays until init.
    p.setSelectedPanels({1});
    QCOMPARE(p.getFirstFrame(), 10);
    p.setSelectedPanels({});
    QVERIFY(!p.isSelectedPanelsOnly());
    QCOMPARE(p.getFirstFrame(), 10);
    p.init(false);
    QCOMPARE(p.getFirstFrame(), 0);
  }

  // The burned-in time code counts hours on past 9, at any frame rate (a rate of 0 counts as 1).
  void timeCodes_data() {
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("1572 at 24") << 24 << 1572 << "0:01:05:12";
    QTest::newRow("one hour at 25") << 25 << 25 * 3600 << "1:00:00:00";
    QTest::newRow("nine hours at 25") << 25 << 25 * 3600 * 9 << "9:00:00:00";
    QTest::newRow("ten hours at 25") << 25 << 25 * 3600 * 10 + 3 << "10:00:00:03";
    QTest::newRow("negative") << 24 << -1 << "";
    QTest::newRow("rate 0") << 0 << 61 << "0:01:01:00";
  }
  void timeCodes() {
    QFETCH(int, fps);
    QFETCH(int, frame);
    QFETCH(QString, text);
    storyBoard(m_stack, {10}, fps);
    Previewer p;
    p.init(true);
    QCOMPARE(p.getTimeCodeString(frame), text);
    QVERIFY(p.getFps() >= 1);
  }

  // With the sound on, the frame shown is the one whose sound is being heard, from the first frame
  // to the last: no frame is shown before its first sample or after the next frame's.
  void soundIsTheClock() {
    Larkmere::StoryBoard *sb = storyBoard(m_stack, {24, 24, 24, 24}, 24);
    addFrameSound(sb, 8000, 24, 96);
    SoundPlayer player(8000);
    Previewer &p = player.previewer;
    p.init(true);
    QVERIFY(player.play(8000 / 24 / 3));
    QCOMPARE(player.shown, span(1, 95) + QList<int>{0});
    AnimaticSound *sound = p.getSound();
    for (int i = 0; i + 1 < player.shown.size(); ++i) {
      const int f = player.shown[i];
      QVERIFY2(player.heardAt[i] >= sound->sampleOfFrame(f) &&
                   player.heardAt[i] < sound->sampleOfFrame(f + 1),
               qPrintable(QString::number(f)));
      QCOMPARE(player.sink->at(sound->sampleOfFrame(f)), f + 1);
    }
    QCOMPARE(player.sink->starts, 1);
  }

  // After a jump between listed panels the skipped panels are not heard: the sound restarts at
  // the new panel's first frame, in step with its pictures.
  void listedJumpRestartsTheSound() {
    Larkmere::StoryBoard *sb = storyBoard(m_stack, {10, 10, 10, 10, 10, 10}, 25);
    addFrameSound(sb, 8000, 25, 60);
    SoundPlayer player(8000);
    Previewer &p = player.previewer;
    p.setSelectedPanels({2, 5});
    QVERIFY(player.play(100));
    QCOMPARE(player.shown, span(21, 29) + span(50, 59) + QList<int>{20});
    const qint64 jump = player.heardAt[player.shown.indexOf(50)];
    AnimaticSound *sound = p.getSound();
    QCOMPARE(sound->sampleOfFrame(50), jump);
    for (qint64 i = 0; i < sound->sampleOfFrame(60); ++i) {
      const int frame = player.sink->at(i) - 1;
      const bool ok = i < jump ? frame >= 20 && frame < 30 : frame >= 50 && frame < 60;
      QVERIFY2(ok, qPrintable(QString("sample %1 of frame %2").arg(i).arg(frame)));
    }
  }

  // Every frame of fades, a dissolve, either wipe, a camera move and layer animation, with the
  // time code burned in, is the movie export's frame at the same size.
  void framesMatchTheMovieExport_data() {
    QTest::addColumn<bool>("wipeLeft");
    QTest::newRow("wipe left") << true;
    QTest::newRow("wipe right") << false;
  }
  void framesMatchTheMovieExport() {
    QFETCH(bool, wipeLeft);
    const QSize camera(160, 120);
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    fixture::animaticStoryBoard(sb, camera, 24);
    if (!wipeLeft) {
      Larkmere::Panel *a = sb->getPanel(1), *b = sb->getPanel(2);
      auto *wipe = new WipeTransition(a, b, false);
      wipe->setStartDuration(1);
      wipe->setEndDuration(2);
      a->setEndTransition(wipe);
      b->setStartTransition(wipe);
    }
    TApp *app = TApp::instance();
    app->setIncludeSceneNumbering(false);
    app->setIncludeEpisodeCode(false);
    app->setIncludeSceneTimeCode(false);
    app->setIncludeSymbols(false);
    app->setAnimaticLabelPosition(0);
    AnimaticLabelSettings labels;
    labels.timeCode = true;
    AnimaticRenderer renderer(sb, camera, 0, false, labels);
    QList<QImage> reference;
    for (int i = 0; i < sb->getPanelCount(); ++i)
      renderer.renderPanel(sb->getPanel(i), [&](const QImage &f, int) {
        reference << f.copy();
        return true;
      });
    QCOMPARE(reference.size(), sb->getTotalFrameCount());

    Previewer p;
    p.resize(camera);
    p.init(true);
    QList<QImage> shown;
    for (int f = 0; f < reference.size(); ++f) {
      p.setCurrentFrame(f);
      shown << p.currentFrameImage();
      QCOMPARE(shown[f].size(), camera);
      // Ours is scaled smoothly, the export's not: they part only along edges.
      const auto d = difference(shown[f], reference[f], 48);
      QVERIFY2(d.first < 0.06 && d.second < 6,
               qPrintable(QString("frame %1: %2 %3").arg(f).arg(d.first).arg(d.second)));
    }
    // What each transition and move shows is its own: neighbouring frames differ.
    for (int f : {1, 8, 9, 10, 11, 12, 13, 16, 17})
      QVERIFY2(difference(shown[f], shown[f - 1], 8).first > 0.01, qPrintable(QString::number(f)));
  }

  // A panel is framed alike in the previewer, whatever size it is shown at, and in the movie: by
  // its camera, or, in a document of an older version that stores none, by the default camera;
  // also when Camera Settings changes the camera while the previewer shows it.
  void framedAsTheMovieFramesIt_data() {
    QTest::addColumn<bool>("cameras"); // cameras added on the lower right quarter
    QTest::addColumn<QSize>("cameraSize");
    QTest::addColumn<int>("shrink");
    QTest::addColumn<bool>("whileShown"); // the camera set after the previewer showed a 16:9 one
    QTest::newRow("without cameras") << false << QSize(320, 240) << 1 << false;
    QTest::newRow("without cameras, movie shrunk") << false << QSize(320, 240) << 2 << false;
    QTest::newRow("without cameras, camera under canvas") << false << QSize(160, 120) << 1 << false;
    QTest::newRow("with cameras") << true << QSize(320, 240) << 1 << false;
    QTest::newRow("with cameras, changed while shown") << true << QSize(320, 240) << 1 << true;
  }
  void framedAsTheMovieFramesIt() {
    QFETCH(bool, cameras);
    QFETCH(QSize, cameraSize);
    QFETCH(int, shrink);
    QFETCH(bool, whileShown);
    const QString data = QStringLiteral(PLOTVANE_TEST_DATA "/nocamera/");
    QVERIFY(openDocument(data + "NoCamera.plv", m_stack));
    Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
    QCOMPARE(sb->getPanelCount(), 2);
    QRectF framing(0, 0, 320, 240); // the default camera frames the whole canvas
    for (int i = 0; i < 2; ++i) {
      QVERIFY(!sb->getPanel(i)->getSketch()->getCamera());
      if (!cameras) continue;
      auto *camera = new Camera();
      camera->setStartPos(QPointF(240, 180));
      camera->setStartScale(0.5);
      sb->getPanel(i)->getSketch()->setCamera(camera);
      framing = camera->getStartRect();
    }
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    handle->setCameraSize(cameraSize);
    QTemporaryDir dir;
    const QList<QImage> movie = exportedFrames(sb, dir.filePath("framed.mov"), shrink);
    QCOMPARE(movie.size(), 24);

    Previewer p;
    p.resize(960, 540);
    if (whileShown) handle->setCameraSize(QSize(320, 180));
    p.init(true);
    if (whileShown) {
      p.setCurrentFrame(12);
      QVERIFY(!p.currentFrameImage().isNull());
      handle->setCameraSize(cameraSize);
    }
    for (int panel = 0; panel < 2; ++panel) {
      const QImage picture(data + QString("NoCamera/NoCamera_1_%1_1.png").arg(panel + 1));
      p.setCurrentFrame(panel * 12);
      const QImage shown = p.currentFrameImage();
      QCOMPARE(shown.height(), 540);
      // The camera's proportions, which the movie's scaling below would hide.
      QCOMPARE(shown.width(), qRound(540.0 * cameraSize.width() / cameraSize.height()));
      const QImage exported = movie[panel * 12];
      // Pixel for pixel at the movie's size, edges aside; probed at the quarters' centres.
      const auto d =
          difference(shown.scaled(exported.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     exported, 48);
      QVERIFY2(d.first < 0.05, qPrintable(QString("panel %1: %2").arg(panel).arg(d.first)));
      for (const QPointF &at :
           {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QColor expected = picture.pixelColor(
            (framing.topLeft() + QPointF(at.x() * framing.width(), at.y() * framing.height()))
                .toPoint());
        for (const QImage *image : {&shown, &exported}) {
          const QColor c =
              image->pixelColor(int(at.x() * image->width()), int(at.y() * image->height()));
          QVERIFY2(std::abs(c.red() - expected.red()) <= 4 &&
                       std::abs(c.green() - expected.green()) <= 4 &&
                       std::abs(c.blue() - expected.blue()) <= 4,
                   qPrintable(QString("panel %1 at %2,%3 of the %4: %5, not %6")
                                  .arg(panel)
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(image == &shown ? "previewer" : "movie")
                                  .arg(c.name(), expected.name())));
        }
      }
    }
  }

  // A camera too small for a 1-pixel label font still shows its frame with the labels.
  void tinyCamera_data() {
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QSize>("widget");
    QTest::newRow("camera 40x20") << QSize(40, 20) << QSize(40, 20);
    QTest::newRow("shown at 24x14") << QSize(1920, 1080) << QSize(24, 14);
  }
  void tinyCamera() {
    QFETCH(QSize, camera);
    QFETCH(QSize, widget);
    Larkmere::StoryBoard *sb = storyBoard(m_stack, {5}, 24);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(camera);
    sb->update();
    QVERIFY(AnimaticRenderer::labelFont(camera.height()).pixelSize() >= 1);
    Previewer p;
    p.resize(widget);
    p.init(true);
    const QImage frame = p.currentFrameImage();
    QVERIFY(!frame.isNull());
    QVERIFY(frame.width() <= widget.width() && frame.height() <= widget.height());
  }

  // Without a storyboard nothing steps, paints or names a time.
  void withoutAStoryBoard() {
    Previewer p;
    p.init(true);
    QSignalSpy changed(&p, &Previewer::currentFrameChanged);
    p.goToNextFrame();
    p.goToEndFrame();
    QCOMPARE(changed.count(), 0);
    QVERIFY(p.currentFrameImage().isNull());
    QCOMPARE(p.getTimeCodeString(10), QString());
    QCOMPARE(p.getCameraAspectRatio(), 1.33);
  }
};

PLOTVANE_TEST_MAIN(TestPreviewer)
#include "test_previewer.moc"
