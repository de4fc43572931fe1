/*
 * Checks how a sound track orders, finds, shares and makes room for its clips. Clips come from
 * fixture helpers, go onto the track by plain insertion or by a put that resolves overlaps, and
 * are then read back as frame ranges, indices and reference counts. The two table-driven tests
 * start from fixed clips, put one more on top and compare the resulting layout, so the order of
 * the puts is part of what they test.
 */
#include "testmain.h"

#include "soundfixture.h"

#include "model/audiotrack.h"
#include "model/soundsequence.h"

using fixture::makeClip;

namespace {
// Each clip's visible frames as first..last.
QList<QList<int>> spans(const AudioTrack &track) {
  QList<QList<int>> out;
  for (int i = 0; i < track.getSoundSequenceCount(); ++i) {
    const SoundSequence *c = track.getSoundSequence(i);
    // endFrame() is one past the last visible frame, hence the minus one: a clip over 20..29 has
    // endFrame() 30.
    out.append({c->firstFrame(), c->endFrame() - 1});
  }
  return out;
}
} // namespace

// Qt Test runs the private slots as tests; a slot named with _data fills the table for its
// namesake, which then runs once per row.
class TestAudioTrack : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void clipQueries() {
    // Declared first, so it is destroyed last and outlives the track and the clips.
    fixture::TimeLineScope scope(24);
    AudioTrack strip("A");
    // Inserted out of order: the track sorts by first visible frame.
    TSmartPointerT<SoundSequence> late(makeClip(20, 10, 24));       // 20..29
    TSmartPointerT<SoundSequence> early(makeClip(0, 10, 24, 2, 1)); // 2..8
    strip.insertSoundSequence(0, late.getPointer());
    strip.insertSoundSequence(0, early.getPointer());
    // A null clip must be ignored even with an index past the end; the count of 1 after the
    // removal below confirms that nothing was stored.
    strip.insertSoundSequence(7, nullptr);
    QCOMPARE(strip.getSoundSequence(0), early.getPointer());
    QCOMPARE(strip.getSoundSequence(1), late.getPointer());
    QCOMPARE(strip.getSoundSequenceIndex(late.getPointer()), 1);
    // One reference is held by the local smart pointer and one by the track.
    QCOMPARE(late->getRefCount(), 2);
    QVERIFY(!strip.getSoundSequenceByFrame(1));
    QCOMPARE(strip.getSoundSequenceByFrame(2), early.getPointer());
    QCOMPARE(strip.getSoundSequenceByFrame(8), early.getPointer());
    QVERIFY(!strip.getSoundSequenceByFrame(9));
    QCOMPARE(strip.getSoundSequenceByFrame(29), late.getPointer());
    QVERIFY(!strip.getSoundSequenceByFrame(30));
    using List = QList<SoundSequence *>;
    // Both ends of the queried range are inclusive: 9..19 is exactly the gap between the clips,
    // while widening it by one frame to 8 or to 20 catches a neighbour.
    QCOMPARE(strip.getSoundSequences(9, 19), List());
    QCOMPARE(strip.getSoundSequences(8, 19), List{early.getPointer()});
    QCOMPARE(strip.getSoundSequences(9, 20), List{late.getPointer()});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(strip.getSoundSequences(0, 40), (List{early.getPointer(), late.getPointer()}));
    QCOMPARE(strip.getSoundSequences(22, 24), List{late.getPointer()});
    strip.removeSoundSequence(early.getPointer());
    // The repeated removal must not release a second reference: the count checked next is the
    // local pointer's own.
    strip.removeSoundSequence(early.getPointer()); // not there any more
    QCOMPARE(early->getRefCount(), 1);
    QCOMPARE(strip.getSoundSequenceCount(), 1);
    strip.clear();
    QCOMPARE(late->getRefCount(), 1);
    QCOMPARE(strip.getSoundSequenceCount(), 0);
  }

  // A clip put on a track that holds one clip over frames 10..29.
  void putKeepsClipsApart_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<QList<int>>>("expected");
    using L = QList<QList<int>>;
    QTest::newRow("before, apart") << 0 << 5 << L{{0, 4}, {10, 29}};
    QTest::newRow("touching the start") << 5 << 5 << L{{5, 9}, {10, 29}};
    QTest::newRow("touching the end") << 30 << 5 << L{{10, 29}, {30, 34}};
    // The clip already there loses 15..19 and remains as two pieces, 10..14 and 20..29, so one put
    // leaves three clips.
    QTest::newRow("inside: split") << 15 << 5 << L{{10, 14}, {15, 19}, {20, 29}};
    QTest::newRow("over the start") << 5 << 10 << L{{5, 14}, {15, 29}};
    QTest::newRow("over the end") << 25 << 10 << L{{10, 24}, {25, 34}};
    QTest::newRow("covering all") << 5 << 30 << L{{5, 34}};
    // Either clip alone would give this span, so only the index check at the end of the test shows
    // that the new clip is the one that stayed.
    QTest::newRow("same frames") << 10 << 20 << L{{10, 29}};
  }
  void putKeepsClipsApart() {
    QFETCH(int, start);
    QFETCH(int, frames);
    QFETCH(QList<QList<int>>, expected);
    fixture::TimeLineScope scope(24);
    AudioTrack track("A");
    // The local pointer keeps this clip alive even where the put drops it from the track, as when
    // it is fully covered.
    TSmartPointerT<SoundSequence> there(makeClip(10, 20, 24));
    track.putSoundSequence(there.getPointer());
    TSmartPointerT<SoundSequence> added(makeClip(start, frames, 24));
    track.putSoundSequence(added.getPointer());
    QCOMPARE(spans(track), expected);
    QVERIFY(track.getSoundSequenceIndex(added.getPointer()) >= 0);
  }

  // A clip whose sound file is missing, put on a track of clips over frames 10..29 and 50..59 as
  // a document's read puts it (after the others): its length unknown, it shows the frames up to
  // the next clip, at most its nominal length and at least one, and changes no other clip.
  void clipWithoutSoundTakesTheRoomThere_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<QList<int>>("shown"); // first..last
    QTest::newRow("before the first") << 0 << 0 << QList<int>{0, 9};
    // The next clip is 110 frames away, so the nominal length of 24 frames is the limit: -100 + 24
    // - 1 = -77.
    QTest::newRow("far before") << -100 << 0 << QList<int>{-100, -77};
    QTest::newRow("between two") << 30 << 0 << QList<int>{30, 49};
    // The first visible frame is 25 + 5 = 30, just past the clip ending at 29, so the room runs to
    // 49, before the clip at 50.
    QTest::newRow("head trimmed: from its first frame") << 25 << 5 << QList<int>{30, 49};
    QTest::newRow("after the last") << 60 << 0 << QList<int>{60, 83};
    QTest::newRow("touching the next") << 49 << 0 << QList<int>{49, 49};
    // Frame 15 is already taken by the clip over 10..29, so the one-frame minimum applies.
    QTest::newRow("on a clip, as a document may hold it") << 15 << 0 << QList<int>{15, 15};
    QTest::newRow("where a clip begins") << 50 << 0 << QList<int>{50, 50};
  }
  void clipWithoutSoundTakesTheRoomThere() {
    QFETCH(int, start);
    QFETCH(int, startOffset);
    QFETCH(QList<int>, shown);
    fixture::TimeLineScope scope(24);
    AudioTrack track("A");
    TSmartPointerT<SoundSequence> a(makeClip(10, 20, 24)), b(makeClip(50, 10, 24));
    track.putSoundSequence(a.getPointer());
    track.putSoundSequence(b.getPointer());
    TSmartPointerT<SoundSequence> missing(
        fixture::missingClip("/gone/a.wav", start, startOffset, 7));
    // Put last, since the room it gets depends on the clips already on the track.
    track.putSoundSequence(missing.getPointer());
    QCOMPARE(track.getSoundSequenceCount(), 3);
    QCOMPARE(QList<int>({missing->firstFrame(), missing->endFrame() - 1}), shown);
    // Fitting the clip into its room must leave the stored trims as given and the frame count at
    // 0, although frames are shown.
    QCOMPARE(missing->startOffset, startOffset);
    QCOMPARE(missing->endOffset, 7);
    QCOMPARE(missing->getFrameCount(), 0);
    // These ends are exclusive, unlike in the shown column: 30 and 60 stand for last frames 29 and
    // 59.
    QCOMPARE(QList<int>({a->firstFrame(), a->endFrame(), b->firstFrame(), b->endFrame()}),
             QList<int>({10, 30, 50, 60}));
  }
};

PLOTVANE_TEST_MAIN(TestAudioTrack)
#include "test_audiotrack.moc"
