#include "testmain.h"

#include "steppingsink.h"
#include "storyboardfixture.h"

#include "commands/panelcmd.h"
#include "commands/soundcmd.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "playback/animaticframecomposer.h"
#include "playback/animaticsound.h"
#include "playback/loadpanelimagesthread.h"
#include "timagecache.h"
#include "timeline/previewer.h"
#include "tsilentsoundsink.h"
#include "tsoundoutputdevice.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

namespace {

// Panels whose upper layers are read from picture files on first use, and a sound under them.
Larkmere::StoryBoard *filledStoryBoard(std::unique_ptr<QUndoStack> &stack, const QString &dir,
                                       int panels) {
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  TApp::instance()->getStoryBoardHandle()->setFPS(24);
  QList<int> durations;
  for (int i = 0; i < panels; ++i)
    durations << 2 + i % 5;
  Larkmere::Scene *scene = fixture::addScene(sb, durations);
  for (int i = 0; i < panels; ++i) {
    const QString file = QString("%1/layer%2.png").arg(dir).arg(i % 4);
    scene->getPanel(i)->getSketch()->insertLayer(1, new Layer(TFilePath(file), Placement(), false));
  }
  auto *track = new AudioTrack(QStringLiteral("Audio 1"));
  auto *clip = new SoundSequence(0, 0);
  clip->soundTrack = fixture::frameNumbers(8000, 24, sb->getTotalFrameCount());
  clip->duration = clip->soundTrack->getDuration();
  clip->computeValues();
  track->insertSoundSequence(0, clip);
  sb->insertAudioTrack(0, track);
  sb->update();
  return sb;
}

} // namespace

// The workers read copies and layers they hold while the GUI thread edits, undoes, imports and
// replaces the storyboard under a playing previewer. Run under the thread checker.
class TestPreviewerThreads : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;

private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < 4; ++i) {
      QImage picture(320, 240, QImage::Format_ARGB32);
      picture.fill(QColor::fromHsv(i * 80, 200, 200, 160));
      QVERIFY(picture.save(m_dir.filePath(QString("layer%1.png").arg(i))));
    }
  }

  void cleanup() {
    if (m_stack) m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    TApp::instance()->setUndoStack(nullptr);
  }

  void playsWhileTheStoryBoardChanges() {
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    Previewer p;
    p.resize(160, 120);
    p.setSoundEnabled(true);
    p.setLooping(true);
    p.setSoundDeviceFactory([] {
      return std::make_unique<TSoundOutputDevice>(
          std::make_unique<TSilentSoundSink>(TSoundTrackFormat(8000, 16, 1, true)));
    });
    QSignalSpy frames(&p, &Previewer::currentFrameChanged);
    QRandomGenerator random(7);
    int replaced = 0;
    for (int round = 0; round < 4; ++round) {
      Larkmere::StoryBoard *sb = filledStoryBoard(m_stack, m_dir.path(), 24);
      connect(m_stack.get(), &QUndoStack::indexChanged, handle,
              &StoryBoardHandle::notifyStoryBoardChanged);
      p.init(true);
      p.setIsPlaying(true);
      QVERIFY(p.getSound()->isRunning());
      // Editing goes on until playback, which the workers feed, has moved on a few frames (a
      // fast machine edits quicker than the frames come); a stalled playback fails.
      const int before = int(frames.count());
      int step = 0;
      const auto editing = [&] {
        p.currentFrameImage();
        switch (step++ % 4) {
        case 0:
          PanelCmd::setTime(sb->getPanel(random.bounded(sb->getPanelCount())),
                            1 + random.bounded(6));
          break;
        case 1: {
          AudioTrack *track = sb->getAudioTrack(0);
          if (track && track->getSoundSequenceCount())
            SoundCmd::moveSound(track, track->getSoundSequence(0), random.bounded(2) ? 1 : -1);
          break;
        }
        case 2:
          // An import: a scene of a picture read from its file.
          handle->addSceneWithImage(m_dir.filePath("layer1.png"));
          break;
        default:
          m_stack->undo();
          if (random.bounded(2)) m_stack->redo();
        }
        return step >= 40 && frames.count() - before >= 6;
      };
      QVERIFY(plotvane_test::waitForBackground(editing));
      QVERIFY(p.isPlaying());
      // Replacing the storyboard stops playback and waits for both workers.
      ++replaced;
    }
    QCOMPARE(replaced, 4);
    handle->setStoryBoard(nullptr);
    QVERIFY(!p.isPlaying());
    QVERIFY(!p.getSound()->isRunning());
    QVERIFY(frames.count() >= 4 * 6);
  }

  // Pictures read ahead only to be shown are given back once their panel has played; a picture
  // that was loaded before stays.
  void preloadedPicturesAreGivenBack() {
    Larkmere::StoryBoard *sb = filledStoryBoard(m_stack, m_dir.path(), 6);
    Layer *kept = sb->getPanel(2)->getSketch()->getLayer(1);
    kept->getRaster(true); // loaded by a view before playback
    PanelPreloader preloader;
    preloader.preload(sb, 0, 100);
    PLOTVANE_BACKGROUND_COMPARE(preloader.thread().readCount(), 2 * 5);
    QCOMPARE(kept->getStatus(), Layer::Loaded);
    TImageCache *cache = TImageCache::instance();
    for (int i = 1; i < 6; ++i)
      QVERIFY(cache->isCached(sb->getPanel(i)->getSketch()->getLayer(1)->getCacheId()));
    preloader.played(4); // panels 1 to 3 have played
    for (int i = 1; i < 6; ++i) {
      Layer *l = sb->getPanel(i)->getSketch()->getLayer(1);
      QCOMPARE(cache->isCached(l->getCacheId()), i >= 4 || l == kept);
      QCOMPARE(l->getStatus(), l == kept ? Layer::Loaded : Layer::NotLoaded);
    }
    QCOMPARE(preloader.heldPanelCount(), 2);
    // Reading on from panel 5 gives panel 4's picture back as well.
    preloader.preload(sb, 5, 100);
    QVERIFY(!cache->isCached(sb->getPanel(4)->getSketch()->getLayer(1)->getCacheId()));
    QCOMPARE(preloader.heldPanelCount(), 1);
    preloader.cancel();
    QCOMPARE(preloader.heldPanelCount(), 0);
    QVERIFY(!cache->isCached(sb->getPanel(5)->getSketch()->getLayer(1)->getCacheId()));
  }

  // Pictures handed back with a request are freed on the worker, not on the thread that plays.
  void garbageIsFreedOnTheWorker() {
    struct Watched : TImage {
      explicit Watched(std::atomic<QThread *> *where) : m_where(where) {}
      ~Watched() override { *m_where = QThread::currentThread(); }
      Type getType() const override { return RASTER; }
      TImageP cloneImage() const override { return TImageP(); }
      std::atomic<QThread *> *m_where;
    };
    std::atomic<QThread *> where{nullptr};
    LoadPanelImagesThread thread;
    LoadPanelImagesThread::Garbage garbage;
    garbage.pictures.push_back(TImageP(new Watched(&where)));
    thread.loadPanels({}, std::move(garbage));
    QVERIFY(plotvane_test::waitForBackground([&] { return where.load() != nullptr; }));
    QCOMPARE(where.load(), static_cast<QThread *>(&thread));
  }

  // A panel's picture composed ahead on the worker is the one composing it here gives, pixel for
  // pixel, and spares composing it here.
  void composedAheadIsComposedHere_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("camera stays") << QString();
    QTest::newRow("camera moves") << "move";
    QTest::newRow("layer 0 hidden") << "hide";
    QTest::newRow("with symbols") << "symbols";
  }
  void composedAheadIsComposedHere() {
    QFETCH(QString, change);
    Larkmere::StoryBoard *sb = filledStoryBoard(m_stack, m_dir.path(), 4);
    for (int i = 1; i < 4; ++i) {
      Sketch *s = sb->getPanel(i)->getSketch();
      QImage bg = s->getLayer(0)->getImage();
      QPainter(&bg).fillRect(QRect(10 * i, 20, 60, 40), Qt::black);
      if (change == "move") {
        s->getCamera()->setStartPos(QPointF(bg.width() * 0.5, bg.height() * 0.5));
        s->getCamera()->setEndPos(QPointF(bg.width() * 0.6, bg.height() * 0.55));
        s->getCamera()->setEndScale(0.5);
      }
      if (change == "hide") s->getLayer(0)->setHidden(true);
    }
    AnimaticFrameComposer ahead, here;
    for (AnimaticFrameComposer *c : {&ahead, &here}) {
      c->setFrameSize(QSize(160, 90));
      c->setIncludeObjects(change == "symbols");
    }
    PanelPreloader preloader;
    preloader.preload(sb, 0, 100, &ahead);
    for (int i = 1; i < 4; ++i) {
      Larkmere::Panel *panel = sb->getPanel(i);
      QVERIFY(plotvane_test::waitForBackground([&] { return preloader.composedStill(panel); }));
      ahead.adoptStill(*preloader.composedStill(panel));
      for (int k : {0, panel->getTime() - 1})
        QCOMPARE(ahead.compose(panel, k), here.compose(panel, k));
    }
    QCOMPARE(ahead.composedCount(), 0);
    QCOMPARE(here.composedCount(), 3);
    // A picture composed before the composer forgot its pictures (an edit) is not shown; the
    // next request composes it again.
    Larkmere::Panel *first = sb->getPanel(1);
    const auto old = preloader.composedStill(first);
    ahead.clear();
    ahead.adoptStill(*old);
    QVERIFY(!ahead.hasStill(first));
    preloader.preload(sb, 0, 100, &ahead);
    QVERIFY(plotvane_test::waitForBackground([&] { return preloader.composedStill(first); }));
    QVERIFY(preloader.composedStill(first) != old);
    ahead.adoptStill(*preloader.composedStill(first));
    QVERIFY(ahead.hasStill(first));
  }
};

PLOTVANE_TEST_MAIN(TestPreviewerThreads)
#include "test_previewer_threads.moc"
