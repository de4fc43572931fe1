/*
 * Exercises sound tracks in memory: creating, cutting, pasting, silencing, mixing, and converting
 * between formats and rates. makeTrack turns centred integers into raw bytes and valuesOf reads
 * them back through the track's own range query, so most tests can state input and expected result
 * as plain numbers whatever the sample width or signedness. The last test chains these operations
 * the way a mix of clips uses them. No files or sound devices are involved.
 */
#include "testmain.h"

#include "tsop.h"
#include "tsound.h"

#include <cmath>

namespace {
using Values = QVector<qint64>;

// Half the number of values a sample can take, 128 for 8 bits and 32768 for 16. It serves both as
// the offset of unsigned samples and as the divisor behind the -1 to 1 scale.
qint64 fullScale(int bits) { return qint64(1) << (bits - 1); }

// A track holding the given centred integer samples, interleaved by channel.
TSoundTrackP makeTrack(const TSoundTrackFormat &f, const Values &v) {
  const int bytes = f.m_bitPerSample / 8;
  // The number of values must be a multiple of the channel count: the track is sized by this
  // division, while the loop below writes every value.
  const TSoundTrackP t = TSoundTrack::create(f, int(v.size()) / f.m_channelCount);
  uchar *p = t->getRawData();
  for (qint64 x : v) {
    // Unsigned formats store the centre as half the range, so -10 in 8 bits becomes 118.
    if (!f.m_signedSample) x += fullScale(f.m_bitPerSample);
    for (int b = 0; b < bytes; ++b)
      *p++ = uchar(quint64(x) >> (8 * b));
  }
  return t;
}

// The centred integer samples of a track, as its value-range query reports them.
Values valuesOf(const TSoundTrackP &t) {
  Values out;
  const double scale = double(fullScale(t->getBitPerSample()));
  for (int s = 0; s < t->getSampleCount(); ++s)
    for (int c = 0; c < t->getChannelCount(); ++c) {
      double lo, hi;
      // With a span of a single sample the lowest and highest values coincide, so reading lo is
      // enough.
      t->getMinMaxPressure(s, s, c, lo, hi);
      // Undoes the division by full scale: 16384 is reported as 0.5 and multiplied back. Rounding
      // rather than truncating absorbs any error in the last digits.
      out.append(qint64(std::llround(lo * scale)));
    }
  return out;
}

const TSoundTrackFormat mono16(22050, 16, 1, true);

// A sine of amplitude 0.5 at a frequency, 16-bit.
TSoundTrackP sine(unsigned rate, int channels, int count, double freq) {
  Values v;
  for (int s = 0; s < count; ++s)
    for (int c = 0; c < channels; ++c)
      v.append(std::llround(16384 * std::sin(2 * M_PI * freq * s / rate)));
  return makeTrack(TSoundTrackFormat(rate, 16, channels, true), v);
}
} // namespace

// Lets Qt Test carry the format in a data column; it has to stand outside any namespace.
Q_DECLARE_METATYPE(TSoundTrackFormat)

class TestSoundTrack : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void createsSilentTracks_data() {
    QTest::addColumn<TSoundTrackFormat>("format");
    // The first byte of a silent track, or -1 where the first byte would tell nothing: silence in
    // unsigned 32-bit is 0x80000000, stored low byte first, so only the fourth byte differs from
    // zero.
    QTest::addColumn<int>("silentByte");
    QTest::newRow("16-bit signed mono") << TSoundTrackFormat(22050, 16, 1, true) << 0x00;
    QTest::newRow("8-bit unsigned stereo") << TSoundTrackFormat(44100, 8, 2, false) << 0x80;
    QTest::newRow("24-bit signed") << TSoundTrackFormat(48000, 24, 2, true) << 0x00;
    QTest::newRow("32-bit unsigned") << TSoundTrackFormat(8000, 32, 1, false) << -1;
  }
  void createsSilentTracks() {
    QFETCH(TSoundTrackFormat, format);
    QFETCH(int, silentByte);
    // One sample more than two full seconds, so the duration is not a round number.
    const TSoundTrackP t = TSoundTrack::create(format, 2 * int(format.m_sampleRate) + 1);
    QVERIFY(t->getFormat() == format);
    QCOMPARE(t->getSampleCount(), 2 * int(format.m_sampleRate) + 1);
    QCOMPARE(t->getDuration(), 2.0 + 1.0 / format.m_sampleRate);
    QCOMPARE(t->secondsToSamples(0.5), int(format.m_sampleRate) / 2);
    // Converting the duration back must give the exact count; cutting off a product that falls
    // just short of a whole number would lose the last sample.
    QCOMPARE(t->secondsToSamples(t->getDuration()), t->getSampleCount());
    // Start values other than 0 prove that the query really wrote its results.
    double lo = 1, hi = 1;
    t->getMinMaxPressure(0, t->getSampleCount() - 1, format.m_channelCount - 1, lo, hi);
    QCOMPARE(lo, 0.0);
    QCOMPARE(hi, 0.0);
    if (silentByte >= 0)
      QCOMPARE(int(t->getRawData()[0]), silentByte);
    else
      QCOMPARE(t->getRawData()[3], uchar(0x80)); // offset binary, little-endian
    // No samples at all is allowed; only a negative count is refused, as createRefusesBadFormats
    // shows.
    QCOMPARE(TSoundTrack::create(format, 0)->getSampleCount(), 0);
  }

  void createRefusesBadFormats_data() {
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<int>("count");
    QTest::newRow("rate 0") << TSoundTrackFormat(0, 16, 1, true) << 10;
    QTest::newRow("12 bits") << TSoundTrackFormat(22050, 12, 1, true) << 10;
    QTest::newRow("no channels") << TSoundTrackFormat(22050, 16, 0, true) << 10;
    QTest::newRow("negative channels") << TSoundTrackFormat(22050, 16, -2, true) << 10;
    QTest::newRow("too many channels") << TSoundTrackFormat(22050, 16, 5000, true) << 10;
    QTest::newRow("negative count") << mono16 << -1;
  }
  void createRefusesBadFormats() {
    QFETCH(TSoundTrackFormat, format);
    QFETCH(int, count);
    try {
      TSoundTrack::create(format, count);
      // Reached only if create returns normally. A different type of exception would not be caught
      // below and would fail the test too.
      QFAIL("no exception");
    } catch (const TSoundDeviceException &e) {
      QVERIFY(!e.getMessage().isEmpty());
    }
  }

  void subTrackClampsToTheTrack_data() {
    QTest::addColumn<int>("s0");
    QTest::addColumn<int>("s1");
    QTest::addColumn<Values>("expected");
    // Both ends are inclusive, so 2 to 5 gives four samples.
    QTest::newRow("inside") << 2 << 5 << Values{300, 400, 500, 600};
    QTest::newRow("one sample") << 9 << 9 << Values{1000};
    QTest::newRow("before the start") << -3 << 1 << Values{100, 200};
    QTest::newRow("past the end") << 8 << 50 << Values{900, 1000};
    QTest::newRow("after the end") << 20 << 30 << Values{};
    QTest::newRow("reversed") << 5 << 2 << Values{};
  }
  void subTrackClampsToTheTrack() {
    QFETCH(int, s0);
    QFETCH(int, s1);
    QFETCH(Values, expected);
    const TSoundTrackP t =
        makeTrack(mono16, Values{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    const TSoundTrackP sub = t->subTrack(s0, s1);
    // A span that misses the track or runs backwards still gives a real track in the same format,
    // with no samples, rather than a null pointer.
    QVERIFY(sub);
    QVERIFY(sub->getFormat() == mono16);
    QCOMPARE(valuesOf(sub), expected);
  }

  void pasteAtDropsWhatFallsOutside_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<Values>("expected");
    QTest::newRow("inside") << 1 << Values{0, 1, 2, 3, 0, 0};
    QTest::newRow("over the end") << 4 << Values{0, 0, 0, 0, 1, 2};
    // Sample i goes to position at + i, so 1 and 2 would land at -2 and -1 and are dropped, and 3
    // lands at 0.
    QTest::newRow("before the start") << -2 << Values{3, 0, 0, 0, 0, 0};
    QTest::newRow("after the end") << 6 << Values{0, 0, 0, 0, 0, 0};
    // At these extremes a plain int sum of position and length, or a negated position, would
    // overflow, so the clipping has to be worked out without either.
    QTest::newRow("far after") << INT_MAX << Values{0, 0, 0, 0, 0, 0};
    QTest::newRow("far before") << INT_MIN << Values{0, 0, 0, 0, 0, 0};
  }
  void pasteAtDropsWhatFallsOutside() {
    QFETCH(int, at);
    QFETCH(Values, expected);
    const TSoundTrackP t = TSoundTrack::create(mono16, 6);
    t->pasteAt(makeTrack(mono16, Values{1, 2, 3}), at);
    QCOMPARE(valuesOf(t), expected);
  }

  void pasteAtConvertsAnotherFormat() {
    const TSoundTrackP t = TSoundTrack::create(TSoundTrackFormat(8000, 16, 2, true), 3);
    // Widening 8 to 16 bits multiplies by 256, so 64 becomes 16384 and -32 becomes -8192, each
    // copied to both channels. Sample 0 lies before the paste position and stays silent.
    t->pasteAt(makeTrack(TSoundTrackFormat(8000, 8, 1, false), Values{64, -32}), 1);
    QCOMPARE(valuesOf(t), (Values{0, 0, 16384, 16384, -8192, -8192}));
  }

  void silenceAndDuplicate() {
    const TSoundTrackP t = makeTrack(mono16, Values{1, 2, 3, 4, 5});
    const TSoundTrackP copy = t->duplicate();
    // The span is inclusive and clamped like that of subTrack: this clears samples 0 and 1, the
    // next call only sample 4. The duplicate was made before and must not change, so it needs
    // sample data of its own.
    t->silence(-5, 1);
    t->silence(4, 100);
    QCOMPARE(valuesOf(t), (Values{0, 0, 3, 4, 0}));
    QCOMPARE(valuesOf(copy), (Values{1, 2, 3, 4, 5}));
    QVERIFY(copy != t);

    const TSoundTrackP u = makeTrack(TSoundTrackFormat(8000, 8, 1, false), Values{5, -5, 7});
    u->silence(0, 1);
    QCOMPARE(valuesOf(u), (Values{0, 0, 7}));
    // Silence in unsigned 8-bit is the byte 0x80; a zero byte would be the lowest value, -128.
    QCOMPARE(int(u->getRawData()[0]), 0x80);
  }

  void mixWeighsAndSaturates_data() {
    QTest::addColumn<TSoundTrackFormat>("format");
    QTest::addColumn<Values>("a");
    QTest::addColumn<Values>("b");
    QTest::addColumn<double>("wb");
    QTest::addColumn<Values>("expected");
    // Each result is a plus half of b: 1000 + 250 is 1250, while 30000 + 15000 goes past the
    // 16-bit limit and stops at 32767 instead of wrapping to a negative value.
    QTest::newRow("volume 0.5 with saturation")
        << mono16 << Values{1000, -2000, 30000, -30000} << Values{500, 500, 30000, -30000} << 0.5
        << Values{1250, -1750, 32767, -32768};
    // Halves go to the even neighbour; weights that throw the sum far past the range saturate.
    QTest::newRow("halves to even") << mono16 << Values{1, 2, -1, -2, 0} << Values{1, 1, -1, -1, 1}
                                    << 0.5 << Values{2, 2, -2, -2, 0};
    // The sum, about 1e20, does not even fit a 64-bit integer, so it has to be limited while still
    // floating-point; converting it first would be undefined.
    QTest::newRow("far past the range") << mono16 << Values{100, -100, 0} << Values{1000, -1000, 0}
                                        << 1e17 << Values{32767, -32768, 0};
    // The mix has the length of a: where b has run out it counts as silence, and in the next row
    // its surplus is dropped.
    QTest::newRow("b shorter") << mono16 << Values{100, 100, 100} << Values{50} << 1.0
                               << Values{150, 100, 100};
    QTest::newRow("b longer") << mono16 << Values{100} << Values{50, 60, 70} << 1.0 << Values{150};
    QTest::newRow("muted b") << mono16 << Values{100, -7} << Values{50, 60} << 0.0
                             << Values{100, -7};
    QTest::newRow("8-bit unsigned stereo")
        << TSoundTrackFormat(11025, 8, 2, false) << Values{10, -10, 100, -100}
        << Values{20, -20, 100, -100} << 1.0 << Values{30, -30, 127, -128};
    // -8000000 still fits into 24 bits, but 9000000 does not and is held at 8388607.
    QTest::newRow("24-bit") << TSoundTrackFormat(48000, 24, 1, true) << Values{-4000000, 8000000}
                            << Values{-4000000, 1000000} << 1.0 << Values{-8000000, 8388607};
  }
  void mixWeighsAndSaturates() {
    QFETCH(TSoundTrackFormat, format);
    QFETCH(Values, a);
    QFETCH(Values, b);
    QFETCH(double, wb);
    QFETCH(Values, expected);
    const TSoundTrackP ta = makeTrack(format, a), tb = makeTrack(format, b);
    const TSoundTrackP m = TSop::mix(ta, tb, 1.0, wb);
    // The result is a new track, even in the row where b is muted and the values equal those of a.
    QVERIFY(m && m != ta);
    QVERIFY(m->getFormat() == format);
    QCOMPARE(valuesOf(m), expected);
    QCOMPARE(valuesOf(ta), a); // the inputs stay as they were
  }

  void mixConvertsAndToleratesNull() {
    const TSoundTrackP a = makeTrack(mono16, Values{1000, 1000});
    // The second track is brought to the first one's format: the pair 64 and 0 averages to 32,
    // which is 8192 in 16 bits.
    const TSoundTrackP b = makeTrack(TSoundTrackFormat(22050, 8, 2, false), Values{64, 0, -64, 0});
    QCOMPARE(valuesOf(TSop::mix(a, b, 1.0, 1.0)), (Values{1000 + 8192, 1000 - 8192}));
    // The two null cases differ: without b the mix is just a at its weight, but without a there is
    // no format or length to follow and the result is null.
    QCOMPARE(valuesOf(TSop::mix(a, TSoundTrackP(), 2.0, 1.0)), (Values{2000, 2000}));
    QVERIFY(!TSop::mix(TSoundTrackP(), a, 1.0, 1.0));
  }

  void convertSameRate_data() {
    QTest::addColumn<TSoundTrackFormat>("from");
    QTest::addColumn<Values>("values");
    QTest::addColumn<TSoundTrackFormat>("to");
    QTest::addColumn<Values>("expected");
    const TSoundTrackFormat u8(22050, 8, 1, false), stereo16(22050, 16, 2, true);
    // Dividing by 256 takes 32767 to 127.996, which must end as 127, since 128 does not exist in 8
    // bits; 100 becomes 0.
    QTest::newRow("16 to 8 unsigned") << mono16 << Values{16384, -16384, 32767, -32768, 100} << u8
                                      << Values{64, -64, 127, -128, 0};
    // The factor is exactly 256 and not stretched to the top of the range, so 127 gives 32512, not
    // 32767.
    QTest::newRow("8 unsigned to 16")
        << u8 << Values{64, -128, 127} << mono16 << Values{16384, -32768, 32512};
    QTest::newRow("16 to 24") << mono16 << Values{1000, -32768}
                              << TSoundTrackFormat(22050, 24, 1, true) << Values{256000, -8388608};
    QTest::newRow("24 to 16") << TSoundTrackFormat(22050, 24, 1, true) << Values{256000, 8388607}
                              << mono16 << Values{1000, 32767};
    QTest::newRow("mono to stereo")
        << mono16 << Values{100, -200} << stereo16 << Values{100, 100, -200, -200};
    QTest::newRow("stereo to mono")
        << stereo16 << Values{100, 300, -100, -300} << mono16 << Values{200, -200};
    // The left channel is the average of the first and third, (10 + 50) / 2 = 30, and the right
    // one is the second channel alone.
    QTest::newRow("three to two channels") << TSoundTrackFormat(22050, 16, 3, true)
                                           << Values{10, 20, 50} << stereo16 << Values{30, 20};
    // The centred values stay the same; only the stored bytes move by half the range.
    QTest::newRow("signed to unsigned 16")
        << mono16 << Values{-5, 5} << TSoundTrackFormat(22050, 16, 1, false) << Values{-5, 5};
  }
  void convertSameRate() {
    QFETCH(TSoundTrackFormat, from);
    QFETCH(Values, values);
    QFETCH(TSoundTrackFormat, to);
    QFETCH(Values, expected);
    const TSoundTrackP src = makeTrack(from, values);
    const TSoundTrackP out = TSop::convert(src, to);
    QVERIFY(out && out != src);
    QVERIFY(out->getFormat() == to);
    QCOMPARE(out->getSampleCount(), src->getSampleCount());
    QCOMPARE(valuesOf(out), expected);
  }

  void convertKeepsASameFormatTrackApart() {
    const TSoundTrackP src = makeTrack(mono16, Values{1, 2, 3});
    const TSoundTrackP out = TSop::convert(src, mono16);
    // Even when there is nothing to convert the caller gets a separate track, so changing the
    // result can never alter the source.
    QVERIFY(out != src);
    out->silence(0, 2);
    QCOMPARE(valuesOf(src), (Values{1, 2, 3}));
    QVERIFY(!TSop::convert(TSoundTrackP(), mono16));
    // A bit depth that tracks do not support throws, whereas a null source simply gives null.
    QVERIFY_THROWS_EXCEPTION(TSoundDeviceException,
                             TSop::convert(src, TSoundTrackFormat(22050, 20, 1, true)));
  }

  // Rate changes keep the duration and the waveform in place: no delay, no loss of level.
  void convertRate_data() {
    QTest::addColumn<int>("fromRate");
    QTest::addColumn<int>("fromChannels");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("toRate");
    QTest::addColumn<int>("toChannels");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("22050 to 44100") << 22050 << 1 << 2205 << 44100 << 1 << 4410;
    QTest::newRow("44100 to 48000, 3 s") << 44100 << 2 << 132300 << 48000 << 2 << 144000;
    // 1001 * 48000 / 44100 is 1089.52, so the count cannot be exact and becomes 1090.
    QTest::newRow("44100 to 48000, odd length") << 44100 << 1 << 1001 << 48000 << 1 << 1090;
    QTest::newRow("48000 stereo to 11025 mono") << 48000 << 2 << 9600 << 11025 << 1 << 2205;
    QTest::newRow("8000 to 96000") << 8000 << 1 << 800 << 96000 << 2 << 9600;
  }
  void convertRate() {
    QFETCH(int, fromRate);
    QFETCH(int, fromChannels);
    QFETCH(int, count);
    QFETCH(int, toRate);
    QFETCH(int, toChannels);
    QFETCH(int, expectedCount);
    const double freq = 440;
    const TSoundTrackP src = sine(fromRate, fromChannels, count, freq);
    const TSoundTrackFormat to(toRate, 16, toChannels, true);
    const TSoundTrackP out = TSop::convert(src, to);
    QVERIFY(out->getFormat() == to);
    QCOMPARE(out->getSampleCount(), expectedCount);
    // Rounding the count may shift the duration by less than one output sample; in the odd-length
    // row the difference is about half of one.
    QVERIFY(qAbs(out->getDuration() - src->getDuration()) < 1.0 / toRate);
    // Away from the two ends, where the filter has no neighbours, every sample is the sine's.
    const Values v = valuesOf(out);
    double worst = 0;
    // Leaves out 10 ms at each end. In the shortest case, 1090 samples at 48000 Hz, samples 480 to
    // 609 remain.
    for (int s = toRate / 100; s < expectedCount - toRate / 100; ++s)
      for (int c = 0; c < toChannels; ++c) {
        // The expected value is worked out at the output sample's own time. At 440 Hz a shift of a
        // single sample would be off by at least 0.014 near the zero crossings in each of these
        // rows, more than the 0.01 allowed below.
        const double want = 0.5 * std::sin(2 * M_PI * freq * s / toRate);
        worst = std::max(worst, qAbs(v[s * toChannels + c] / 32768.0 - want));
      }
    QVERIFY2(worst < 0.01, qPrintable(QString::number(worst)));
  }

  // What the track mixer does with a clip: take the clip's samples for some frames (the last
  // frame rounded up past the end), bring them to the mix format and paste them at a frame.
  void clipSlicePastedIntoAMix() {
    const int fps = 24;
    const TSoundTrackP clip = sine(22050, 1, 22050, 440); // 1 s
    // 22050 / 24 is cut to 918 samples per frame, so 24 frames do not cover the clip and a 25th is
    // needed. It ends at 22950, past the last sample.
    const int cspf = 22050 / fps, frames = 22050 / cspf + 1;
    const TSoundTrackP slice = clip->subTrack(10 * cspf, frames * cspf);
    // The slice starts at sample 9180 and is cut off at the clip's end, leaving 12870 samples.
    QCOMPARE(slice->getSampleCount(), 22050 - 10 * cspf);

    const TSoundTrackFormat mixFormat(44100, 16, 2, true);
    const TSoundTrackP result = TSoundTrack::create(mixFormat, 44100);
    const int spf = 44100 / fps;
    result->pasteAt(TSop::convert(slice, mixFormat), 5 * spf);
    double lo, hi;
    // Everything before the paste position, 5 * 1837 = 9185, must still be silent.
    result->getMinMaxPressure(0, 5 * spf - 1, 1, lo, hi);
    QCOMPARE(hi - lo, 0.0);
    // One frame holds some 18 periods of 440 Hz, enough to come close to both peaks of 0.5.
    // Channel 1 shows that the mono clip reached the right side too.
    result->getMinMaxPressure(5 * spf, 5 * spf + spf, 1, lo, hi);
    QVERIFY(hi > 0.45 && lo < -0.45);
    // Doubling the rate doubles the number of samples, so the slice ends at 9185 + 25740 = 34925.
    // The silence check begins 10 samples later.
    const int end = 5 * spf + 2 * slice->getSampleCount();
    result->getMinMaxPressure(end + 10, 44099, 0, lo, hi);
    QCOMPARE(hi - lo, 0.0);

    // The same track serves as both inputs, so the peak of 0.5 grows to 0.5 * 1.5 = 0.75, which
    // lies inside the limits below without saturating.
    const TSoundTrackP mixed = TSop::mix(result, result, 1.0, 0.5);
    mixed->getMinMaxPressure(0, 44099, 0, lo, hi);
    QVERIFY(hi > 0.7 && hi <= 0.76);
  }
};

PLOTVANE_TEST_MAIN(TestSoundTrack)
#include "test_soundtrack.moc"
