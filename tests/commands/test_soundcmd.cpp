#include "testmain.h"

#include "soundfixture.h"

#include "commands/soundcmd.h"
#include "model/audiotrack.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"

using fixture::TimeLineScope;

Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {
const int fps = 24;

// (first visible frame, end) of every clip of the track, in track order.
QList<QList<int>> spans(const AudioTrack *strip) {
  QList<QList<int>> out;
  for (int i = 0; i < strip->getSoundSequenceCount(); ++i) {
    const SoundSequence *c = strip->getSoundSequence(i);
    out.append({c->startFrame + c->startOffset, c->startFrame + c->getFrameCount() - c->endOffset});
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
  }
  void addSoundKeepsClipsApart() {
    QFETCH(QList<QList<int>>, existing);
    QFETCH(QList<int>, added);
    QFETCH(QList<QList<int>>, result);
    TimeLineScope scope(fps);
    AudioTrack *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0)->getTrack();
    for (const QList<int> &c : existing) {
      TSmartPointerT<SoundSequence> clip(fixture::makeClip(c[0], c[1], fps));
      strip->insertSoundSequence(strip->getSoundSequenceCount(), clip.getPointer());
    }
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
    for (const QList<int> &c : existing) {
      TSmartPointerT<SoundSequence> clip(fixture::makeClip(c[0], c[1], fps));
      built.insertSoundSequence(built.getSoundSequenceCount(), clip.getPointer());
    }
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
