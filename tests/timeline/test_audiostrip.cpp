#include "testmain.h"

#include "timelinefixture.h"

#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/soundcmd.h"
#include "commands/soundselection.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/palette.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "playback/soundmixer.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>

using fixture::MessageLog;
using fixture::PreviewRecorder;
using fixture::rampClip;
using fixture::rampSpan;
using fixture::ShownTimeLine;

namespace {
using Pair = std::pair<int, int>;
using Pairs = QList<Pair>; // (track, clip)

// Every track's clips as (first visible frame, end) pairs, for comparing layouts.
using Spans = QList<QList<Pair>>;

Spans spans(TimeLine *t) {
  Spans out;
  for (int i = 0; AudioStrip *s = t->getAudioStrip(i); ++i) {
    QList<Pair> track;
    for (int c = 0; c < s->getTrack()->getSoundSequenceCount(); ++c) {
      const SoundSequence *clip = s->getTrack()->getSoundSequence(c);
      track.append({clip->firstFrame(), clip->endFrame()});
    }
    out.append(track);
  }
  return out;
}

// Tracks with clips of 10 frames at the given start frames (no sound); the view at scale 1, so
// that frame f lies at x = 10 f.
void build(TimeLine *t, const QList<QList<int>> &tracks) {
  for (const QList<int> &starts : tracks) {
    AudioStrip *strip = t->addAudioStrip("", true, true, 1.0);
    for (int start : starts) {
      TSmartPointerT<SoundSequence> clip(fixture::makeClip(start, 10, t->getFps()));
      strip->getTrack()->insertSoundSequence(0, clip.getPointer());
    }
  }
  t->updateHeight();
  QApplication::processEvents();
}

Pairs selected(TimeLine *t) {
  Pairs out;
  for (const auto &p : t->getSoundSelection()->getIndices())
    out.append(p);
  return out;
}

QPoint at(int frame) { return QPoint(frame * 10 + 5, 30); }

} // namespace

class TestAudioStrip : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void cleanup() { AudioStrip::setDragRunner({}); }

  // Ctrl, Shift and Alt over two tracks: track 0 has clips at frames 0, 10, 20, 30, track 1 at
  // 0 and 10.
  void selectsClips_data() {
    QTest::addColumn<Pairs>("before");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Pairs>("after");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("plain on unselected") << Pairs{{0, 0}, {1, 1}} << 0 << 25 << 0 << Pairs{{0, 2}};
    QTest::newRow("plain on selected keeps all")
        << Pairs{{0, 0}, {0, 2}} << 0 << 25 << 0 << Pairs{{0, 0}, {0, 2}};
    QTest::newRow("plain on nothing empties") << Pairs{{0, 0}} << 0 << 45 << 0 << Pairs{};
    QTest::newRow("ctrl adds") << Pairs{{0, 0}} << 0 << 25 << ctrl << Pairs{{0, 0}, {0, 2}};
    QTest::newRow("ctrl removes") << Pairs{{0, 0}, {0, 2}} << 0 << 25 << ctrl << Pairs{{0, 0}};
    QTest::newRow("shift from the greatest, on another track")
        << Pairs{{1, 1}} << 0 << 35 << shift << Pairs{{0, 1}, {0, 2}, {0, 3}, {1, 1}};
    QTest::newRow("shift with nothing selected") << Pairs{} << 0 << 25 << shift << Pairs{{0, 2}};
    QTest::newRow("alt selects the rest of the track")
        << Pairs{{1, 0}} << 0 << 15 << alt << Pairs{{0, 1}, {0, 2}, {0, 3}};
    QTest::newRow("alt on selected adds the rest")
        << Pairs{{0, 1}, {1, 0}} << 0 << 15 << alt << Pairs{{0, 1}, {0, 2}, {0, 3}, {1, 0}};
    QTest::newRow("ctrl alt on selected drops the rest")
        << Pairs{{0, 0}, {0, 1}, {0, 2}, {0, 3}} << 0 << 15 << ctrl + alt << Pairs{{0, 0}};
    QTest::newRow("ctrl alt on unselected adds the rest")
        << Pairs{{1, 0}} << 0 << 25 << ctrl + alt << Pairs{{0, 2}, {0, 3}, {1, 0}};
    QTest::newRow("on track 1") << Pairs{{0, 0}} << 1 << 5 << 0 << Pairs{{1, 0}};
  }
  void selectsClips() {
    QFETCH(Pairs, before);
    QFETCH(int, track);
    QFETCH(int, frame);
    QFETCH(int, modifiers);
    QFETCH(Pairs, after);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{0, 10, 20, 30}, {0, 10}});
    t->getSoundSelection()->selectAt({before.begin(), before.end()}, true);
    QSignalSpy current(t, &TimeLine::currentStripChanged);
    QSignalSpy changes(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged);
    QTest::mousePress(t->getAudioStrip(track), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      at(frame));
    QTest::mouseRelease(t->getAudioStrip(track), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                        at(frame));
    QCOMPARE(selected(t), after);
    // A range goes in as one change: its readers are told once, not once a clip.
    QVERIFY(changes.count() <= 1);
    // Only a plain press makes the track current.
    QCOMPARE(t->getCurrentStripIndex(), modifiers == 0 ? track : -1);
    QCOMPARE(current.count(), modifiers == 0 ? 1 : 0);
    QCOMPARE(scope.stack()->count(), 0);
  }

  // Which edge a press grabs: within the frames 10 pixels cover (one at scale 1, 25 at the
  // smallest zoom), the head first.
  void grabsEdges_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("end");
    // Clips at 10..19, 30..31 (two frames), 40 (one frame) and 50 (one frame, a start trim).
    QTest::newRow("first frame") << 0 << 105 << true << false;
    QTest::newRow("second frame") << 0 << 115 << true << false;
    QTest::newRow("middle") << 0 << 145 << false << false;
    QTest::newRow("last but one") << 0 << 185 << false << false;
    QTest::newRow("last frame") << 0 << 195 << false << true;
    QTest::newRow("two frames, last") << 0 << 315 << true << false;
    QTest::newRow("one frame") << 0 << 405 << false << true;
    QTest::newRow("one frame, trimmed head") << 0 << 505 << true << false;
    QTest::newRow("smallest zoom, middle grabs the head") << -12 << 6 << true << false;
    // A clip whose sound file is missing (60..69) cannot be trimmed: no edge is grabbed.
    QTest::newRow("without sound, first frame") << 0 << 605 << false << false;
    QTest::newRow("without sound, last frame") << 0 << 695 << false << false;
  }
  void grabsEdges() {
    QFETCH(int, zoom);
    QFETCH(int, x);
    QFETCH(bool, start);
    QFETCH(bool, end);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{10}});
    AudioTrack *track = t->getAudioStrip(0)->getTrack();
    for (const auto &[first, frames, trim] : {std::tuple{30, 2, 0}, {40, 1, 0}, {49, 2, 1}}) {
      TSmartPointerT<SoundSequence> clip(fixture::makeClip(first, frames, 24, trim));
      track->insertSoundSequence(0, clip.getPointer());
    }
    TSmartPointerT<SoundSequence> missing(fixture::missingClip("/gone/voice.wav", 60));
    missing->placeholderFrames = 10;
    track->insertSoundSequence(0, missing.getPointer());
    t->setZoomFactor(zoom, 0);
    QCOMPARE(t->getScrollValue(), 0);
    AudioStrip *strip = t->getAudioStrip(0);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(x, 30));
    QVERIFY(strip->getPressedClip());
    QCOMPARE(strip->isStartGrab(), start);
    QCOMPARE(strip->isEndGrab(), end);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(x, 30));
    QVERIFY(!strip->getPressedClip());
  }

  // Dragging an edge trims the clip live, step by step; a step that would leave no frame or a
  // negative trim is refused whole, and the release records one "Edit Audio Clip".
  void trimsEdges_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<QList<int>>("moves"); // frames under the pointer
    QTest::addColumn<int>("startTrim");
    QTest::addColumn<int>("endTrim");
    // The clip covers frames 10..19.
    QTest::newRow("head 3 right") << 10 << QList<int>{11, 13} << 3 << 0;
    QTest::newRow("tail 2 left") << 19 << QList<int>{17} << 0 << 2;
    QTest::newRow("head past the tail refused") << 10 << QList<int>{13, 25, 14} << 3 << 0;
    QTest::newRow("tail past its sound refused") << 19 << QList<int>{22} << 0 << 0;
    QTest::newRow("tail in and out again") << 19 << QList<int>{15, 17} << 0 << 2;
  }
  void trimsEdges() {
    QFETCH(int, press);
    QFETCH(QList<int>, moves);
    QFETCH(int, startTrim);
    QFETCH(int, endTrim);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{10}});
    AudioStrip *strip = t->getAudioStrip(0);
    SoundSequence *clip = strip->getTrack()->getSoundSequence(0);
    QTest::mousePress(strip, Qt::LeftButton, {}, at(press));
    for (int f : moves)
      QTest::mouseMove(strip, at(f));
    QCOMPARE(clip->startOffset, startTrim);
    QCOMPARE(clip->endOffset, endTrim);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at(moves.last()));
    const bool changed = startTrim || endTrim;
    QCOMPARE(scope.stack()->count(), changed ? 1 : 0);
    if (!changed) return;
    QCOMPARE(scope.stack()->text(0), QString("Edit Audio Clip"));
    scope.stack()->undo();
    QCOMPARE(clip->startOffset, 0);
    QCOMPARE(clip->endOffset, 0);
    scope.stack()->redo();
    QCOMPARE(clip->startOffset, startTrim);
    QCOMPARE(clip->endOffset, endTrim);
  }

  // A trim cut short ends as its release would, with its one step, or is given back when the
  // storyboard goes; the rest of the press changes nothing.
  void trimEndedWhenCutShort_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("gesture end asked for") << 0 << true;
    QTest::newRow("playback starts") << 1 << true;
    QTest::newRow("strip hidden") << 2 << true;
    QTest::newRow("storyboard goes") << 3 << false;
  }
  void trimEndedWhenCutShort() {
    QFETCH(int, how);
    QFETCH(bool, recorded);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{10}});
    AudioStrip *strip = t->getAudioStrip(0);
    SoundSequence *clip = strip->getTrack()->getSoundSequence(0);
    QTest::mousePress(strip, Qt::LeftButton, {}, at(19));
    QTest::mouseMove(strip, at(17));
    QCOMPARE(clip->endOffset, 2); // shown live
    if (how == 0) TApp::instance()->getToolHandle()->requestGestureEnd();
    if (how == 1) t->setPlaying(true);
    if (how == 2) strip->hide();
    if (how == 3) t->storyBoardHasToDelete();
    t->setPlaying(false);
    strip->show();
    QVERIFY(!t->isStripDragging());
    const int trim = recorded ? 2 : 0;
    QCOMPARE(clip->endOffset, trim);
    QCOMPARE(scope.stack()->count(), recorded ? 1 : 0);
    QTest::mouseMove(strip, at(15));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at(15));
    QCOMPARE(clip->endOffset, trim);
    QCOMPARE(scope.stack()->count(), recorded ? 1 : 0);
    if (!recorded) return;
    scope.stack()->undo();
    QCOMPARE(clip->endOffset, 0);
  }

  // A trim grown over the next clip trims that one too, in the same step.
  void trimOverANeighbourTrimsIt() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{10, 20}});
    AudioStrip *strip = t->getAudioStrip(0);
    strip->getTrack()->getSoundSequence(0)->setEndOffset(4); // 10..15
    QTest::mousePress(strip, Qt::LeftButton, {}, at(15));
    QTest::mouseMove(strip, at(18));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at(18));
    QCOMPARE(spans(t), (Spans{{{10, 19}, {20, 30}}}));
    strip->getTrack()->getSoundSequence(0)->setEndOffset(4);
  }

  // Clips dragged with "sound/index" data land where the pointer drops them, along the track or
  // on others, as one "Move Audio Clip" step; a drop off the strips moves nothing.
  void dragsClips_data() {
    QTest::addColumn<Pairs>("selection");
    QTest::addColumn<int>("pressTrack");
    QTest::addColumn<int>("pressFrame");
    QTest::addColumn<int>("dropTrack"); // -1: dropped off the strips
    QTest::addColumn<int>("dropFrame");
    QTest::addColumn<Spans>("after");
    QTest::addColumn<Pairs>("selectedAfter");
    // Track 0: clips at 0 and 20; track 1: one at 40; track 2: one at 60.
    QTest::newRow("two clips 5 right on their track")
        << Pairs{{0, 0}, {0, 1}} << 0 << 2 << 0 << 7
        << Spans{{{5, 15}, {25, 35}}, {{40, 50}}, {{60, 70}}} << Pairs{{0, 0}, {0, 1}};
    // The clip moved onto frames 5..9 trims the one there.
    QTest::newRow("two clips 15 left")
        << Pairs{{0, 1}, {1, 0}} << 0 << 22 << 0 << 7
        << Spans{{{0, 5}, {5, 15}}, {{25, 35}}, {{60, 70}}} << Pairs{{0, 1}, {1, 0}};
    QTest::newRow("one clip a track down")
        << Pairs{{0, 1}} << 0 << 22 << 1 << 25 << Spans{{{0, 10}}, {{23, 33}, {40, 50}}, {{60, 70}}}
        << Pairs{{1, 0}};
    QTest::newRow("two tracks down")
        << Pairs{{0, 0}} << 0 << 2 << 2 << 2 << Spans{{{20, 30}}, {{40, 50}}, {{0, 10}, {60, 70}}}
        << Pairs{{2, 0}};
    // Over track 2 the clip of track 1 would need a track 3: track 1 stays the target.
    QTest::newRow("the last track where all fit")
        << Pairs{{0, 0}, {1, 0}} << 0 << 2 << 2 << 2
        << Spans{{{20, 30}}, {{0, 10}}, {{40, 50}, {60, 70}}} << Pairs{{1, 0}, {2, 0}};
    QTest::newRow("below the last track keeps the source")
        << Pairs{{1, 0}, {2, 0}} << 1 << 42 << 2 << 44
        << Spans{{{0, 10}, {20, 30}}, {{42, 52}}, {{62, 72}}} << Pairs{{1, 0}, {2, 0}};
    QTest::newRow("off the strips")
        << Pairs{{0, 0}} << 0 << 2 << -1 << 7 << Spans{{{0, 10}, {20, 30}}, {{40, 50}}, {{60, 70}}}
        << Pairs{{0, 0}};
  }
  void dragsClips() {
    QFETCH(Pairs, selection);
    QFETCH(int, pressTrack);
    QFETCH(int, pressFrame);
    QFETCH(int, dropTrack);
    QFETCH(int, dropFrame);
    QFETCH(Spans, after);
    QFETCH(Pairs, selectedAfter);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{0, 20}, {40}, {60}});
    const Spans before = spans(t);
    t->getSoundSelection()->selectAt({selection.begin(), selection.end()}, true);
    // The drag runs as the system would: moves over every track down to the drop, then the drop.
    QStringList formats;
    int dragged = -1;
    bool ghostsShown = false;
    AudioStrip::setDragRunner([&](QDrag *drag) -> Qt::DropAction {
      formats = drag->mimeData()->formats();
      dragged = t->getDraggedSoundCount();
      if (dropTrack < 0) return Qt::IgnoreAction;
      const int step = dropTrack >= pressTrack ? 1 : -1;
      for (int k = pressTrack;; k += step) {
        QDragEnterEvent enter(at(dropFrame), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(t->getAudioStrip(k), &enter);
        QDragMoveEvent move(at(dropFrame), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(t->getAudioStrip(k), &move);
        if (k == dropTrack) break;
      }
      ghostsShown = t->isAudioDragOver();
      QDropEvent drop(at(dropFrame), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(t->getAudioStrip(dropTrack), &drop);
      return Qt::MoveAction;
    });
    AudioStrip *source = t->getAudioStrip(pressTrack);
    QTest::mousePress(source, Qt::LeftButton, {}, at(pressFrame));
    QTest::mouseMove(source, at(pressFrame) + QPoint(QApplication::startDragDistance(), 0));
    QTest::mouseRelease(source, Qt::LeftButton, {}, at(pressFrame));
    QCOMPARE(formats, QStringList{"sound/index"});
    QCOMPARE(dragged, selection.size());
    QCOMPARE(ghostsShown, dropTrack >= 0);
    QCOMPARE(spans(t), after);
    QCOMPARE(selected(t), selectedAfter);
    QVERIFY(!source->getPressedClip());
    if (dropTrack < 0) {
      QCOMPARE(scope.stack()->count(), 0);
      return;
    }
    QVERIFY(!t->isAudioDragOver());
    QCOMPARE(t->getDraggedSoundCount(), 0);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Move Audio Clip"));
    scope.stack()->undo();
    QCOMPARE(spans(t), before);
    scope.stack()->redo();
    QCOMPARE(spans(t), after);
  }

  // Dragged clips are ordered so that moving them one by one never lands on one still to move.
  void draggedSoundsInOrder() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{20, 0}, {10}});
    AudioStrip *a = t->getAudioStrip(0), *b = t->getAudioStrip(1);
    t->appendDraggedSoundSequence(a, a->getTrack()->getSoundSequence(0));
    t->appendDraggedSoundSequence(b, b->getTrack()->getSoundSequence(0));
    t->appendDraggedSoundSequence(a, a->getTrack()->getSoundSequence(1));
    const auto firsts = [](const QList<TimeLine::DraggedSound> &l) {
      QList<int> out;
      for (const auto &d : l)
        out.append(d.second->startFrame);
      return out;
    };
    QCOMPARE(firsts(t->getDraggedSoundsInOrder(true)), (QList<int>{20, 10, 0}));
    QCOMPARE(firsts(t->getDraggedSoundsInOrder(false)), (QList<int>{0, 10, 20}));
    QCOMPARE(t->getDraggedAudioStrip(1), b);
    QVERIFY(!t->getDraggedSoundSequence(3));
    QVERIFY(!t->getDraggedSoundPair(-1).first);
    SoundSequence *held = a->getTrack()->getSoundSequence(0);
    const int refs = held->getRefCount();
    t->clearDraggedSoundSequence();
    QCOMPARE(held->getRefCount(), refs - 1);
    // A track that goes takes its strip's place in a drag with it.
    t->appendDraggedSoundSequence(b, b->getTrack()->getSoundSequence(0));
    t->setDragSourceStrip(b);
    t->removeAudioStrip(b->getTrack());
    QCOMPARE(t->getDraggedSoundCount(), 0);
    QVERIFY(!t->getDragSourceStrip());
  }

  // Tracks added, moved and removed: the first and last, the current one after a removal.
  void tracksAndTheCurrentStrip() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    SoundCmd::addAudioTrack(0);
    AudioStrip *only = t->getAudioStrip(0);
    QVERIFY(t->isFirstAudioStrip(only) && t->isLastAudioStrip(only));
    QVERIFY(!t->isFirstAudioStrip(nullptr) && !t->isLastAudioStrip(nullptr));
    SoundCmd::addAudioTrack(1);
    SoundCmd::addAudioTrack(2);
    SoundCmd::addAudioTrack(3);
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 4);
    QVERIFY(!t->isLastAudioStrip(only));
    SoundCmd::moveAudioTrackDown(only->getTrack());
    QCOMPARE(t->getAudioStripIndex(only), 1);
    QSignalSpy current(t, &TimeLine::currentStripChanged);
    t->setCurrentStripIndex(2, true);
    SoundCmd::removeAudioTrack(t->getAudioStrip(2)->getTrack()); // the third: the second is current
    QCOMPARE(t->getCurrentStripIndex(), 1);
    t->setCurrentStripIndex(0, true);
    SoundCmd::removeAudioTrack(t->getAudioStrip(0)->getTrack()); // the first: none is current
    QCOMPARE(t->getCurrentStripIndex(), -1);
    QCOMPARE(current.count(), 4);
    QCOMPARE(current.last().at(0).toInt(), -1);
    scope.stack()->undo();
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 3);
    t->removeAudioStrips();
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 0);
    QCOMPARE(currentStoryBoard()->getAudioTrackCount(), 0);
    QCOMPARE(t->getCurrentStripIndex(), -1);
  }

  // What the sound import and the timeline's width ask of all tracks.
  void namesAndLastFrame() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    QCOMPARE(t->computeAudioStripsMaxFrame(), 0);
    build(t, {{0, 30}, {}, {12}});
    QCOMPARE(t->computeAudioStripsMaxFrame(), 40);
    t->getAudioStrip(0)->getTrack()->getSoundSequence(1)->setEndOffset(3);
    QCOMPARE(t->computeAudioStripsMaxFrame(), 37);
    MessageLog log;
    t->getAudioStrip(1)->insertSoundSequence(50, fixture::soundFile("mix-a-44100.wav"), 0, 0);
    QVERIFY(t->soundFilenameExist("mix-a-44100.wav"));
    QVERIFY(!t->soundFilenameExist("mix-b-44100.wav"));
    QVERIFY(!t->soundFilenameExist(fixture::soundFile("mix-a-44100.wav")));
  }

  // The timeline mixes the storyboard's tracks as the mixer does; null without a sound.
  void mixesTheStoryBoard() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    QVERIFY(!t->getMixedSoundTrack(0, 24));
    build(t, {{}});
    t->getAudioStrip(0)->getTrack()->putSoundSequence(fixture::missingClip("/gone/a.wav", 0));
    QVERIFY(!t->getMixedSoundTrack(0, 24)); // a clip without sound
    MessageLog log;
    AudioStrip *strip = t->addAudioStrip("", true, true, 0.5);
    strip->insertSoundSequence(6, fixture::soundFile("mix-a-44100.wav"), 0, 0);
    const TSoundTrackP mix = t->getMixedSoundTrack(0, 36);
    QVERIFY(mix);
    QCOMPARE(mix->getSampleCount(), 66150);
    const TSoundTrackP alone = strip->getOverallSoundTrack(0, 36, 24, mix->getFormat());
    QCOMPARE(alone->getSampleCount(), 66150);
    // The track alone is at full volume; the mix at half.
    const auto at = [](const TSoundTrackP &s, int i) {
      return reinterpret_cast<const qint16 *>(s->getRawData())[i];
    };
    const int s = 11025 + 100; // frame 6 begins at sample 11025
    QVERIFY(at(alone, s) != 0);
    QVERIFY(std::abs(at(mix, s) - (at(alone, s) + 1) / 2) <= 1);
    StoryBoardSoundMix exportMix;
    const TSoundTrackP same = exportMix.getMixedSoundTrack(0, 36);
    QVERIFY(memcmp(same->getRawData(), mix->getRawData(), size_t(66150 * 2)) == 0);
  }

  // A double click plays the clip's visible part, a scrub one frame, on the one preview device;
  // playback stops previews; without a device nothing plays and nothing is said.
  void previewsAndScrubs() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    PreviewRecorder recorder(TSoundTrackFormat(44100, 16, 1, true));
    AudioStrip *strip = t->addAudioStrip("", true, true, 1.0);
    TSmartPointerT<SoundSequence> clip = rampClip(10, 44100); // frames 10..33
    clip->setStartOffset(2);
    clip->setEndOffset(4);
    strip->getTrack()->insertSoundSequence(0, clip.getPointer());
    QTest::mouseDClick(strip, Qt::LeftButton, {}, at(20));
    // Frames 2..19 of the clip: samples ceil(2 × 1837.5) up to ceil(20 × 1837.5) - 1.
    QCOMPARE(recorder.heard(), rampSpan(3675, 36749));
    strip->scrub(13);
    QCOMPARE(recorder.heard(), rampSpan(5513, 7349));
    strip->scrub(40); // no clip there: the last sound stays
    QCOMPARE(recorder.heard(), rampSpan(5513, 7349));
    strip->play(clip->soundTrack, 0, 9, true);
    QVERIFY(strip->isPlaying());
    t->setPlaying(true);
    QVERIFY(!strip->isPlaying());
    QTest::mouseDClick(strip, Qt::LeftButton, {}, at(20)); // refused while playing
    QVERIFY(!strip->isPlaying());
    t->setPlaying(false);

    PreviewRecorder none(TSoundTrackFormat(44100, 16, 1, true), true);
    MessageLog log;
    QTest::mouseDClick(strip, Qt::LeftButton, {}, at(20));
    strip->scrub(13);
    QVERIFY(!strip->isPlaying());
    QVERIFY(log.messages.empty());
  }

  // Clips drawn as the track's state says: block, name, waveform, trim marks and borders.
  void paintsClips_data() {
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("block");
    QTest::addColumn<QColor>("wave");
    QTest::addColumn<QColor>("marks");
    QTest::newRow("on") << true << false << soundColor << soundWaveColor << headerAudioColor;
    QTest::newRow("selected") << true << true << selectedSoundColor << soundWaveColor
                              << headerAudioColor;
    QTest::newRow("off") << false << false << grey140 << grey120 << grey120;
    QTest::newRow("off, selected") << false << true << grey140 << grey120 << grey120;
  }
  void paintsClips() {
    QFETCH(bool, soundOn);
    QFETCH(bool, selected);
    QFETCH(QColor, block);
    QFETCH(QColor, wave);
    QFETCH(QColor, marks);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    AudioStrip *strip = t->addAudioStrip("", true, soundOn, 1.0);
    MessageLog log;
    SoundSequence *clip =
        strip->insertSoundSequence(5, fixture::soundFile("mix-a-44100.wav"), 2, 0);
    QVERIFY(clip); // frames 7..28, x 70..289
    if (selected) t->getSoundSelection()->selectAt({{0, 0}}, true);
    t->setCurrentFrame(35);
    t->updateHeight();
    QApplication::processEvents(); // the strip laid out at the timeline's width
    QImage image(strip->size(), QImage::Format_ARGB32);
    strip->render(&image);
    const auto pixel = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    QCOMPARE(pixel(30, 45), grey120); // background
    QCOMPARE(pixel(30, 50), grey60);  // its bottom line
    QCOMPARE(pixel(250, 45), block);  // below the waveform
    QCOMPARE(pixel(250, 25), wave);   // the waveform's middle
    QCOMPARE(pixel(71, 40), marks);   // head trim
    QCOMPARE(pixel(69, 40), QColor(Qt::black));
    QCOMPARE(pixel(290, 40), QColor(Qt::black));
    QCOMPARE(pixel(350, 40), QColor(Qt::white)); // the current frame
    // A louder part draws a taller waveform: the sine's peak fills 12 pixels each side.
    int top = 25;
    for (int x = 100; x < 110; ++x)
      for (int y = 0; y < 25; ++y)
        if (pixel(x, y) == wave) top = std::min(top, y);
    QVERIFY2(top <= 14 && top >= 11, qPrintable(QString::number(top)));
  }

  // A clip whose sound file is missing shows its frames as a clip, with a dashed mark at its
  // first frame and its name; one that a document put over another clip shows over it; one far
  // before the view draws nothing.
  void paintsMissingClips() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{10}});
    AudioStrip *strip = t->getAudioStrip(0);
    AudioTrack *track = strip->getTrack();
    TSmartPointerT<SoundSequence> missing(fixture::missingClip("/gone/voice.wav", 27, 3, 0));
    for (SoundSequence *clip : {missing.getPointer(), fixture::missingClip("/gone/on.wav", 15),
                                fixture::missingClip("/gone/early.wav", -100000)})
      track->putSoundSequence(clip);
    QCOMPARE(missing->endFrame(), 54); // frames 30..53
    const auto render = [&] {
      QImage image(strip->size(), QImage::Format_ARGB32);
      strip->render(&image);
      return image;
    };
    const auto count = [](const QImage &image, int x0, int x1, int y0, int y1, const QColor &c) {
      int n = 0;
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
          n += QColor(image.pixel(x, y)) == c;
      return n;
    };
    QImage image = render();
    QVERIFY2(count(image, 301, 301, 0, 47, headerAudioColor) > 24, "the mark at its first frame");
    QVERIFY2(count(image, 151, 151, 0, 47, headerAudioColor) > 24, "the mark over the clip");
    QCOMPARE(QColor(image.pixel(450, 45)), soundColor); // its frames
    QCOMPARE(QColor(image.pixel(545, 45)), grey120);    // and no more
    QCOMPARE(QColor(image.pixel(145, 45)), soundColor); // the clip under the other mark
    QCOMPARE(QColor(image.pixel(250, 45)), grey120);
    QCOMPARE(QColor(image.pixel(30, 45)), grey120);
    // Its name, in the block's top rows: nothing else is drawn there.
    const int block = count(image, 306, 530, 0, 14, soundColor);
    QVERIFY2(block < 225 * 15 - 20, qPrintable(QString::number(block)));
    t->getSoundSelection()->select({missing.getPointer()}, true);
    QCOMPARE(QColor(render().pixel(450, 45)), selectedSoundColor);
  }

  // A clip whose sound file is missing is picked by a click anywhere on it, dragged as any clip
  // (never trimmed), and deleted; each step undone gives it back where it was.
  void missingClipIsPickedDraggedAndDeleted() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{0}});
    AudioStrip *strip = t->getAudioStrip(0);
    TSmartPointerT<SoundSequence> missing(fixture::missingClip("/gone/voice.wav", 20, 2, 1));
    strip->getTrack()->putSoundSequence(missing.getPointer()); // frames 22..45
    const Spans before = spans(t);
    AudioStrip::setDragRunner([&](QDrag *drag) -> Qt::DropAction {
      QDragEnterEvent enter(at(32), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(strip, &enter);
      QDragMoveEvent move(at(32), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(strip, &move);
      QDropEvent drop(at(32), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
      QApplication::sendEvent(strip, &drop);
      return Qt::MoveAction;
    });
    // A press on its first frame, where a clip's head would be grabbed, picks it to move.
    QTest::mousePress(strip, Qt::LeftButton, {}, at(22));
    QCOMPARE(selected(t), (Pairs{{0, 1}}));
    QTest::mouseMove(strip, at(22) + QPoint(QApplication::startDragDistance(), 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, at(22));
    QCOMPARE(spans(t), (Spans{{{0, 10}, {32, 56}}}));
    QCOMPARE(QList<int>({missing->startFrame, missing->startOffset, missing->endOffset}),
             QList<int>({30, 2, 1}));
    t->getSoundSelection()->doDelete();
    QCOMPARE(spans(t), (Spans{{{0, 10}}}));
    QCOMPARE(scope.stack()->count(), 2);
    scope.stack()->undo();
    QCOMPARE(spans(t), (Spans{{{0, 10}, {32, 56}}}));
    scope.stack()->undo();
    QCOMPARE(spans(t), before);
    scope.stack()->redo();
    scope.stack()->redo();
    QCOMPARE(spans(t), (Spans{{{0, 10}}}));
  }

  // Ghosts of the dragged clips show where they would land, on the tracks they would land on.
  void paintsGhosts() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    build(t, {{0}, {}});
    AudioStrip *a = t->getAudioStrip(0), *b = t->getAudioStrip(1);
    t->appendDraggedSoundSequence(a, a->getTrack()->getSoundSequence(0));
    t->setDragSourceStrip(a);
    t->setDragTargetStrip(b);
    t->setDragFrameOffset(20);
    t->setAudioDragOver(true);
    QImage image(b->size(), QImage::Format_ARGB32);
    b->render(&image);
    // Translucent cream over the grey background.
    const QColor ghost = QColor(image.pixel(250, 45));
    const auto over = [](int c, int under) { return (c * 150 + under * 105) / 255; };
    QVERIFY(std::abs(ghost.red() - over(255, 120)) <= 1);
    QVERIFY(std::abs(ghost.blue() - over(220, 120)) <= 1);
    QCOMPARE(QColor(image.pixel(150, 45)), grey120);
    t->setAudioDragOver(false);
    t->clearDraggedSoundSequence();
  }
};

PLOTVANE_TEST_MAIN(TestAudioStrip)
#include "test_audiostrip.moc"
