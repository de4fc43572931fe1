/*
 * Loads sound files into tracks and writes tracks out as WAV, checking format, sample values and
 * the way failures are reported. Fixtures come from the test data folder, while files written by a
 * test go into a temporary directory that lives only as long as that test. Values are examined
 * through range, which asks the track for its lowest and highest value on a scale where full scale
 * is 1, so tracks of different sample width or signedness can be compared directly. Loading
 * signals trouble by an exception or false, saving by false and an error text.
 */
#include "testmain.h"

#include "tsoundio.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {
// PLOTVANE_TEST_DATA has to expand to a plain string literal, because QStringLiteral joins a
// prefix onto it at compile time.
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);

// A loader that returns false yields a null track, which callers must check before use; an
// exception passes straight through to the test.
TSoundTrackP loadFixture(const QString &name) {
  TSoundTrackP track;
  if (!TSoundTrackReader::load(TFilePath(dataDir + "/" + name), track)) return TSoundTrackP();
  return track;
}

// Lowest and highest value of a channel over s0..s1.
std::pair<double, double> range(const TSoundTrackP &t, int s0, int s1, int channel = 0) {
  std::pair<double, double> r;
  t->getMinMaxPressure(s0, s1, channel, r.first, r.second);
  return r;
}

// Centred integer value of one sample.
double sampleAt(const TSoundTrackP &t, int s, int channel) { return range(t, s, s, channel).first; }
} // namespace

class TestSoundIO : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void readsFixtures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("isSigned");
    // Samples are counted per channel, not in total: the stereo file's 5280 samples at 48000 Hz
    // last 0.11 seconds.
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("peak0");
    QTest::addColumn<double>("peak1");
    QTest::addColumn<double>("tolerance");
    // A tolerance of 0 demands an exact peak, which is possible because 0.5 is a whole sample
    // value here: 16384 of 32768. The 8-bit row works the same way with 64 of 128.
    QTest::newRow("wav 16-bit mono")
        << "sine440-22050-mono16.wav" << 22050 << 1 << 16 << true << 22050 << 0.5 << 0.0 << 0.0;
    QTest::newRow("aiff 16-bit stereo")
        << "stereo-48000.aiff" << 48000 << 2 << 16 << true << 5280 << 0.25 << 0.75 << 0.0;
    QTest::newRow("wav 8-bit unsigned")
        << "u8-44100-mono.wav" << 44100 << 1 << 8 << false << 8820 << 0.5 << 0.0 << 0.0;
    QTest::newRow("wav 24-bit") << "sine440-8000-s24.wav" << 8000 << 1 << 24 << true << 800 << 0.25
                                << 0.0 << 1e-4;
    // A float file is expected to present itself as signed with 32 bits per sample.
    QTest::newRow("wav float") << "sine440-8000-float.wav" << 8000 << 1 << 32 << true << 400 << 0.25
                               << 0.0 << 1e-4;
  }
  void readsFixtures() {
    QFETCH(QString, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(bool, isSigned);
    QFETCH(int, count);
    QFETCH(double, peak0);
    QFETCH(double, peak1);
    QFETCH(double, tolerance);
    const TSoundTrackP t = loadFixture(file);
    QVERIFY(t);
    QCOMPARE(t->getSampleRate(), unsigned(rate));
    QCOMPARE(t->getChannelCount(), channels);
    QCOMPARE(t->getBitPerSample(), bits);
    QCOMPARE(t->isSampleSigned(), isSigned);
    QCOMPARE(t->getSampleCount(), count);
    // One sample spans all channels, so 16-bit stereo takes 4 bytes.
    QCOMPARE(t->getSampleSize(), channels * bits / 8);
    QCOMPARE(t->getDuration(), double(count) / rate);
    const auto r0 = range(t, 0, count - 1, 0);
    // The wave is symmetric, so its lowest value should be the negated peak; adding the peak
    // leaves just the error.
    QVERIFY2(qAbs(r0.first + peak0) <= tolerance, qPrintable(QString::number(r0.first)));
    QVERIFY2(qAbs(r0.second - peak0) <= tolerance, qPrintable(QString::number(r0.second)));
    // The mono rows carry a peak1 of 0 that is not used. The second channel of the stereo file has
    // a different peak, 0.75 against 0.25, so swapped channels would be noticed.
    if (channels > 1) {
      const auto r1 = range(t, 0, count - 1, 1);
      QCOMPARE(r1.first, -peak1);
      QCOMPARE(r1.second, peak1);
    }
    // A channel the track does not have reads as silence.
    QCOMPARE(range(t, 0, count - 1, channels), std::make_pair(0.0, 0.0));
  }

  // Frames split the samples with a rounded-up last frame; spans reaching past the last sample,
  // as the whole-track query "0 to the sample count" and the columns of the last frame do, read
  // only what the track holds.
  void valueRangeStaysInsideTheTrack_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("frameCount");
    // 48000 / 24 is 2000 samples per frame; 5280 samples fill two frames and start a third.
    QTest::newRow("48 kHz at 24 fps") << "stereo-48000.aiff" << 24 << 2000 << 3;
    QTest::newRow("44.1 kHz at 12 fps") << "u8-44100-mono.wav" << 12 << 3675 << 3;
    // 22050 / 24 is 918.75, cut to 918. The lost fractions add up: 24 frames cover 22032 samples,
    // and the remaining 18 need a 25th frame.
    QTest::newRow("22.05 kHz at 24 fps") << "sine440-22050-mono16.wav" << 24 << 918 << 25;
  }
  void valueRangeStaysInsideTheTrack() {
    QFETCH(QString, file);
    QFETCH(int, fps);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, frameCount);
    const TSoundTrackP t = loadFixture(file);
    QVERIFY(t);
    const int count = t->getSampleCount();
    const int spf = int(t->getSampleRate()) / fps;
    QCOMPARE(spf, samplesPerFrame);
    QCOMPARE(count / spf + (count % spf ? 1 : 0), frameCount);

    const auto whole = range(t, 0, count - 1);
    // Rules out a silent track, for which the comparisons below would hold whatever was read.
    QVERIFY(whole.second > 0);
    // The end of a span is inclusive, so passing the sample count asks for one sample too many.
    QCOMPARE(range(t, 0, count), whole);
    QCOMPARE(range(t, -50, count + 1000), whole);

    // The last frame runs past the end of the track.
    const int lastStart = (frameCount - 1) * spf, lastEnd = frameCount * spf - 1;
    QVERIFY(lastEnd >= count);
    const auto inside = range(t, lastStart, count - 1);
    // The last frame must hold more than one value, or a query that read too little of it could go
    // unnoticed.
    QVERIFY(inside.second > inside.first);
    QCOMPARE(range(t, lastStart, lastEnd), inside);

    // Waveform columns, ten per frame: those after the last sample are silent, the one holding
    // it reads its own samples only.
    const int spp = spf / 10;
    // Column width is cut to a whole number too, so columns drift ahead of the frames. In the
    // 22050 Hz file a column is 91 samples: column 242 covers 22022 to 22112 and holds the last
    // sample, 22049, and column 243 starts at 22113 and must be silent.
    for (int column = (frameCount - 1) * 10; column < frameCount * 10; ++column) {
      const int s0 = column * spp, s1 = (column + 1) * spp - 1;
      if (s0 >= count)
        QCOMPARE(range(t, s0, s1), std::make_pair(0.0, 0.0));
      else
        QCOMPARE(range(t, s0, s1), range(t, s0, std::min(s1, count - 1)));
    }
  }

  void loadsFromUnicodeFolder() {
    QTemporaryDir tmp;
    // Umlauts, Japanese and, in the file name, Cyrillic do not fit together into one 8-bit code
    // page, so a loader that narrowed the path to one would not find the file.
    const QString folder = tmp.path() + QString::fromUtf8("/Tön ü 音声");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QString::fromUtf8("/клип é.wav");
    QVERIFY(QFile::copy(dataDir + "/sine440-22050-mono16.wav", path));
    TSoundTrackP t;
    QVERIFY(TSoundTrackReader::load(TFilePath(path), t));
    QVERIFY(t);
    QCOMPARE(t->getSampleCount(), 22050);
    QCOMPARE(t->getDuration(), 1.0);
  }

  // Each gives false or a TException with a message; the track is left alone.
  void badFilesFailCleanly_data() {
    QTest::addColumn<QString>("path");
    // True just for the empty path, where a plain false is enough; every other row has to throw.
    QTest::addColumn<bool>("mayReturnFalse");
    QTest::newRow("truncated wav") << dataDir + "/truncated.wav" << false;
    QTest::newRow("truncated aiff") << dataDir + "/truncated.aiff" << false;
    QTest::newRow("cut in header") << dataDir + "/truncated-header.wav" << false;
    QTest::newRow("text named .wav") << dataDir + "/not-audio.wav" << false;
    QTest::newRow("picture file") << dataDir + "/rows-rgba.png" << false;
    QTest::newRow("missing") << dataDir + "/no such sound.wav" << false;
    QTest::newRow("folder") << dataDir << false;
    QTest::newRow("empty path") << QString() << true;
    // Formats sound output cannot play, refused from the header.
    QTest::newRow("335 MHz") << dataDir + "/rate-335mhz.wav" << false;
    QTest::newRow("64 channels") << dataDir + "/channels-64.wav" << false;
  }
  void badFilesFailCleanly() {
    QFETCH(QString, path);
    QFETCH(bool, mayReturnFalse);
    const TSoundTrackP before = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1, true), 3);
    // Both pointers refer to the same track. If loading swaps in a new one, even a partial one,
    // the comparison with before fails.
    TSoundTrackP track = before;
    bool loaded = false;
    QString message;
    // Only TException is caught; an exception of another type escapes and fails the test.
    try {
      loaded = TSoundTrackReader::load(TFilePath(path), track);
    } catch (const TException &e) {
      message = e.getMessage();
      QVERIFY(!message.isEmpty());
    }
    QVERIFY(!loaded);
    QVERIFY(track == before);
    // The message stays empty when the loader returned false without throwing.
    if (!mayReturnFalse) QVERIFY2(!message.isEmpty(), "a damaged file is reported, not ignored");
    // For these two rows the text must also quote the value that was refused, so the user can tell
    // what is wrong with the file.
    if (QTest::currentDataTag() == QLatin1String("335 MHz"))
      QVERIFY2(message.contains("335544320 Hz"), qPrintable(message));
    if (QTest::currentDataTag() == QLatin1String("64 channels"))
      QVERIFY2(message.contains("64 channels"), qPrintable(message));
  }

  void roundTripsThroughWav_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("isSigned");
    QTest::newRow("8-bit unsigned mono") << 11025 << 8 << 1 << false;
    // WAV has no signed 8-bit samples, so this track comes back unsigned: its bytes change while
    // its centred values do not.
    QTest::newRow("8-bit signed stereo") << 8000 << 8 << 2 << true;
    QTest::newRow("16-bit stereo") << 44100 << 16 << 2 << true;
    QTest::newRow("24-bit mono") << 48000 << 24 << 1 << true;
    QTest::newRow("32-bit three channels") << 96000 << 32 << 3 << true;
  }
  void roundTripsThroughWav() {
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(bool, isSigned);
    const TSoundTrackFormat format(rate, bits, channels, isSigned);
    // Extremes, silence and a ramp in each channel.
    const int count = 300;
    const TSoundTrackP t = TSoundTrack::create(format, count);
    const int bytes = bits / 8;
    for (int s = 0; s < count; ++s)
      for (int c = 0; c < channels; ++c) {
        // Samples are interleaved: skip s whole samples of all channels, then c single values.
        uchar *p = t->getRawData() + s * t->getSampleSize() + c * bytes;
        // The ramp runs from about -0.98 at sample 2 to 0.99 at sample 299 and is scaled per
        // channel, by 1/3, 2/3 and 1 with three channels, so mixed-up channels cannot compare
        // equal.
        const double v = s == 0 ? -1.0 : s == 1 ? 0.0 : (s - 150) / 151.0 * (c + 1) / channels;
        for (int b = 0; b < bytes; ++b) { // little-endian centred value
          const qint64 full = qint64(1) << (bits - 1);
          // The lowest value is set directly, because scaling by full - 1 would reach only -127 in
          // 8 bits, not -128.
          qint64 x = s == 0 ? -full : qint64(v * (full - 1));
          // Unsigned samples are shifted up by half the range: in 8 bits -128 is stored as 0 and
          // silence as 128.
          if (!isSigned) x += full;
          p[b] = uchar(quint64(x) >> (8 * b));
        }
      }
    QTemporaryDir tmp;
    const TFilePath path(tmp.path() + QString::fromUtf8("/Mischung ä.wav"));
    QString error;
    QVERIFY2(TSoundTrackWriter::save(path, t, &error), qPrintable(error));

    // The header says what was written.
    QFile f(path.getQString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // 36 bytes reach just to the end of the bits-per-sample field, which sits at 34. The fixed
    // offsets hold because the format chunk is required to follow "WAVE" directly.
    const QByteArray head = f.read(36);
    QCOMPARE(head.left(4), QByteArray("RIFF"));
    QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
    const uchar *h = reinterpret_cast<const uchar *>(head.constData());
    QCOMPARE(int(qFromLittleEndian<quint16>(h + 22)), channels);
    QCOMPARE(int(qFromLittleEndian<quint32>(h + 24)), rate);
    QCOMPARE(int(qFromLittleEndian<quint16>(h + 34)), bits);

    TSoundTrackP back;
    QVERIFY(TSoundTrackReader::load(path, back));
    QCOMPARE(back->getSampleRate(), unsigned(rate));
    QCOMPARE(back->getChannelCount(), channels);
    QCOMPARE(back->getBitPerSample(), bits);
    QCOMPARE(back->isSampleSigned(), bits != 8); // WAV keeps 8-bit samples unsigned
    QCOMPARE(back->getSampleCount(), count);
    // Exact equality is asked for, since both tracks have the same width and nothing may be
    // rounded on the way.
    for (int s = 0; s < count; ++s)
      for (int c = 0; c < channels; ++c)
        QCOMPARE(sampleAt(back, s, c), sampleAt(t, s, c));
    QCOMPARE(sampleAt(back, 0, 0), -1.0);
  }

  void writerRefusesWhatItCannotWrite() {
    QTemporaryDir tmp;
    const TSoundTrackP t = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1, true), 10);
    QString error;
    QVERIFY(!TSoundTrackWriter::save(TFilePath(tmp.path() + "/a.wav"), TSoundTrackP(), &error));
    QVERIFY(!error.isEmpty());
    // Cleared before the next attempt, so that an old message cannot pass for a new one.
    error.clear();
    // The track is a valid one and the folder exists, so it is the extension that is refused: AIFF
    // can be read, as readsFixtures shows, but not written.
    QVERIFY(!TSoundTrackWriter::save(TFilePath(tmp.path() + "/a.aiff"), t, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!TSoundTrackWriter::save(TFilePath(tmp.path() + "/missing/a.wav"), t, &error));
    QVERIFY(!error.isEmpty());
    // The error text is optional; without it, failure shows in the return value alone.
    QVERIFY(!TSoundTrackWriter::save(TFilePath(), t));
  }

  // A track without samples is valid and still makes a loadable file. Its duration is 0, and
  // asking for sample 0, already past the end, gives silence.
  void emptyTrackRoundTrips() {
    QTemporaryDir tmp;
    const TFilePath path(tmp.path() + "/empty.wav");
    QVERIFY(TSoundTrackWriter::save(path,
                                    TSoundTrack::create(TSoundTrackFormat(22050, 16, 2, true), 0)));
    TSoundTrackP back;
    QVERIFY(TSoundTrackReader::load(path, back));
    QCOMPARE(back->getSampleCount(), 0);
    QCOMPARE(back->getDuration(), 0.0);
    QCOMPARE(range(back, 0, 0), std::make_pair(0.0, 0.0));
  }
};

PLOTVANE_TEST_MAIN(TestSoundIO)
#include "test_soundio.moc"
