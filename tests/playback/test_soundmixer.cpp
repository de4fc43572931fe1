#include "testmain.h"

#include "playback/soundmixer.h"

#include "tsoundio.h"
#include "tsoundsamples.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {
const TSoundTrackFormat mono16(44100, 16, 1, true);

QString dataFile(const QString &name) { return QStringLiteral(PLOTVANE_TEST_DATA) + "/" + name; }

TSoundTrackP load(const QString &name) {
  TSoundTrackP track;
  TSoundTrackReader::load(TFilePath(dataFile(name)), track);
  return track;
}

// Sample i of every channel holds 1 + i mod 30000 (scaled down to 8 bits): each sample says where
// it came from, and none is silent.
qint32 rampValue(int i, int bits) { return bits == 8 ? 1 + i % 100 : 1 + i % 30000; }

TSoundTrackP ramp(const TSoundTrackFormat &format, int count) {
  const TSoundTrackP t = TSoundTrack::create(format, count);
  const int bytes = format.m_bitPerSample / 8;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < format.m_channelCount; ++c)
      TSoundSamples::write(t->getRawData() + (size_t(i) * format.m_channelCount + c) * bytes, bytes,
                           format.m_signedSample, rampValue(i, format.m_bitPerSample));
  return t;
}

// A sound of one value.
TSoundTrackP level(qint32 value, int count) {
  const TSoundTrackP t = TSoundTrack::create(mono16, count);
  for (int i = 0; i < count; ++i)
    TSoundSamples::write(t->getRawData() + 2 * i, 2, true, value);
  return t;
}

// Frames a sound lasts at the rate, truncated, as a clip counts them.
int framesOf(const TSoundTrackP &s, int fps) {
  return int(std::floor(double(s->getSampleCount()) * fps / s->getSampleRate() + 1e-8));
}

MixClip clip(const TSoundTrackP &sound, int startFrame, int startOffset = 0, int endOffset = 0,
             int fps = 24) {
  return {sound, startFrame, startOffset, endOffset, framesOf(sound, fps)};
}

MixTrack track(std::vector<MixClip> clips, double volume = 1.0, bool on = true) {
  MixTrack t;
  t.volume = volume;
  t.soundOn = on;
  t.clips = std::move(clips);
  return t;
}

MixSnapshot snapshot(std::vector<MixTrack> tracks, int fps = 24) {
  MixSnapshot s;
  s.fps = fps;
  s.tracks = std::move(tracks);
  s.conversions = std::make_shared<TSoundConversionCache>();
  return s;
}

qint32 sampleAt(const TSoundTrackP &t, int s, int channel = 0) {
  const int bytes = t->getBitPerSample() / 8;
  return TSoundSamples::read(t->getRawData() + (size_t(s) * t->getChannelCount() + channel) * bytes,
                             bytes, t->isSampleSigned());
}

using Probes = QList<QPair<int, int>>; // sample, value

// The difference of two sound files as sox measures it: the largest sample and the RMS of a - b.
bool soxDifference(const QString &a, const QString &b, double &maximum, double &rms) {
  QProcess sox;
  sox.start("sox", {"-m", "-v", "1", a, "-v", "-1", b, "-n", "stat"});
  if (!sox.waitForFinished(30000) || sox.exitCode() != 0) return false;
  const QString out = QString::fromUtf8(sox.readAllStandardError());
  const auto value = [&](const char *name) {
    const QRegularExpression re(QString(name) + R"(:\s+(-?[0-9.]+))");
    return re.match(out).captured(1).toDouble();
  };
  maximum = value("Maximum amplitude");
  rms = value("RMS     amplitude");
  return out.contains("RMS");
}
} // namespace

Q_DECLARE_METATYPE(MixSnapshot)

class TestSoundMixer : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Where each sample of a clip lands, how long the result is and what it holds.
  void mixesAtExactSamples_data() {
    QTest::addColumn<MixSnapshot>("mix");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("count"); // -1: null
    QTest::addColumn<Probes>("probes");

    const TSoundTrackP second = ramp(mono16, 44100); // 24 frames at 24 fps
    // Frame f starts at sample ceil(f × 1837.5).
    QTest::newRow("trims") << snapshot({track({clip(second, 0, 2, 3)})}) << 0 << 24 << 44100
                           << Probes{{3674, 0},
                                     {3675, rampValue(3675, 16)},
                                     {38587, rampValue(38587, 16)},
                                     {38588, 0}};
    const TSoundTrackP long30 = ramp(mono16, 55125); // 30 frames
    // Starts 10 frames before the range and ends 5 after it: frames 20..34 of the clip's 10..39.
    QTest::newRow("cut both sides")
        << snapshot({track({clip(long30, 10)})}) << 20 << 35 << 64313 - 36750
        << Probes{{0, rampValue(36750 - 18375, 16)}, {27562, rampValue(64312 - 18375, 16)}};
    QTest::newRow("volume 0.5, half rounded up")
        << snapshot({track({clip(second, 0)}, 0.5)}) << 0 << 24 << 44100
        << Probes{{0, 1}, {1, 1}, {2, 2}, {100, 51}};
    QTest::newRow("switched off") << snapshot({track({clip(second, 0)}, 1.0, false)}) << 0 << 24
                                  << 44100 << Probes{{0, 0}, {22050, 0}, {44099, 0}};
    QTest::newRow("no clips") << snapshot({track({}), track({})}) << 0 << 24 << -1 << Probes{};
    QTest::newRow("clips only outside")
        << snapshot({track({clip(second, 100)})}) << 0 << 24 << 44100 << Probes{{0, 0}, {44099, 0}};
    QTest::newRow("72 frames") << snapshot({track({clip(second, 0)})}) << 0 << 72 << 132300
                               << Probes{{44099, rampValue(44099, 16)}, {44100, 0}};
    const TSoundTrackP at48 = ramp(TSoundTrackFormat(48000, 16, 1, true), 48000);
    // A whole second ending the range: every sample, not one more.
    QTest::newRow("48 kHz second ends the range")
        << snapshot({track({clip(at48, 0)})}) << 0 << 24 << 48000
        << Probes{{0, rampValue(0, 16)}, {47999, rampValue(47999, 16)}};
    QTest::newRow("from an odd frame") << snapshot({track({clip(second, 0)})}) << 1 << 3
                                       << 5513 - 1838 << Probes{{0, rampValue(1838, 16)}};
    // Saturating after each track would give 32767 - 30000 for the first order. At 100 fps a
    // frame is 441 samples.
    const auto flat = [](qint32 value) { return clip(level(value, 4410), 0, 0, 0, 100); };
    QTest::newRow("saturated once, track order 1")
        << snapshot({track({flat(30000)}), track({flat(30000)}), track({flat(-30000)})}, 100) << 0
        << 12 << 5292 << Probes{{0, 30000}, {4409, 30000}, {4410, 0}};
    QTest::newRow("saturated once, track order 2")
        << snapshot({track({flat(-30000)}), track({flat(30000)}), track({flat(30000)})}, 100) << 0
        << 12 << 5292 << Probes{{0, 30000}, {4409, 30000}};
    QTest::newRow("saturated at the end")
        << snapshot({track({flat(30000)}), track({flat(30000)})}, 100) << 0 << 10 << 4410
        << Probes{{0, 32767}, {4409, 32767}};
  }
  void mixesAtExactSamples() {
    QFETCH(MixSnapshot, mix);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, count);
    QFETCH(Probes, probes);
    const TSoundTrackP out = SoundMixer::mix(mix, from, to);
    if (count < 0) {
      QVERIFY(!out);
      return;
    }
    QVERIFY(out);
    QCOMPARE(out->getSampleCount(), count);
    for (const auto &[s, value] : probes)
      QCOMPARE(sampleAt(out, s), value);
  }

  // A click on the last frame of ten minutes lands on the sample that frame begins on, not four
  // frames early as whole samples per frame would put it.
  void clickTenMinutesIn() {
    const TSoundTrackP click = TSoundTrack::create(mono16, 1838);
    TSoundSamples::write(click->getRawData(), 2, true, 20000);
    const int frame = 14399;
    const MixSnapshot mix = snapshot({track({{click, frame, 0, 0, 1}})});
    const TSoundTrackP out = SoundMixer::mix(mix, 0, 14400);
    QCOMPARE(out->getSampleCount(), 26460000);
    const int at = int(std::llround(frame * 44100.0 / 24)); // 26458162.5 rounds up
    QCOMPARE(sampleAt(out, at), 20000);
    QCOMPARE(sampleAt(out, at - 1), 0);
  }

  // The mix is as wide as its widest clip, whichever order the clips come in.
  void takesTheWidestFormat_data() {
    QTest::addColumn<bool>("reversed");
    QTest::newRow("stereo 22050 first") << false;
    QTest::newRow("8-bit 44100 first") << true;
  }
  void takesTheWidestFormat() {
    QFETCH(bool, reversed);
    const TSoundTrackP stereo = ramp(TSoundTrackFormat(22050, 16, 2, true), 22050);
    const TSoundTrackP bytes = ramp(TSoundTrackFormat(44100, 8, 1, false), 44100);
    std::vector<MixClip> clips{clip(stereo, 0), clip(bytes, 30)};
    if (reversed) std::swap(clips[0].sound, clips[1].sound);
    const MixSnapshot mix = snapshot({track(clips)});
    QCOMPARE(SoundMixer::mixFormat(mix), TSoundTrackFormat(44100, 16, 2, true));
    const TSoundTrackP out = SoundMixer::mix(mix, 0, 60);
    QCOMPARE(out->getFormat(), TSoundTrackFormat(44100, 16, 2, true));
    QCOMPARE(out->getSampleCount(), 110250);
    // Only 8-bit unsigned sounds mix as 8-bit unsigned.
    QCOMPARE(SoundMixer::mixFormat(snapshot({track({clip(bytes, 0)})})),
             TSoundTrackFormat(44100, 8, 1, false));
    // A switched-off track still takes part in the format: the mix of a range keeps one format.
    const MixSnapshot off =
        snapshot({track({clip(stereo, 0)}, 1.0, false), track({clip(bytes, 0)})});
    QCOMPARE(SoundMixer::mixFormat(off), TSoundTrackFormat(44100, 16, 2, true));
  }

  // A sound of another rate is resampled once: mixes of neighbouring ranges put together are
  // the mix of the whole range, with no restart of the resampler at the seam.
  void resamplesEachSoundOnce() {
    const TSoundTrackP low = load("sine440-22050-mono16.wav");
    const TSoundTrackP high = load("mix-a-44100.wav");
    QVERIFY(low && high);
    const MixSnapshot mix = snapshot({track({clip(high, 0)}), track({clip(low, 3)})});
    const TSoundTrackP whole = SoundMixer::mix(mix, 0, 24);
    QCOMPARE(mix.conversions->size(), 1);
    const TSoundTrackP first = SoundMixer::mix(mix, 0, 13), second = SoundMixer::mix(mix, 13, 24);
    QCOMPARE(mix.conversions->size(), 1);
    QCOMPARE(first->getSampleCount() + second->getSampleCount(), whole->getSampleCount());
    for (int s = 0; s < whole->getSampleCount(); ++s) {
      const int n = first->getSampleCount();
      const qint32 part = s < n ? sampleAt(first, s) : sampleAt(second, s - n);
      if (part != sampleAt(whole, s)) QFAIL(qPrintable(QString("sample %1 differs").arg(s)));
    }
  }

  // One track alone in a given format: its clips converted, silence when it is switched off.
  void mixesOneTrack() {
    const TSoundTrackP second = ramp(mono16, 44100);
    const TSoundTrackFormat stereo(44100, 16, 2, true);
    TSoundConversionCache cache;
    const TSoundTrackP on =
        SoundMixer::trackSound(track({clip(second, 0)}, 0.25), 24, 0, 24, stereo, &cache);
    QCOMPARE(on->getFormat(), stereo);
    QCOMPARE(sampleAt(on, 500, 1), rampValue(500, 16)); // at full volume
    const TSoundTrackP off =
        SoundMixer::trackSound(track({clip(second, 0)}, 1.0, false), 24, 0, 24, stereo, &cache);
    QCOMPARE(off->getSampleCount(), 44100);
    QCOMPARE(sampleAt(off, 500, 1), 0);
  }

  // Mixes of the same format match what sox -m makes of the same clips at the same volumes,
  // sample for sample; a resampled one comes within a small RMS of it. Our file is measured by
  // sox against the one sox made.
  void matchesSox_data() {
    QTest::addColumn<MixSnapshot>("mix");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("rmsLimit");
    const TSoundTrackP a = load("mix-a-44100.wav"), b = load("mix-b-44100.wav");
    const TSoundTrackP c = load("sine440-22050-mono16.wav");
    QTest::newRow("trimmed, volume 0.5")
        << snapshot({track({clip(a, 0, 0, 4)}), track({clip(b, 12, 2)}, 0.5)}) << 36
        << "mix-ab-expected.wav" << 0.0;
    QTest::newRow("saturated") << snapshot(
                                      {track({clip(a, 0, 0, 4)}), track({clip(b, 12, 2)}, 1.5)})
                               << 36 << "mix-ab-loud-expected.wav" << 0.0;
    QTest::newRow("resampled") << snapshot({track({clip(a, 0)}), track({clip(c, 6)}, 0.5)}) << 30
                               << "mix-ac-expected.wav" << 0.002;
  }
  void matchesSox() {
    QFETCH(MixSnapshot, mix);
    QFETCH(int, frames);
    QFETCH(QString, expected);
    QFETCH(double, rmsLimit);
    const TSoundTrackP out = SoundMixer::mix(mix, 0, frames);
    QVERIFY(out);
    const TSoundTrackP want = load(expected);
    QCOMPARE(out->getSampleCount(), want->getSampleCount());
    QTemporaryDir dir;
    const QString ours = dir.filePath("ours.wav");
    QVERIFY(TSoundTrackWriter::save(TFilePath(ours), out));
    double maximum = -1, rms = -1;
    QVERIFY(soxDifference(ours, dataFile(expected), maximum, rms));
    if (rmsLimit == 0) {
      QCOMPARE(maximum, 0.0);
      QCOMPARE(rms, 0.0);
    } else {
      QVERIFY2(rms <= rmsLimit, qPrintable(QString::number(rms)));
    }
  }
};

PLOTVANE_TEST_MAIN(TestSoundMixer)
#include "test_soundmixer.moc"
