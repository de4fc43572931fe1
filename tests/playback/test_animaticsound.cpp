#include "testmain.h"

#include "steppingsink.h"

#include "playback/animaticsound.h"
#include "playback/mixaudiothread.h"
#include "playback/soundmixer.h"
#include "tsoundoutputdevice.h"
#include "tsoundsink.h"

#include <QIODevice>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

using fixture::frameNumbers;
using fixture::SteppingSink;

MixSnapshot snapshotOf(const TSoundTrackP &sound, int fps, int frames) {
  MixSnapshot s;
  s.fps = fps;
  MixTrack track;
  track.clips.push_back({sound, 0, 0, 0, frames});
  s.tracks.push_back(track);
  return s;
}

// An animatic sound playing into a stepping sink.
struct Fixture {
  AnimaticSound sound;
  SteppingSink *sink = nullptr;
  unsigned int rate;
  int fps;
  explicit Fixture(unsigned int rate_, int fps_) : rate(rate_), fps(fps_) {
    sound.setDeviceFactory([this] {
      auto s = std::make_unique<SteppingSink>(TSoundTrackFormat(rate, 16, 1, true));
      sink = s.get();
      return std::make_unique<TSoundOutputDevice>(std::move(s));
    });
  }
  bool start(int frame, int frames = 2000) {
    return sound.start(snapshotOf(frameNumbers(rate, fps, frames), fps, frames), frame);
  }
  // Pulls until the stream has reached a sample.
  void pullTo(qint64 sample) { sink->pull(sample - sink->pulled()); }
};

using Range = QPair<int, int>;
QList<Range> ranges(const QSignalSpy &spy) {
  QList<Range> out;
  for (const QList<QVariant> &a : spy)
    out.append({a.at(0).toInt(), a.at(1).toInt()});
  return out;
}

} // namespace

class TestAnimaticSound : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Buffers of three seconds follow each other from the start frame, the next one mixed ahead
  // on the worker; at every boundary the frame due is the one whose sound is being reached.
  void bufferSchedule_data() {
    QTest::addColumn<unsigned int>("rate");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("start");
    QTest::newRow("24 fps from 100") << 8000u << 24 << 100;
    QTest::newRow("25 fps from 0") << 8000u << 25 << 0;
    QTest::newRow("30 fps at 44100 from 7") << 44100u << 30 << 7;
  }
  void bufferSchedule() {
    QFETCH(unsigned int, rate);
    QFETCH(int, fps);
    QFETCH(int, start);
    Fixture f(rate, fps);
    QSignalSpy requested(&f.sound, &AnimaticSound::bufferRequested);
    QSignalSpy queued(&f.sound, &AnimaticSound::bufferQueued);
    QVERIFY(f.start(start));
    const int B = 3 * fps;
    QCOMPARE(f.sound.bufferFrames(), B);
    QCOMPARE(ranges(queued), QList<Range>{Range(start, start + B)}); // mixed at once
    QCOMPARE(ranges(requested), QList<Range>{Range(start + B, start + 2 * B)});
    PLOTVANE_BACKGROUND_COMPARE(queued.count(), 2);
    QCOMPARE(ranges(queued).last(), Range(start + B, start + 2 * B));

    f.sound.frameShown(start + B - 1);
    QCOMPARE(requested.count(), 1);
    f.sound.frameShown(start + B); // the delivered buffer takes over
    QCOMPARE(ranges(requested).last(), Range(start + 2 * B, start + 3 * B));
    PLOTVANE_BACKGROUND_COMPARE(queued.count(), 3);

    for (int frame :
         {start + 1, start + B - 1, start + B, start + B + 1, start + 2 * B, start + 3 * B - 1}) {
      const qint64 s = f.sound.sampleOfFrame(frame);
      f.pullTo(s - 1);
      QCOMPARE(f.sound.dueFrame(), frame - 1); // the frame before has a sample left
      f.pullTo(s);
      QCOMPARE(f.sound.dueFrame(), frame); // the frame's first sample is the next heard
      f.pullTo(s + 1);
      QCOMPARE(f.sink->at(s), frame + 1); // and that sample is the frame's own
      QCOMPARE(f.sink->at(s - 1), frame);
    }
    QCOMPARE(f.sound.device()->underruns(), 0);
    QCOMPARE(f.sink->starts, 1); // one start for the whole playback
  }

  // Tracks edited while playing are heard from the next buffer not yet queued; what is queued
  // plays as it was mixed.
  void editHeardFromTheNextBuffer_data() {
    QTest::addColumn<bool>("afterDelivery");
    QTest::newRow("next buffer already delivered") << true;
    QTest::newRow("next buffer still on the worker") << false;
  }
  void editHeardFromTheNextBuffer() {
    QFETCH(bool, afterDelivery);
    Fixture f(8000, 24);
    QSemaphore hold;
    if (!afterDelivery)
      f.sound.setMixFunction([&hold](const MixSnapshot &s, int from, int to) {
        if (from > 0) hold.acquire();
        return SoundMixer::mix(s, from, to);
      });
    QSignalSpy queued(&f.sound, &AnimaticSound::bufferQueued);
    QVERIFY(f.start(0));
    const int B = f.sound.bufferFrames();
    if (afterDelivery) PLOTVANE_BACKGROUND_COMPARE(queued.count(), 2);
    // The edit: the track now starts 1000 frames later, so the frames played are silent.
    MixSnapshot edited = snapshotOf(frameNumbers(8000, 24, 2000), 24, 2000);
    edited.tracks[0].clips[0].startFrame = 1000;
    f.sound.setSnapshot(edited);
    if (!afterDelivery) hold.release(4);
    f.sound.frameShown(B);
    PLOTVANE_BACKGROUND_VERIFY(ranges(queued).contains(Range(2 * B, 3 * B)));
    f.pullTo(f.sound.sampleOfFrame(3 * B));
    QCOMPARE(f.sink->at(f.sound.sampleOfFrame(5) + 1), 6); // mixed before the edit
    QCOMPARE(f.sink->at(f.sound.sampleOfFrame(B + 5) + 1), afterDelivery ? B + 6 : 0);
    QCOMPARE(f.sink->at(f.sound.sampleOfFrame(2 * B + 5) + 1), 0);
    f.sound.stop();
  }

  // A buffer the worker delivers late is not replayed: silence fills the gap, time goes on, and
  // the buffer is heard from where the stream has got to.
  void lateBufferIsSilenceNotReplay() {
    Fixture f(8000, 24);
    QSemaphore gate;
    f.sound.setMixFunction([&gate](const MixSnapshot &s, int from, int to) {
      if (QThread::currentThread() != qApp->thread()) gate.acquire();
      return SoundMixer::mix(s, from, to);
    });
    QSignalSpy queued(&f.sound, &AnimaticSound::bufferQueued);
    QVERIFY(f.start(0));
    f.pullTo(f.sound.sampleOfFrame(96)); // a second past the first buffer
    QCOMPARE(f.sound.dueFrame(), 96);
    const qint64 gap = f.sound.sampleOfFrame(96) - f.sound.sampleOfFrame(72);
    QCOMPARE(f.sound.device()->silentSamples(), gap);
    QCOMPARE(f.sound.device()->underruns(), 1);
    for (qint64 i = f.sound.sampleOfFrame(72); i < f.sound.sampleOfFrame(96); ++i)
      QCOMPARE(f.sink->at(i), 0);

    gate.release();
    PLOTVANE_BACKGROUND_COMPARE(queued.count(), 2);
    f.pullTo(f.sound.sampleOfFrame(100));
    for (int frame = 96; frame < 100; ++frame)
      QCOMPARE(f.sink->at(f.sound.sampleOfFrame(frame)), frame + 1);
    QCOMPARE(f.sound.device()->underruns(), 1);
    f.sound.stop();
    gate.release(8); // whatever else was asked for
  }

  // After the pictures jump, the sound restarts at the new frame: the skipped frames' sound is
  // never heard, and the frame due follows the restarted sound.
  void jumpRestartsTheSound() {
    Fixture f(8000, 25);
    QSignalSpy requested(&f.sound, &AnimaticSound::bufferRequested);
    QVERIFY(f.start(20));
    f.pullTo(f.sound.sampleOfFrame(30));
    QCOMPARE(f.sound.dueFrame(), 30);
    const qint64 at = f.sink->pulled();
    f.sound.clock().jumpTo(50);
    QCOMPARE(f.sound.sampleOfFrame(50), at);
    QCOMPARE(ranges(requested).last(), Range(125, 200));
    QCOMPARE(f.sound.dueFrame(), 50);
    f.pullTo(f.sound.sampleOfFrame(60));
    QCOMPARE(f.sound.dueFrame(), 60);
    for (qint64 i = at; i < f.sink->pulled(); ++i) {
      const int frame = f.sink->at(i) - 1;
      QVERIFY2(frame >= 50 && frame < 60, qPrintable(QString::number(frame)));
    }
    QCOMPARE(f.sink->starts, 1);
  }

  // The first buffer is mixed before the stream starts: a stream already running would play the
  // time the mix takes as silence, and the pictures, following it, would start by dropping frames.
  void firstBufferMixedBeforeTheStreamStarts() {
    Fixture f(8000, 24);
    QList<bool> streamRunning; // while each buffer of this thread was mixed
    f.sound.setMixFunction([&f, &streamRunning](const MixSnapshot &s, int from, int to) {
      if (QThread::currentThread() == qApp->thread()) streamRunning << f.sink->isActive();
      return SoundMixer::mix(s, from, to);
    });
    QVERIFY(f.start(0));
    QCOMPARE(streamRunning, QList<bool>{false});
    QCOMPARE(f.sink->starts, 1);
    f.pullTo(f.sound.sampleOfFrame(2));
    QCOMPARE(f.sink->at(f.sound.sampleOfFrame(1)), 2); // frame 1 heard at its place
  }

  // Without a sound in any track nothing starts: playback keeps time by another clock.
  void noSoundStartsNothing() {
    Fixture f(8000, 24);
    MixSnapshot empty;
    empty.tracks.push_back(MixTrack());
    QVERIFY(!f.sound.start(empty, 0));
    QVERIFY(!f.sound.isRunning());
    QVERIFY(!f.sink);
  }

  // Two requests in quick succession: only the newer one is delivered. Stopping while a mix runs
  // waits for it and delivers nothing.
  void newestRequestWins() {
    MixAudioThread worker;
    QSemaphore entered, gate;
    worker.setMixFunction([&](const MixSnapshot &s, int from, int to) {
      entered.release();
      gate.acquire();
      return SoundMixer::mix(s, from, to);
    });
    QSignalSpy delivered(&worker, &MixAudioThread::computedBuffer);
    MixAudioThread::Request r;
    r.snapshot = std::make_shared<MixSnapshot>(snapshotOf(frameNumbers(8000, 24, 400), 24, 400));
    r.format = TSoundTrackFormat(8000, 16, 1, true);
    r.from = 0;
    r.to = 72;
    r.samples = 24000;
    worker.computeBuffer(r);
    entered.acquire();
    r.from = 72;
    r.to = 144;
    worker.computeBuffer(r);
    gate.release(2);
    PLOTVANE_BACKGROUND_COMPARE(delivered.count(), 1);
    entered.acquire(); // the second mix
    MixAudioThread::Result out;
    QVERIFY(worker.takeComputed(out));
    QCOMPARE(out.from, 72);
    QCOMPARE(out.track->getSampleCount(), 24000);
    QVERIFY(!worker.takeComputed(out));

    // A range past every clip is silence of its length, delivered like any other.
    r.from = 1000;
    r.to = 1072;
    worker.computeBuffer(r);
    entered.acquire();
    gate.release();
    PLOTVANE_BACKGROUND_COMPARE(delivered.count(), 2);
    QVERIFY(worker.takeComputed(out));
    QCOMPARE(out.track->getSampleCount(), 24000);

    worker.computeBuffer(r);
    entered.acquire();
    std::unique_ptr<QThread> opener(QThread::create([&gate] {
      QThread::msleep(50);
      gate.release();
    }));
    opener->start();
    worker.cancel(); // returns once the mix under way is over
    opener->wait();
    QTest::qWait(50);
    QVERIFY(!worker.takeComputed(out));
    QCOMPARE(delivered.count(), 2);
  }
};

PLOTVANE_TEST_MAIN(TestAnimaticSound)
#include "test_animaticsound.moc"
