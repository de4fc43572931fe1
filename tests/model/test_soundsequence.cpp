/*
 * Exercises SoundSequence, a sound clip on the timeline, from loading to waveform, and SoundGroup,
 * which holds clips together with their tracks. The waveform tests typically set a frame rate with
 * TimeLineScope, give the clip a track from a file or from makeTrack, call computeValues and then
 * read columns with getValueAtPixel. computeValues has to come first, as it finds the peak and the
 * scale. A clip given its track directly also needs its duration set before getFrameCount is
 * asked. The group test counts references and uses ProbeClip to see when a clip is destroyed.
 */
#include "testmain.h"

#include "soundfixture.h"

#include "model/audiotrack.h"
#include "model/soundsequence.h"

#include "tsound.h"

#include <cmath>

using fixture::TimeLineScope;

namespace {
struct Trims {
  int start, end;
};

// A clip that notes its own deletion.
class ProbeClip : public SoundSequence {
public:
  // The flag is borrowed and written from the destructor, so it must not be null and has to
  // outlive the clip; soundGroup declares its flags outside the block that holds the group.
  explicit ProbeClip(bool *deleted) : SoundSequence(0, 0), m_deleted(deleted) {}
  ~ProbeClip() override { *m_deleted = true; }

private:
  bool *m_deleted;
};

// A 16-bit mono track of the given samples, silent but for one sample at the given value.
TSoundTrackP makeTrack(unsigned rate, int count, int loudSample = -1, double value = 0) {
  // One signed 16-bit channel, so sample n starts at byte 2n. The tests count on the samples not
  // written here reading as zero.
  TSoundTrackP t = TSoundTrack::create(TSoundTrackFormat(rate, 16, 1, true), count);
  if (loudSample >= 0) {
    // Samples are scaled by 32768 and stored low byte first: 0.5 becomes 16384 (0x4000), bytes 00
    // 40, and -0.75 becomes -24576 (0xA000), bytes 00 A0. A value of 1.0 would give 32768, one
    // more than a qint16 holds.
    const qint16 v = qint16(std::lround(value * 32768));
    uchar *p = t->getRawData() + 2 * loudSample;
    p[0] = uchar(v & 0xff);
    p[1] = uchar((v >> 8) & 0xff);
  }
  return t;
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestSoundSequence : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The waveform figures of sox-made files of known length and peak.
  void computeValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("samplesPerPixel");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<int>("framesShown");
    QTest::addColumn<double>("valueScale");
    // 132300 samples at 44.1 kHz, peak 0.5.
    const QString aiff3s = "sine440-44100-3s.aiff";
    // 3 s at 12 fps are 36 frames of 44100 / 12 = 3675 samples. A tenth of a frame, cut to a whole
    // number, is 367 samples per pixel, and the scale lifts the peak to 12: 12 / 0.5 = 24.
    QTest::newRow("3 s aiff at 12") << aiff3s << 12 << 3675 << 367 << 36 << 36 << 24.0;
    // 44100 / 24 is 1837.5, kept as 1837. Dividing 132300 samples by that gives slightly more than
    // 72 and would round up to 73, so the frame count has to come from the time instead.
    QTest::newRow("3 s aiff at 24") << aiff3s << 24 << 1837 << 183 << 72 << 72 << 24.0;
    QTest::newRow("3 s aiff at 25") << aiff3s << 25 << 1764 << 176 << 75 << 75 << 24.0;
    // 22050 samples at 22.05 kHz, peak 0.5.
    const QString wav1s = "sine440-22050-mono16.wav";
    QTest::newRow("1 s wav at 12") << wav1s << 12 << 1837 << 183 << 12 << 12 << 24.0;
    QTest::newRow("1 s wav at 24") << wav1s << 24 << 918 << 91 << 24 << 24 << 24.0;
    QTest::newRow("1 s wav at 25") << wav1s << 25 << 882 << 88 << 25 << 25 << 24.0;
    // 5280 stereo samples at 48 kHz; the waveform is channel 0, peak 0.25.
    const QString stereo = "stereo-48000.aiff";
    // 0.11 s at 12 fps is 1.32 frames: the waveform covers 2, rounded up, while the clip shows 1,
    // rounded down.
    QTest::newRow("stereo aiff at 12") << stereo << 12 << 4000 << 400 << 2 << 1 << 48.0;
    QTest::newRow("stereo aiff at 24") << stereo << 24 << 2000 << 200 << 3 << 2 << 48.0;
    QTest::newRow("stereo aiff at 25") << stereo << 25 << 1920 << 192 << 3 << 2 << 48.0;
    // 8820 unsigned 8-bit samples at 44.1 kHz, peak 0.5.
    const QString u8 = "u8-44100-mono.wav";
    QTest::newRow("8-bit wav at 12") << u8 << 12 << 3675 << 367 << 3 << 2 << 24.0;
    QTest::newRow("8-bit wav at 24") << u8 << 24 << 1837 << 183 << 5 << 4 << 24.0;
    // 0.2 s is exactly 5 frames at 25 fps, so both counts agree; the 4.8 frames at 24 fps split
    // into 5 and 4.
    QTest::newRow("8-bit wav at 25") << u8 << 25 << 1764 << 176 << 5 << 5 << 24.0;
  }
  void computeValues() {
    QFETCH(QString, file);
    QFETCH(int, fps);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, samplesPerPixel);
    QFETCH(int, frameCount);
    QFETCH(int, framesShown);
    QFETCH(double, valueScale);
    TimeLineScope scope(fps);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->loadSoundTrack(fixture::soundFile(file));
    QVERIFY(clip->soundTrack);
    QCOMPARE(clip->fileName, fixture::soundFile(file));
    QCOMPARE(clip->getFileNameOnly(), file);
    QCOMPARE(clip->duration, clip->soundTrack->getDuration());
    // Asked before computeValues has run: the shown length depends on the duration and the
    // timeline rate, not on frameCount.
    QCOMPARE(clip->getFrameCount(), framesShown);
    clip->computeValues();
    QCOMPARE(clip->samplesPerFrame, samplesPerFrame);
    QCOMPARE(clip->samplesPerPixel, samplesPerPixel);
    QCOMPARE(clip->frameCount, frameCount);
    QCOMPARE(clip->valueScale, valueScale);
    QCOMPARE(clip->peak, 12.0 / valueScale);
    // The loudest sample reaches 12 pixels in the column that holds it.
    double most = 0;
    // A frame is ten columns wide, so this walks the whole waveform, including the rounded-up last
    // frame.
    for (int c = 0; c < frameCount * 10; ++c) {
      std::pair<double, double> v;
      clip->getValueAtPixel(c, v);
      most = std::max({most, std::abs(v.first), std::abs(v.second)});
    }
    QCOMPARE(most, 12.0);
  }

  // The columns of the rounded-up last frame give the samples that exist, then silence: no
  // column reads past the last sample.
  void lastFrameColumns_data() {
    QTest::addColumn<int>("fps");
    // 0.11 s of sound ends inside a column at each of these rates.
    QTest::newRow("12 fps") << 12;
    // A column is 200 samples here, so the last sample, 5279, falls in column 26, which spans 5200
    // to 5399; from column 27 on there is silence.
    QTest::newRow("24 fps") << 24;
    QTest::newRow("25 fps") << 25;
  }
  void lastFrameColumns() {
    QFETCH(int, fps);
    TimeLineScope scope(fps);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->loadSoundTrack(fixture::soundFile("stereo-48000.aiff"));
    clip->computeValues();
    const TSoundTrackP t = clip->soundTrack;
    const int last = t->getSampleCount() - 1;
    // The first sample of column c: c / (10 fps) seconds in, rounded up.
    const auto first = [&](int c) {
      // The quotient can come out a hair above a whole number, and ceil would then skip a sample;
      // taking off 1e-9 prevents that.
      return int(std::ceil(double(c) * t->getSampleRate() / (10.0 * fps) - 1e-9));
    };
    // The last frame is only partly covered.
    QVERIFY(first(clip->frameCount * 10) > t->getSampleCount());
    int straddling = 0, beyond = 0;
    // Runs from the first column of the last frame to five columns past its end, where silence is
    // expected too.
    for (int c = (clip->frameCount - 1) * 10; c < clip->frameCount * 10 + 5; ++c) {
      // No sample scales beyond 12 in size, so a 99 that is still there shows a column that was
      // not written.
      std::pair<double, double> v{99, 99};
      clip->getValueAtPixel(c, v);
      // A column ends one sample before the next one starts, cut at the last sample. At 12 fps
      // column 13 spans 5200 to 5599 but is compared over 5200 to 5279.
      const int s0 = first(c), s1 = std::min(last, first(c + 1) - 1);
      double lo = 0, hi = 0;
      if (s0 <= last) {
        t->getMinMaxPressure(s0, s1, 0, lo, hi);
        if (first(c + 1) - 1 > last) ++straddling;
      } else {
        ++beyond;
      }
      QCOMPARE(v.first, clip->valueScale * lo);
      QCOMPARE(v.second, clip->valueScale * hi);
    }
    // Makes sure the loop really met the column that runs over the end of the sound, and met it
    // once.
    QCOMPARE(straddling, 1);
    QVERIFY(beyond > 0);
  }

  // A track whose only loud sample is its last one: the peak and the last column find it.
  void loudLastSample() {
    TimeLineScope scope(24);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->soundTrack = makeTrack(48000, 5280, 5279, -0.75);
    clip->duration = clip->soundTrack->getDuration();
    clip->computeValues();
    QCOMPARE(clip->peak, 0.75);
    QCOMPARE(clip->valueScale, 16.0);
    std::pair<double, double> v;
    // There are 240 columns a second, so 5279 × 240 / 48000 gives column 26 in whole numbers. Its
    // minimum is -0.75 × 16 = -12, and the silent samples beside it make the maximum 0.
    clip->getValueAtPixel(5279 * 240 / 48000, v);
    QCOMPARE(v, std::make_pair(-12.0, 0.0));
  }

  // With a peak of 0 the scale stays 0 instead of becoming 12 / 0, and getValueAtPixel leaves the
  // caller's pair as it was. Columns past the end of a track with sound differ: lastFrameColumns
  // expects zeros there.
  void silentOrMissingTrackLeavesColumnsAlone() {
    TimeLineScope scope(24);
    TSmartPointerT<SoundSequence> silent(new SoundSequence(0, 0));
    silent->soundTrack = makeTrack(44100, 4410);
    silent->computeValues();
    QCOMPARE(silent->peak, 0.0);
    QCOMPARE(silent->valueScale, 0.0);
    // 0.1 s is 2.4 frames, rounded up. The test sets no duration, so this count comes from the
    // track itself.
    QCOMPARE(silent->frameCount, 3);
    std::pair<double, double> v{7, 8};
    silent->getValueAtPixel(0, v);
    QCOMPARE(v, std::make_pair(7.0, 8.0));

    TSmartPointerT<SoundSequence> none(new SoundSequence(0, 0));
    none->samplesPerFrame = 5;
    none->frameCount = 5;
    none->peak = 0.5; // stale values do not make a clip without a track read one
    none->computeValues();
    QCOMPARE(none->frameCount, 0);
    QCOMPARE(none->samplesPerFrame, 0);
    none->getValueAtPixel(0, v);
    QCOMPARE(v, std::make_pair(7.0, 8.0));
  }

  // Odd tracks fail nothing: no samples, a rate below the frame rate, no timeline.
  void degenerateTracks() {
    {
      TimeLineScope scope(25);
      TSmartPointerT<SoundSequence> empty(new SoundSequence(0, 0));
      empty->soundTrack = makeTrack(44100, 0);
      empty->computeValues();
      // Samples per frame follow from the rate alone, 44100 / 25, so a track without samples has
      // the figure too.
      QCOMPARE(empty->samplesPerFrame, 1764);
      QCOMPARE(empty->frameCount, 0);
      // Fewer samples than frames: no whole sample per frame, yet every sample has its column.
      TSmartPointerT<SoundSequence> slow(new SoundSequence(0, 0));
      // 10 samples a second against 250 columns a second make 25 columns to a sample. 10 / 25 is 0
      // in whole numbers and cannot serve as a divisor; the 75 frames come from 3 s × 25.
      slow->soundTrack = makeTrack(10, 30, 29, 0.5);
      slow->duration = slow->soundTrack->getDuration();
      slow->computeValues();
      QCOMPARE(slow->samplesPerFrame, 0);
      QCOMPARE(slow->samplesPerPixel, 0);
      QCOMPARE(slow->frameCount, 75);
      QCOMPARE(slow->getFrameCount(), 75);
      std::pair<double, double> v{1, 1};
      slow->getValueAtPixel(3, v);
      QCOMPARE(v, std::make_pair(0.0, 0.0));
      // Sample 29 starts column 725 and is alone in it, so minimum and maximum are both 0.5 × 24 =
      // 12.
      slow->getValueAtPixel(29 * 250 / 10, v); // the loud last sample alone
      QCOMPARE(v, std::make_pair(12.0, 12.0));
    }
    // Without a storyboard a frame lasts a second.
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->soundTrack = makeTrack(8000, 20000);
    clip->duration = clip->soundTrack->getDuration();
    // 20000 / 8000 is 2.5 s: at one frame a second the shown length is cut to 2, while the
    // waveform below rounds up to 3.
    QCOMPARE(clip->getFrameCount(), 2);
    clip->computeValues();
    QCOMPARE(clip->samplesPerFrame, 8000);
    QCOMPARE(clip->frameCount, 3);
  }

  // Frames and columns start at the sample their time gives: over a minute the waveform stays
  // under its frames, where whole samples per column would put it a quarter second late.
  void waveformKeepsInStep_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("frames");
    // A column is 183.75 samples. If it were taken as 183, the loud sample, 2623950, would land in
    // column 14338 instead of 14280, 58 columns or 0.24 s late.
    QTest::newRow("44.1 kHz at 24") << 44100 << 24 << 60 << 1440;
    QTest::newRow("44.1 kHz at 30") << 44100 << 30 << 60 << 1800;
    QTest::newRow("22.05 kHz at 24") << 22050 << 24 << 61 << 1464;
    QTest::newRow("48 kHz at 25") << 48000 << 25 << 60 << 1500;
  }
  void waveformKeepsInStep() {
    QFETCH(int, rate);
    QFETCH(int, fps);
    QFETCH(int, seconds);
    QFETCH(int, frames);
    TimeLineScope scope(fps);
    // The one loud sample is the first of the column half a second before the end.
    const int column = (seconds * 2 - 1) * fps * 5;
    // Rounds up to the first sample at or after the column's start. The product is 64-bit because
    // it grows fast: 17850 × 44100 in the 30 fps row is already about 787 million.
    const int loud = int((qint64(column) * rate + 10 * fps - 1) / (10 * fps));
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->soundTrack = makeTrack(rate, seconds * rate, loud, 0.5);
    clip->duration = clip->soundTrack->getDuration();
    clip->computeValues();
    QCOMPARE(clip->frameCount, frames);
    QCOMPARE(clip->getFrameCount(), frames);
    for (int c : {column - 1, column, column + 1}) {
      std::pair<double, double> v{1, 1};
      clip->getValueAtPixel(c, v);
      // The silent neighbours matter as much as the loud column, since a shift by one column would
      // put the 12 in one of them.
      QCOMPARE(v, c == column ? std::make_pair(0.0, 12.0) : std::make_pair(0.0, 0.0));
    }
  }

  // A length of whole frames stays whole although samples / rate × fps comes out a hair below.
  void wholeFrameLength() {
    TimeLineScope scope(25);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->soundTrack = makeTrack(44100, 51156); // 29 frames of 1764 samples
    clip->duration = clip->soundTrack->getDuration();
    // Guards the premise: for this length, cutting rate × duration to a whole number really loses
    // a frame. getFrameCount has to absorb that and still give 29.
    QVERIFY(int(25 * clip->duration) == 28);
    QCOMPARE(clip->getFrameCount(), 29);
    clip->computeValues();
    QCOMPARE(clip->frameCount, 29);
  }

  void frameCountFollowsTimeLineRate() {
    TimeLineScope scope(24);
    // The clip starts at frame 10 with 60 frames, 5 trimmed at both ends, so it is heard from 10 +
    // 5 = 15 up to 10 + 60 - 5 = 65, the frame after its last. Both distances are measured from
    // these trimmed edges.
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(10, 60, 24, 5, 5));
    clip->duration = 2.5;
    QCOMPARE(clip->getFrameCount(), 60);
    QCOMPARE(clip->distanceFromFirstFrame(15), 0);
    QCOMPARE(clip->distanceFromLastFrame(65), 0);
    QCOMPARE(clip->distanceFromFirstFrame(20), 5);
    QCOMPARE(clip->distanceFromLastFrame(60), 5);
    // The length is held in seconds, so the same 2.5 s become 30 frames at the new rate without a
    // call on the clip.
    TApp::instance()->getStoryBoardHandle()->setFPS(12);
    QCOMPARE(clip->getFrameCount(), 30);
  }

  // Trims on a clip of 10 frames: refused values leave the old ones.
  void trims_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("newStart");
    QTest::addColumn<int>("newEnd");
    // Trims must not be negative and must leave at least one frame: 6 + 3 = 9 of 10 is accepted, 7
    // + 3 = 10 in the next row is not.
    QTest::newRow("start to the last frame") << 0 << 3 << "start" << 6 << 0 << 6 << 3;
    QTest::newRow("start past the last frame") << 0 << 3 << "start" << 7 << 0 << 0 << 3;
    QTest::newRow("negative start") << 2 << 3 << "start" << -1 << 0 << 2 << 3;
    QTest::newRow("end to the first frame") << 0 << 0 << "end" << 9 << 0 << 0 << 9;
    QTest::newRow("end over all frames") << 0 << 0 << "end" << 10 << 0 << 0 << 0;
    QTest::newRow("end against start trim") << 4 << 0 << "end" << 6 << 0 << 4 << 0;
    QTest::newRow("negative end") << 0 << 3 << "end" << -1 << 0 << 0 << 3;
    QTest::newRow("pair too long") << 1 << 1 << "both" << 4 << 20 << 1 << 1;
    // The pair is judged as a whole: the 4 is not taken by itself when 4 + 6 uses up all ten
    // frames.
    QTest::newRow("pair leaves nothing") << 1 << 1 << "both" << 4 << 6 << 1 << 1;
    QTest::newRow("pair leaves one frame") << 1 << 1 << "both" << 4 << 5 << 4 << 5;
    QTest::newRow("pair with negative start") << 1 << 1 << "both" << -1 << 2 << 1 << 1;
    // For setOffsets an end of -1 means that the present end trim stays, and the new start is
    // checked against it. setEndOffset refuses -1 instead.
    QTest::newRow("start with the end kept") << 0 << 3 << "both" << 6 << -1 << 6 << 3;
    QTest::newRow("start too long for the end kept") << 0 << 3 << "both" << 7 << -1 << 0 << 3;
  }
  void trims() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, newStart);
    QFETCH(int, newEnd);
    TimeLineScope scope(24);
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(0, 10, 24, start, end));
    QCOMPARE(clip->getFrameCount(), 10);
    if (op == "start") clip->setStartOffset(a);
    if (op == "end") clip->setEndOffset(a);
    if (op == "both") clip->setOffsets(a, b);
    QCOMPARE(clip->startOffset, newStart);
    QCOMPARE(clip->endOffset, newEnd);
  }

  void unreadableFilesLeaveTheClipAlone_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("truncated wav") << "truncated.wav";
    QTest::newRow("truncated aiff") << "truncated.aiff";
    QTest::newRow("cut header") << "truncated-header.wav";
    QTest::newRow("not audio") << "not-audio.wav";
    QTest::newRow("missing") << "no-such-file.wav";
  }
  void unreadableFilesLeaveTheClipAlone() {
    QFETCH(QString, file);
    TimeLineScope scope(24);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
    clip->loadSoundTrack(fixture::soundFile(file));
    QVERIFY(!clip->soundTrack);
    QCOMPARE(clip->duration, 0.0);
    QCOMPARE(clip->fileName, QString());
    QCOMPARE(clip->getFrameCount(), 0);
    QString error;
    // The error text is optional, as the load above shows; when asked for, it is filled on
    // failure.
    clip->loadSoundTrack(fixture::soundFile(file), &error);
    QVERIFY(!error.isEmpty());

    // A clip that had a sound keeps it.
    clip->loadSoundTrack(fixture::soundFile("u8-44100-mono.wav"));
    // Holding the old track keeps its address in use, so the comparison below cannot be met by a
    // new track allocated in the same place.
    const TSoundTrackP before = clip->soundTrack;
    clip->loadSoundTrack(fixture::soundFile(file));
    QVERIFY(clip->soundTrack == before);
    QCOMPARE(clip->fileName, fixture::soundFile("u8-44100-mono.wav"));
  }

  void cloneSharesTheSound() {
    TimeLineScope scope(24);
    TSmartPointerT<SoundSequence> clip(new SoundSequence(3, 4));
    clip->loadSoundTrack(fixture::soundFile("sine440-22050-mono16.wav"));
    clip->startFrame = 7;
    clip->setOffsets(3, 4);
    clip->computeValues();
    const int trackRefs = clip->soundTrack->getRefCount();
    TSmartPointerT<SoundSequence> copy(clip->clone());
    QCOMPARE(copy->getRefCount(), 1);
    QVERIFY(copy->soundTrack == clip->soundTrack);
    QCOMPARE(clip->soundTrack->getRefCount(), trackRefs + 1);
    QCOMPARE(copy->startOffset, 3);
    QCOMPARE(copy->endOffset, 4);
    QCOMPARE(copy->startFrame, 7);
    QCOMPARE(copy->duration, clip->duration);
    QCOMPARE(copy->fileName, clip->fileName);
    QCOMPARE(copy->samplesPerFrame, clip->samplesPerFrame);
    QCOMPARE(copy->frameCount, clip->frameCount);
    // The clone brings samplesPerFrame and frameCount along, but not the peak, the scale or the
    // column size, so computeValues has to run on it before its columns are read.
    QCOMPARE(copy->peak, 0.0);
    QCOMPARE(copy->samplesPerPixel, 0);
    QCOMPARE(copy->valueScale, 0.0);
    copy->computeValues();
    QCOMPARE(copy->valueScale, clip->valueScale);
    QCOMPARE(copy->samplesPerPixel, clip->samplesPerPixel);
  }

  void soundGroup() {
    TimeLineScope scope(24);
    const TSmartPointerT<AudioTrack> trackA(new AudioTrack("A"));
    const TSmartPointerT<AudioTrack> trackB(new AudioTrack("B"));
    AudioTrack *stripA = trackA.getPointer();
    AudioTrack *stripB = trackB.getPointer();
    bool firstDeleted = false, secondDeleted = false;
    // Starts without a reference. The group takes the first one, so dropping the clip from the
    // group destroys it, unlike third, which is also held here.
    auto *first = new ProbeClip(&firstDeleted);
    auto *second = new ProbeClip(&secondDeleted);
    TSmartPointerT<SoundSequence> third(fixture::makeClip(4, 10, 24, 1, 2));
    {
      SoundGroup group;
      group.addSound(stripA, first);
      // The refused insert must not take and drop a reference either: that would destroy second
      // before the insert below uses it.
      group.insertSound(stripB, second, 1); // at the size: nothing
      QCOMPARE(group.size(), 1);
      group.insertSound(stripB, second, 0);
      group.addSound(stripA, third.getPointer());
      QCOMPARE(group.size(), 3);
      QCOMPARE(group.getSound(0), second);
      QCOMPARE(group.getAudioTrack(0), stripB);
      QCOMPARE(group.getSound(1), first);
      QVERIFY(!group.getSound(-1));
      QVERIFY(!group.getSound(3));
      QVERIFY(!group.getAudioTrack(-1));
      QVERIFY(!group.getAudioTrack(3));
      QCOMPARE(third->getRefCount(), 2);
      // The group keeps the tracks its clips were taken from alive.
      QCOMPARE(stripA->getRefCount(), 3);
      // trackB and one entry; stripA has trackA and two entries. An entry counts a reference even
      // if its track is in the group already.
      QCOMPARE(stripB->getRefCount(), 2);

      std::unique_ptr<SoundGroup> copy(group.clone());
      QCOMPARE(copy->size(), 3);
      QCOMPARE(copy->getAudioTrack(0), stripB);
      QCOMPARE(copy->getAudioTrack(2), stripA);
      // The copy shares the tracks but has clips of its own, so changing a clip in one group does
      // not reach the other.
      QVERIFY(copy->getSound(2) != third.getPointer());
      QCOMPARE(copy->getSound(2)->startFrame, 4);
      QCOMPARE(copy->getSound(2)->startOffset, 1);
      QCOMPARE(copy->getSound(2)->endOffset, 2);
      QCOMPARE(copy->getSound(2)->getRefCount(), 1);

      group.removeSound(stripA, second); // not a pair of the group
      QCOMPARE(group.size(), 3);
      group.removeSound(stripB, second);
      // From here on second points at a destroyed clip and must not be used.
      QVERIFY(secondDeleted);
      QCOMPARE(group.size(), 2);
      group.removeSound(5);
      QCOMPARE(group.size(), 2);
      // Removing second moved the others up, so index 1 is third, which lives on through the
      // reference held outside.
      group.removeSound(1);
      QCOMPARE(third->getRefCount(), 1);
      QVERIFY(!firstDeleted);
    }
    // The group held the only reference.
    QVERIFY(firstDeleted);
    QCOMPARE(third->getRefCount(), 1);
    QCOMPARE(trackA->getRefCount(), 1);
    QCOMPARE(trackB->getRefCount(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestSoundSequence)
#include "test_soundsequence.moc"
