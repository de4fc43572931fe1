#include "testmain.h"

#include "soundfixture.h"

#include "commands/soundcmd.h"
#include "model/audiotrack.h"
#include "model/soundsequence.h"
#include "model/modelservices.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"

using fixture::TimeLineScope;

Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {
const int fps = 24;

using Spans = QList<QList<int>>;

// Puts clips of the given (start frame, frames) on the track; a third value 1 makes the clip one
// whose sound file is missing, showing that many frames.
void fill(AudioTrack *track, const Spans &clips) {
  for (const QList<int> &c : clips) {
    TSmartPointerT<SoundSequence> clip(c.value(2) ? fixture::missingClip("/gone/a.wav", c[0])
                                                  : fixture::makeClip(c[0], c[1], fps));
    clip->placeholderFrames = c[1];
    track->insertSoundSequence(track->getSoundSequenceCount(), clip.getPointer());
  }
}

// A new track of the timeline holding those clips.
AudioTrack *trackWith(TimeLineScope &scope, const Spans &clips) {
  AudioTrack *track = scope.timeLine()->addAudioStrip("", true, true, 1.0)->getTrack();
  fill(track, clips);
  return track;
}

// The current storyboard's tracks in order.
QList<AudioTrack *> tracks() {
  QList<AudioTrack *> out;
  for (int i = 0; i < currentStoryBoard()->getAudioTrackCount(); ++i)
    out.append(currentStoryBoard()->getAudioTrack(i));
  return out;
}

// (first visible frame, end) of every clip of the track, in track order.
QList<QList<int>> spans(const AudioTrack *strip) {
  QList<QList<int>> out;
  for (int i = 0; i < strip->getSoundSequenceCount(); ++i) {
    const SoundSequence *c = strip->getSoundSequence(i);
    out.append({c->firstFrame(), c->endFrame()});
  }
  return out;
}
} // namespace

class TestSoundCmd : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // A track holding clips of the given (start frame, frames) gets a new clip; one undo step puts
  // the track back as it was.
  void addSoundKeepsClipsApart_data() {
    QTest::addColumn<QList<QList<int>>>("existing");
    QTest::addColumn<QList<int>>("added"); // start frame, frames, start trim
    QTest::addColumn<QList<QList<int>>>("result");
    QTest::newRow("empty track") << QList<QList<int>>{} << QList<int>{5, 10, 0}
                                 << QList<QList<int>>{{5, 15}};
    QTest::newRow("inside another: split around it")
        << QList<QList<int>>{{0, 24}} << QList<int>{10, 4, 0}
        << QList<QList<int>>{{0, 10}, {10, 14}, {14, 24}};
    QTest::newRow("over the tail of another") << QList<QList<int>>{{0, 24}} << QList<int>{20, 10, 0}
                                              << QList<QList<int>>{{0, 20}, {20, 30}};
    QTest::newRow("over the head of another") << QList<QList<int>>{{10, 10}} << QList<int>{5, 10, 0}
                                              << QList<QList<int>>{{5, 15}, {15, 20}};
    QTest::newRow("over a whole clip")
        << QList<QList<int>>{{5, 4}} << QList<int>{0, 24, 0} << QList<QList<int>>{{0, 24}};
    QTest::newRow("same span") << QList<QList<int>>{{3, 6}} << QList<int>{3, 6, 0}
                               << QList<QList<int>>{{3, 9}};
    QTest::newRow("ends where the next begins")
        << QList<QList<int>>{{4, 4}} << QList<int>{0, 4, 0} << QList<QList<int>>{{0, 4}, {4, 8}};
    QTest::newRow("begins where the last ends")
        << QList<QList<int>>{{0, 4}} << QList<int>{4, 4, 0} << QList<QList<int>>{{0, 4}, {4, 8}};
    QTest::newRow("trimmed head decides the split")
        << QList<QList<int>>{{0, 24}} << QList<int>{4, 10, 4}
        << QList<QList<int>>{{0, 8}, {8, 14}, {14, 24}};
    QTest::newRow("between two, over both ends")
        << QList<QList<int>>{{0, 10}, {12, 10}} << QList<int>{8, 6, 0}
        << QList<QList<int>>{{0, 8}, {8, 14}, {14, 22}};
    // A clip whose sound file is missing can be neither split nor trimmed: it goes.
    QTest::newRow("inside one without sound")
        << QList<QList<int>>{{0, 24, 1}} << QList<int>{10, 4, 0} << QList<QList<int>>{{10, 14}};
    QTest::newRow("over the head of one without sound")
        << QList<QList<int>>{{10, 10, 1}} << QList<int>{5, 10, 0} << QList<QList<int>>{{5, 15}};
    QTest::newRow("ends where one without sound begins")
        << QList<QList<int>>{{4, 4, 1}} << QList<int>{0, 4, 0} << QList<QList<int>>{{0, 4}, {4, 8}};
  }
  void addSoundKeepsClipsApart() {
    QFETCH(QList<QList<int>>, existing);
    QFETCH(QList<int>, added);
    QFETCH(QList<QList<int>>, result);
    TimeLineScope scope(fps);
    AudioTrack *strip = trackWith(scope, existing);
    const QList<QList<int>> before = spans(strip);
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(added[0], added[1], fps, added[2]));
    SoundCmd::addSound(strip, clip.getPointer(), added[0]);
    QCOMPARE(spans(strip), result);
    QVERIFY(strip->getSoundSequenceIndex(clip.getPointer()) >= 0);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Import Audio Clip"));
    scope.stack()->undo();
    QCOMPARE(spans(strip), before);
    scope.stack()->redo();
    QCOMPARE(spans(strip), result);

    // A track being built, as a document's, follows the same rule without undo.
    AudioTrack built("B");
    fill(&built, existing);
    TSmartPointerT<SoundSequence> put(fixture::makeClip(added[0], added[1], fps, added[2]));
    built.putSoundSequence(put.getPointer());
    QCOMPARE(spans(&built), result);
  }

  void splitOnlyInsideTheClip_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QList<QList<int>>>("result");
    QTest::newRow("inside") << 7 << QList<QList<int>>{{2, 7}, {7, 12}};
    QTest::newRow("first frame") << 2 << QList<QList<int>>{{2, 12}};
    QTest::newRow("end") << 12 << QList<QList<int>>{{2, 12}};
    QTest::newRow("before") << 0 << QList<QList<int>>{{2, 12}};
    QTest::newRow("after") << 20 << QList<QList<int>>{{2, 12}};
  }
  void splitOnlyInsideTheClip() {
    QFETCH(int, frame);
    QFETCH(QList<QList<int>>, result);
    TimeLineScope scope(fps);
    AudioTrack *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0)->getTrack();
    // 14 frames from frame 0, trimmed to 2..11.
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(0, 14, fps, 2, 2));
    strip->insertSoundSequence(0, clip.getPointer());
    SoundCmd::splitSound(strip, clip.getPointer(), frame);
    QCOMPARE(spans(strip), result);
    QCOMPARE(scope.stack()->count(), result.size() - 1);
    if (result.size() == 2) {
      SoundSequence *second = strip->getSoundSequence(1);
      QVERIFY(second->soundTrack == clip->soundTrack);
      QCOMPARE(second->startFrame, 0);
      QCOMPARE(second->endOffset, 2);
      scope.stack()->undo();
      QCOMPARE(spans(strip), QList<QList<int>>({{2, 12}}));
    }
  }

  // A clip that is not on the track is neither deleted from it nor split onto it: an undo could
  // otherwise put on the track a clip that never lay there.
  void deleteAndSplitNeedTheClipOnTheTrack() {
    TimeLineScope scope(fps);
    AudioTrack *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0)->getTrack();
    TSmartPointerT<SoundSequence> on(fixture::makeClip(0, 10, fps));
    strip->insertSoundSequence(0, on.getPointer());
    TSmartPointerT<SoundSequence> off(fixture::makeClip(20, 10, fps));
    SoundCmd::deleteSound(strip, off.getPointer());
    SoundCmd::splitSound(strip, off.getPointer(), 25);
    QCOMPARE(scope.stack()->count(), 0);
    QCOMPARE(spans(strip), QList<QList<int>>({{0, 10}}));
    SoundCmd::deleteSound(strip, on.getPointer());
    SoundCmd::deleteSound(strip, on.getPointer()); // no longer on the track
    QCOMPARE(scope.stack()->count(), 1);
    scope.stack()->undo();
    QCOMPARE(spans(strip), QList<QList<int>>({{0, 10}}));
  }

  void resizeRecordAppliesDeltasAndRestores() {
    TimeLineScope scope(fps);
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(0, 20, fps, 2, 3));
    scope.stack()->push(new SoundCmd::UndoResizeSound(clip.getPointer(), 4, 0));
    QCOMPARE(clip->startOffset, 6);
    scope.stack()->push(new SoundCmd::UndoResizeSound(clip.getPointer(), -1, 5));
    QCOMPARE(clip->startOffset, 5);
    QCOMPARE(clip->endOffset, 8);
    scope.stack()->push(new SoundCmd::UndoResizeSound(clip.getPointer(), 0, 20)); // refused
    QCOMPARE(clip->endOffset, 8);
    scope.stack()->undo();
    scope.stack()->undo();
    QCOMPARE(clip->startOffset, 6);
    QCOMPARE(clip->endOffset, 3);
    scope.stack()->undo();
    QCOMPARE(clip->startOffset, 2);
    QCOMPARE(scope.stack()->text(0), QString("Edit Audio Clip"));
  }

  // A clip moved along its track clears its new place; one undo step puts everything back.
  void moveKeepsClipsApart_data() {
    QTest::addColumn<Spans>("existing"); // start frame, frames
    QTest::addColumn<int>("moved");      // index of the moved clip
    QTest::addColumn<int>("delta");
    QTest::addColumn<Spans>("result");
    const Spans two{{0, 4}, {10, 4}};
    QTest::newRow("over a whole clip: deleted")
        << Spans{{0, 4}, {10, 2}} << 0 << 9 << Spans{{9, 13}};
    QTest::newRow("onto the same span: deleted") << two << 0 << 10 << Spans{{10, 14}};
    QTest::newRow("inside another: head kept, tail trimmed")
        << Spans{{0, 4}, {10, 20}} << 0 << 12 << Spans{{10, 12}, {12, 16}, {16, 30}};
    QTest::newRow("ends where the next begins") << two << 0 << 6 << Spans{{6, 10}, {10, 14}};
    QTest::newRow("begins where the last ends") << two << 1 << -6 << Spans{{0, 4}, {4, 8}};
    QTest::newRow("over the head of the next")
        << Spans{{0, 4}, {6, 10}} << 0 << 4 << Spans{{4, 8}, {8, 16}};
    QTest::newRow("over the tail of the last")
        << Spans{{0, 10}, {12, 4}} << 1 << -4 << Spans{{0, 8}, {8, 12}};
    QTest::newRow("over its own old place") << Spans{{0, 10}} << 0 << 3 << Spans{{3, 13}};
    QTest::newRow("past the next") << two << 0 << 20 << Spans{{10, 14}, {20, 24}};
    QTest::newRow("by nothing: nothing pushed") << two << 0 << 0 << Spans{{0, 4}, {10, 14}};
    // A clip whose sound file is missing moves as any clip, its shown frames clearing its new
    // place; under a moved clip it goes, since it can be neither split nor trimmed.
    QTest::newRow("onto one without sound: deleted")
        << Spans{{0, 4}, {10, 20, 1}} << 0 << 15 << Spans{{15, 19}};
    QTest::newRow("one without sound over the tail of another")
        << Spans{{0, 10}, {20, 6, 1}} << 1 << -16 << Spans{{0, 4}, {4, 10}};
    QTest::newRow("one without sound past the next")
        << Spans{{0, 4, 1}, {10, 4}} << 0 << 20 << Spans{{10, 14}, {20, 24}};
  }
  void moveKeepsClipsApart() {
    QFETCH(Spans, existing);
    QFETCH(int, moved);
    QFETCH(int, delta);
    QFETCH(Spans, result);
    TimeLineScope scope(fps);
    AudioTrack *track = trackWith(scope, existing);
    const Spans before = spans(track);
    SoundSequence *clip = track->getSoundSequence(moved);
    SoundCmd::moveSound(track, clip, delta);
    QCOMPARE(spans(track), result);
    QCOMPARE(scope.stack()->count(), delta == 0 ? 0 : 1);
    if (delta == 0) return;
    QCOMPARE(scope.stack()->text(0), QString("Move Sound"));
    QVERIFY(track->getSoundSequenceIndex(clip) >= 0);
    scope.stack()->undo();
    QCOMPARE(spans(track), before);
    scope.stack()->redo();
    QCOMPARE(spans(track), result);
  }

  // A clip moved onto another track splits the clip under its new first frame there; undo puts it
  // back on its own track and the other clip in one piece.
  void moveBetweenTracks() {
    TimeLineScope scope(fps);
    AudioTrack *from = trackWith(scope, {{0, 4}, {6, 4}});
    AudioTrack *to = trackWith(scope, {{0, 24}});
    SoundSequence *clip = from->getSoundSequence(0);
    SoundCmd::moveSound(from, to, clip, 10);
    QCOMPARE(spans(from), Spans({{6, 10}}));
    QCOMPARE(spans(to), Spans({{0, 10}, {10, 14}, {14, 24}}));
    QCOMPARE(to->getSoundSequence(1), clip);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Move Sound"));
    scope.stack()->undo();
    QCOMPARE(spans(from), Spans({{0, 4}, {6, 10}}));
    QCOMPARE(from->getSoundSequence(0), clip);
    QCOMPARE(spans(to), Spans({{0, 24}}));
    scope.stack()->redo();
    QCOMPARE(spans(to), Spans({{0, 10}, {10, 14}, {14, 24}}));
    // Onto another track without a shift: the move is still made.
    SoundSequence *last = from->getSoundSequence(0);
    SoundCmd::moveSound(from, to, last, 0);
    QCOMPARE(from->getSoundSequenceCount(), 0);
    QCOMPARE(spans(to), Spans({{0, 6}, {6, 10}, {10, 14}, {14, 24}}));
    // A clip that is not on the source track is not moved.
    SoundCmd::moveSound(from, to, clip, 5);
    QCOMPARE(scope.stack()->count(), 2);
  }

  // The timeline has already trimmed the clip (visible 15..24 of 40 frames) by the deltas; the
  // record keeps the trim, clears what the clip grew over, and one undo takes it all back.
  void resizeClearsWhatTheClipGrewOver_data() {
    QTest::addColumn<Spans>("neighbours"); // start frame, frames
    QTest::addColumn<int>("startDelta");
    QTest::addColumn<int>("endDelta");
    QTest::addColumn<Spans>("result");
    const Spans both{{5, 10}, {25, 10}};
    QTest::newRow("front over the last 5 frames of one")
        << both << -5 << 0 << Spans{{5, 10}, {10, 25}, {25, 35}};
    QTest::newRow("front over a whole clip") << both << -12 << 0 << Spans{{3, 25}, {25, 35}};
    QTest::newRow("back over the first 5 frames of one")
        << both << 0 << -5 << Spans{{5, 15}, {15, 30}, {30, 35}};
    QTest::newRow("back over a whole clip") << both << 0 << -12 << Spans{{5, 15}, {15, 37}};
    QTest::newRow("both ends") << both << -5 << -5 << Spans{{5, 10}, {10, 30}, {30, 35}};
    QTest::newRow("shrinking touches nothing")
        << both << 3 << 2 << Spans{{5, 15}, {18, 23}, {25, 35}};
    QTest::newRow("front over a short clip and into another")
        << Spans{{2, 8}, {11, 2}} << -7 << 0 << Spans{{2, 8}, {8, 25}};
  }
  void resizeClearsWhatTheClipGrewOver() {
    QFETCH(Spans, neighbours);
    QFETCH(int, startDelta);
    QFETCH(int, endDelta);
    QFETCH(Spans, result);
    TimeLineScope scope(fps);
    AudioTrack *track = trackWith(scope, neighbours);
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(0, 40, fps, 15, 15));
    track->insertSoundSequence(0, clip.getPointer());
    const Spans before = spans(track);
    clip->setOffsets(15 + startDelta, 15 + endDelta); // the drag
    SoundCmd::resizeSound(track, clip.getPointer(), startDelta, endDelta);
    QCOMPARE(spans(track), result);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Edit Audio Clip"));
    scope.stack()->undo();
    QCOMPARE(spans(track), before);
    QCOMPARE(clip->startOffset, 15);
    QCOMPARE(clip->endOffset, 15);
    scope.stack()->redo();
    QCOMPARE(spans(track), result);
  }

  void addTrackInsertsOnce() {
    TimeLineScope scope(fps);
    TimeLine *timeLine = scope.timeLine();
    AudioTrack *a = trackWith(scope, {});
    AudioTrack *b = trackWith(scope, {});
    SoundCmd::addAudioTrack(1);
    QCOMPARE(tracks().size(), 3);
    AudioTrack *added = tracks()[1];
    QCOMPARE(tracks(), QList<AudioTrack *>({a, added, b}));
    QCOMPARE(added->getName(), QString("Audio 2"));
    QVERIFY(added->isVisible() && added->isSoundEnabled());
    QCOMPARE(timeLine->getAudioStrip(1)->getTrack(), added);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Add Audio Track"));
    scope.stack()->undo();
    QCOMPARE(tracks(), QList<AudioTrack *>({a, b}));
    QCOMPARE(timeLine->getStripCount(TimeLineStrip::AudioType), 2);
    scope.stack()->redo();
    QCOMPARE(tracks(), QList<AudioTrack *>({a, added, b}));
    QCOMPARE(timeLine->getAudioStrip(1)->getTrack(), added);
  }

  // The track commands change the storyboard, which announces it: no timeline needs to exist,
  // and one made later shows the tracks and follows the undo steps.
  void trackCommandsNeedNoTimeline() {
    std::unique_ptr<QUndoStack> stack;
    fixture::freshStoryBoard(stack);
    QVERIFY(!TApp::instance()->getTimeLine());
    SoundCmd::addAudioTrack(0);
    SoundCmd::addAudioTrack(5); // past the end: appended
    QCOMPARE(tracks().size(), 2);
    QCOMPARE(tracks()[1]->getName(), QString("Audio 2"));
    SoundCmd::moveAudioTrackDown(tracks()[0]);
    QCOMPARE(stack->count(), 3);
    TimeLine timeLine;
    QCOMPARE(timeLine.getStripCount(TimeLineStrip::AudioType), 2);
    stack->undo();
    stack->undo();
    QCOMPARE(timeLine.getStripCount(TimeLineStrip::AudioType), 1);
    QCOMPARE(timeLine.getAudioStrip(0)->getTrack(), tracks()[0]);
    stack->redo();
    QCOMPARE(timeLine.getStripCount(TimeLineStrip::AudioType), 2);
    stack->clear();
    TApp::instance()->setUndoStack(nullptr);
  }

  void removeTrackKeepsItForUndo() {
    TimeLineScope scope(fps);
    AudioTrack *a = trackWith(scope, {{0, 4}});
    AudioTrack *b = trackWith(scope, {});
    scope.timeLine()->setCurrentStripIndex(1);
    SoundCmd::removeAudioTrack(b);
    QCOMPARE(scope.timeLine()->getCurrentStripIndex(), 0); // the track before it
    scope.stack()->undo();
    SoundCmd::removeAudioTrack(a);
    QCOMPARE(tracks(), QList<AudioTrack *>({b}));
    QCOMPARE(scope.timeLine()->getStripCount(TimeLineStrip::AudioType), 1);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Remove Audio Track"));
    scope.stack()->undo();
    QCOMPARE(tracks(), QList<AudioTrack *>({a, b}));
    QCOMPARE(spans(a), Spans({{0, 4}}));
    QCOMPARE(scope.timeLine()->getAudioStrip(0)->getTrack(), a);
    // A track the storyboard does not hold is not removed.
    scope.stack()->redo();
    SoundCmd::removeAudioTrack(a);
    QCOMPARE(scope.stack()->count(), 1);
  }

  void moveTrack_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("order"); // the tracks' first order after the move
    QTest::newRow("middle up") << 1 << true << QList<int>{1, 0, 2};
    QTest::newRow("middle down") << 1 << false << QList<int>{0, 2, 1};
    QTest::newRow("last up") << 2 << true << QList<int>{0, 2, 1};
    QTest::newRow("first down") << 0 << false << QList<int>{1, 0, 2};
    QTest::newRow("first up: nothing") << 0 << true << QList<int>{0, 1, 2};
    QTest::newRow("last down: nothing") << 2 << false << QList<int>{0, 1, 2};
  }
  void moveTrack() {
    QFETCH(int, index);
    QFETCH(bool, up);
    QFETCH(QList<int>, order);
    TimeLineScope scope(fps);
    const QList<AudioTrack *> first{trackWith(scope, {}), trackWith(scope, {}),
                                    trackWith(scope, {})};
    if (up)
      SoundCmd::moveAudioTrackUp(first[index]);
    else
      SoundCmd::moveAudioTrackDown(first[index]);
    QList<AudioTrack *> expected;
    for (int i : order)
      expected.append(first[i]);
    QCOMPARE(tracks(), expected);
    for (int i = 0; i < 3; ++i)
      QCOMPARE(scope.timeLine()->getAudioStrip(i)->getTrack(), expected[i]);
    const bool moved = expected != first;
    QCOMPARE(scope.stack()->count(), moved ? 1 : 0);
    if (!moved) return;
    QCOMPARE(scope.stack()->text(0), QString("Move Audio Track"));
    scope.stack()->undo();
    QCOMPARE(tracks(), first);
    SoundCmd::moveAudioTrackUp(nullptr);
    SoundCmd::moveAudioTrackDown(nullptr);
    QCOMPARE(scope.stack()->index(), 0);
  }

  // A clip whose sound file is missing goes too, and comes back with the others as it was; a
  // track holding only such a clip is cleared as well.
  void clearTrackIsOneStep_data() {
    QTest::addColumn<Spans>("clips");
    QTest::newRow("clips and one without sound") << Spans({{0, 4}, {5, 4}, {10, 4}});
    QTest::newRow("only one without sound") << Spans();
  }
  void clearTrackIsOneStep() {
    QFETCH(Spans, clips);
    TimeLineScope scope(fps);
    AudioTrack *track = trackWith(scope, clips);
    TSmartPointerT<SoundSequence> missing(fixture::missingClip("/gone/voice.wav", 19, 1, 2));
    track->putSoundSequence(missing.getPointer());
    QList<SoundSequence *> held;
    for (int i = 0; i < track->getSoundSequenceCount(); ++i)
      held << track->getSoundSequence(i);
    const Spans was = spans(track);
    SoundCmd::clearAudioTrack(track);
    QCOMPARE(track->getSoundSequenceCount(), 0);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Clear Audio Track"));
    scope.stack()->undo();
    QCOMPARE(spans(track), was);
    for (int i = 0; i < held.size(); ++i)
      QCOMPARE(track->getSoundSequence(i), held[i]);
    QCOMPARE(missing->startOffset, 1);
    QCOMPARE(missing->endOffset, 2);
    // An empty track leaves no empty step.
    scope.stack()->redo();
    SoundCmd::clearAudioTrack(track);
    QCOMPARE(scope.stack()->count(), 1);
  }

  // A clip whose sound file is missing has no length of its own: it is never split or trimmed,
  // and keeps the trims it was read with through every step; it is deleted, moved to another
  // track and given back as any clip.
  void clipWithoutSoundKeepsItsTrims() {
    TimeLineScope scope(fps);
    AudioTrack *track = trackWith(scope, {{40, 10}});
    AudioTrack *other = trackWith(scope, {});
    TSmartPointerT<SoundSequence> missing(fixture::missingClip("/gone/voice.wav", 7, 3, 2));
    track->putSoundSequence(missing.getPointer());
    QCOMPARE(spans(track), Spans({{10, 34}, {40, 50}})); // nominal 24 frames, room for them
    SoundCmd::splitSound(track, missing.getPointer(), 12);
    SoundCmd::resizeSound(track, missing.getPointer(), 1, 0);
    missing->setOffsets(0, 0);
    missing->setStartOffset(4);
    missing->setEndOffset(0);
    QCOMPARE(scope.stack()->count(), 0);
    QCOMPARE(spans(track), Spans({{10, 34}, {40, 50}}));
    SoundCmd::moveSound(track, other, missing.getPointer(), 5);
    QCOMPARE(spans(other), Spans({{15, 39}}));
    SoundCmd::deleteSound(other, missing.getPointer());
    QCOMPARE(other->getSoundSequenceCount(), 0);
    scope.stack()->undo();
    scope.stack()->undo();
    QCOMPARE(spans(track), Spans({{10, 34}, {40, 50}}));
    QCOMPARE(track->getSoundSequence(0), missing.getPointer());
    QCOMPARE(missing->startFrame, 7);
    QCOMPARE(missing->startOffset, 3);
    QCOMPARE(missing->endOffset, 2);
    // A copy keeps the trims and the frames shown.
    TSmartPointerT<SoundSequence> copy(missing->clone());
    QCOMPARE(copy->startOffset, 3);
    QCOMPARE(copy->endOffset, 2);
    QCOMPARE(copy->endFrame(), 34);
    QVERIFY(!copy->hasSound());
  }

  // Without an undo stack the edit still happens.
  void addSoundWithoutStack() {
    TimeLineScope scope(fps);
    TApp::instance()->setUndoStack(nullptr);
    AudioTrack *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0)->getTrack();
    TSmartPointerT<SoundSequence> whole(fixture::makeClip(0, 24, fps));
    strip->insertSoundSequence(0, whole.getPointer());
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(10, 4, fps));
    SoundCmd::addSound(strip, clip.getPointer(), 10);
    QCOMPARE(spans(strip), QList<QList<int>>({{0, 10}, {10, 14}, {14, 24}}));
    QCOMPARE(clip->getRefCount(), 2);
  }
};

PLOTVANE_TEST_MAIN(TestSoundCmd)
#include "test_soundcmd.moc"
