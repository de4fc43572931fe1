#include "testmain.h"

#include "tsilentsoundsink.h"
#include "tsoundoutputdevice.h"
#include "tsoundsink.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QAudioDevice>
#include <QMediaDevices>

namespace {
const TSoundTrackFormat mono16(8000, 16, 1, true);

// A track whose sample i holds the value i.
TSoundTrackP ramp(const TSoundTrackFormat &format, int count) {
  const TSoundTrackP t = TSoundTrack::create(format, count);
  auto *p = reinterpret_cast<qint16 *>(t->getRawData());
  for (int i = 0; i < count * format.m_channelCount; ++i)
    p[i] = qint16(i / format.m_channelCount);
  return t;
}

// Keeps what it is played: pulls up to `budget` bytes at each start and on each pull().
class RecordingSink final : public TSoundSink {
public:
  TSoundTrackFormat m_format = mono16;
  QByteArray m_played;
  qint64 m_budget = 1 << 20;
  bool m_refuse = false;
  int m_starts = 0, m_releases = 0;

  TSoundTrackFormat format() const override { return m_format; }
  bool start(QIODevice *source, QString *error) override {
    if (m_refuse) {
      *error = QStringLiteral("no card");
      return false;
    }
    ++m_starts;
    m_source = source;
    m_played.clear();
    pull();
    return true;
  }
  void stop() override { m_source = nullptr; }
  bool isActive() const override { return m_source != nullptr; }
  void release() override { ++m_releases; }
  void pull() {
    if (!m_source) return;
    const QByteArray bytes = m_source->read(m_budget);
    m_played += bytes;
    if (m_source->atEnd()) m_source = nullptr;
  }
  QList<qint16> samples() const {
    QList<qint16> out;
    for (int i = 0; i + 1 < m_played.size(); i += 2)
      out.append(qint16(uchar(m_played[i]) | (uchar(m_played[i + 1]) << 8)));
    return out;
  }

private:
  QIODevice *m_source = nullptr;
};

// A track of `count` samples all of one value.
TSoundTrackP level(int count, qint16 value) {
  const TSoundTrackP t = TSoundTrack::create(mono16, count);
  auto *p = reinterpret_cast<qint16 *>(t->getRawData());
  std::fill(p, p + count, value);
  return t;
}

QList<qint16> repeat(qint16 value, int count) { return QList<qint16>(count, value); }

QList<qint16> range(int from, int to) {
  QList<qint16> out;
  for (int i = from; i <= to; ++i)
    out.append(qint16(i));
  return out;
}
} // namespace

class TestSoundOutput : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The span asked for, clamped to the track, reaches the sink in the sink's format.
  void playsTheSpan_data() {
    QTest::addColumn<int>("s0");
    QTest::addColumn<int>("s1");
    QTest::addColumn<QList<qint16>>("heard");
    QTest::newRow("middle") << 10 << 19 << range(10, 19);
    QTest::newRow("one sample") << 5 << 5 << range(5, 5);
    QTest::newRow("clamped") << -4 << 1000 << range(0, 99);
    QTest::newRow("reversed") << 20 << 10 << QList<qint16>();
    QTest::newRow("outside") << 200 << 300 << QList<qint16>();
  }
  void playsTheSpan() {
    QFETCH(int, s0);
    QFETCH(int, s1);
    QFETCH(QList<qint16>, heard);
    auto *sink = new RecordingSink;
    TSoundOutputDevice device{std::unique_ptr<TSoundSink>(sink)};
    device.play(ramp(mono16, 100), s0, s1, false, false);
    QCOMPARE(sink->samples(), heard);
    QVERIFY(!device.isPlaying()); // all pulled at once: done
  }

  // Looping plays the span round and round until stopped; a new play replaces the old one.
  void loopsAndReplaces() {
    auto *sink = new RecordingSink;
    sink->m_budget = 2 * 25;
    TSoundOutputDevice device{std::unique_ptr<TSoundSink>(sink)};
    device.play(ramp(mono16, 100), 3, 12, true, false);
    QVERIFY(device.isPlaying());
    sink->pull();
    QCOMPARE(sink->samples(),
             range(3, 12) + range(3, 12) + range(3, 12) + range(3, 12) + range(3, 12));
    QVERIFY(device.isPlaying());

    device.play(ramp(mono16, 100), 50, 51, false, true); // scrubbing plays the same way
    QCOMPARE(sink->m_starts, 2);
    QCOMPARE(sink->samples(), range(50, 51));
    QVERIFY(!device.isPlaying());

    device.play(ramp(mono16, 100), 0, 99, true, false);
    device.stop();
    QVERIFY(!device.isPlaying());
    device.close();
    QCOMPARE(sink->m_releases, 1);
    device.play(TSoundTrackP(), 0, 10, false, false); // nothing to play
    QVERIFY(!device.isPlaying());
  }

  // Tracks are converted to what the sink takes: stereo 16-bit at twice the rate.
  void convertsToTheSinkFormat() {
    auto *sink = new RecordingSink;
    sink->m_format = TSoundTrackFormat(16000, 16, 2, true);
    TSoundOutputDevice device{std::unique_ptr<TSoundSink>(sink)};
    const TSoundTrackP track = TSoundTrack::create(mono16, 800);
    auto *p = reinterpret_cast<qint16 *>(track->getRawData());
    for (int i = 0; i < 800; ++i)
      p[i] = 1000;
    device.play(track, 0, 799, false, false);
    const QList<qint16> heard = sink->samples();
    QCOMPARE(heard.size(), 2 * 1600);
    QCOMPARE(heard[1600], qint16(1000)); // left, midway
    QCOMPARE(heard[1601], qint16(1000)); // right
  }

  // A sink that cannot play is reported, as the callers expect, and nothing plays.
  void refusedPlaybackThrows() {
    auto *sink = new RecordingSink;
    sink->m_refuse = true;
    TSoundOutputDevice device{std::unique_ptr<TSoundSink>(sink)};
    QVERIFY_THROWS_EXCEPTION(TSoundDeviceException,
                             device.play(ramp(mono16, 100), 0, 99, false, false));
    QVERIFY(!device.isPlaying());
  }

  // Without a sound card the silent stand-in keeps the pace of playback: a quarter second plays
  // for about a quarter second.
  void silentDeviceKeepsThePace() {
    TSoundOutputDevice device{std::make_unique<TSilentSoundSink>()};
    QElapsedTimer clock;
    clock.start();
    device.play(ramp(mono16, 2000), 0, 1999, false, false);
    QVERIFY(device.isPlaying());
    QTRY_VERIFY(!device.isPlaying());
    QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));

    device.play(ramp(mono16, 2000), 0, 1999, true, false);
    QTest::qWait(400);
    QVERIFY(device.isPlaying()); // looping outlasts the span
    device.stop();
    QVERIFY(!device.isPlaying());
  }

  // A stream is started once and plays each buffer at its place and only there: silence before
  // and between buffers (counted once sound began), a buffer queued late from where the stream
  // has got to, and where two buffers overlap the one queued last.
  void streamsBuffersAtTheirPlace() {
    auto *sink = new RecordingSink;
    sink->m_budget = 0;
    TSoundOutputDevice device{std::unique_ptr<TSoundSink>(sink)};
    device.startStream();
    QVERIFY(device.isStreaming());
    QVERIFY(device.isPlaying());
    sink->m_budget = 2 * 5;
    sink->pull(); // nothing queued yet: silence, but no sound has begun
    device.queue(level(10, 1), 5);
    device.queue(level(5, 2), 20);
    sink->m_budget = 2 * 25;
    sink->pull();
    QCOMPARE(sink->samples(),
             repeat(0, 5) + repeat(1, 10) + repeat(0, 5) + repeat(2, 5) + repeat(0, 5));
    QCOMPARE(device.pulledSamples(), 30);
    QCOMPARE(device.playedSamples(), 30); // a recording sink plays what it pulls
    QCOMPARE(device.silentSamples(), 10);
    QCOMPARE(device.underruns(), 2);

    sink->m_played.clear();
    device.queue(level(10, 3), 25); // late: its first half is past
    device.queue(level(10, 4), 40);
    device.queue(level(10, 5), 45); // cuts the one before
    device.queue(level(3, 6), 10);  // all past: never played
    sink->m_budget = 2 * 30;
    sink->pull();
    QCOMPARE(sink->samples(),
             repeat(3, 5) + repeat(0, 5) + repeat(4, 5) + repeat(5, 10) + repeat(0, 5));
    QCOMPARE(device.underruns(), 4);

    sink->m_played.clear();
    device.queue(level(10, 7), 65);
    device.clearQueue();
    sink->m_budget = 2 * 10;
    sink->pull();
    QCOMPARE(sink->samples(), repeat(0, 10));
    QVERIFY(device.isPlaying()); // an endless stream until stopped

    // A clip preview replaces the stream.
    device.play(ramp(mono16, 10), 0, 9, false, false);
    QVERIFY(!device.isStreaming());
    QCOMPARE(sink->samples(), range(0, 9));
    QCOMPARE(device.pulledSamples(), 0);
  }

  // Buffers of another format are converted when queued; the silent stand-in keeps the stream's
  // position at the pace of playback.
  void silentStreamKeepsThePace() {
    TSoundOutputDevice device{std::make_unique<TSilentSoundSink>(mono16)};
    device.startStream();
    device.queue(level(800, 9), 0);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(device.playedSamples() >= 1600);
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(device.underruns(), 1);
    device.queue(TSoundTrack::create(TSoundTrackFormat(16000, 16, 2, true), 100),
                 device.pulledSamples() + 10);
    device.stop();
    QVERIFY(!device.isStreaming());
  }

  // The default device is the system's output or, as on a machine without one, the silent one;
  // either plays.
  void defaultDevicePlays() {
    QCOMPARE(TSoundOutputDevice::installed(), !QMediaDevices::audioOutputs().isEmpty());
    TSoundOutputDevice device;
    device.play(ramp(mono16, 800), 0, 799, false, false);
    device.stop();
    QVERIFY(!device.isPlaying());
    device.close();
  }
};

PLOTVANE_TEST_MAIN(TestSoundOutput)
#include "test_soundoutput.moc"
