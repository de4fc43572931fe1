/*
 * Checks how the timeline, its audio strips and the storyboard stay in step when tracks are added,
 * sound files imported, imports fail or the storyboard is exchanged. Qt Test runs the private
 * slots one after the other and feeds a test from the rows of the slot of the same name ending in
 * _data. Every test opens its own scope first, since the timeline, the undo stack and the current
 * storyboard are all reached through it or through the application object. Imports go from strip
 * to track, timeline sound map and undo stack, and the tests look at each of these places.
 */
#include "testmain.h"

#include "soundfixture.h"

#include "commands/soundcmd.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QSignalSpy>

using fixture::MessageLog;
using fixture::TimeLineScope;

class TestTimeLine : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void frameRateFollowsTheStoryBoard() {
    TimeLineScope scope(25);
    TimeLine *t = scope.timeLine();
    QCOMPARE(t->getFps(), 25);
    TApp::instance()->getStoryBoardHandle()->setFPS(12);
    QCOMPARE(t->getFps(), 12);
    TApp::instance()->getStoryBoardHandle()->setFPS(0); // never divides by nothing
    QCOMPARE(t->getFps(), 1);
  }

  void scaleFactorAnnouncedOnChange() {
    TimeLineScope scope(24);
    TimeLine *t = scope.timeLine();
    QSignalSpy spy(t, &TimeLine::scaleFactorChanged);
    QCOMPARE(t->getScaleFactor(), 1.0);
    // Setting the value it already has must stay silent, so the count is still 0 here. Of the two
    // equal calls below, only the first may emit.
    t->setScaleFactor(1.0);
    QCOMPARE(spy.count(), 0);
    t->setScaleFactor(1.4);
    t->setScaleFactor(1.4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 1.4);
    QCOMPARE(t->getScaleFactor(), 1.4);
  }

  void audioStripsInOrder() {
    TimeLineScope scope(24);
    TimeLine *t = scope.timeLine();
    QSignalSpy added(t, &TimeLine::stripAdded);
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 0);
    QVERIFY(!t->getAudioStrip(0));
    // The arguments are name, visible, sound on and volume. The two strips take opposite switches,
    // so that a mix-up of visible and sound on would show in the checks below.
    AudioStrip *a = t->addAudioStrip("Dialogue", true, false, 0.5);
    AudioStrip *b = t->addAudioStrip("", false, true, 1.0);
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 2);
    QCOMPARE(t->getStripCount(TimeLineStrip::AnimationType), 0);
    QCOMPARE(t->getStripCount(TimeLineStrip::PanelType), 0);
    QCOMPARE(t->getAudioStrip(0), a);
    QCOMPARE(t->getAudioStrip(1), b);
    QVERIFY(!t->getAudioStrip(-1));
    QVERIFY(!t->getAudioStrip(2));
    QCOMPARE(t->getAudioStripIndex(b), 1);
    // The list of strips starts with the audio strips, so an audio strip has the same index in
    // both numberings.
    QCOMPARE(t->getStripIndex(b), 1);
    QCOMPARE(added.count(), 2);
    // The signal carries the index of the new strip: 1 for the second one.
    QCOMPARE(added.at(1).at(0).toInt(), 1);

    QCOMPARE(a->getName(), QString("Dialogue"));
    QCOMPARE(a->getType(), TimeLineStrip::AudioType);
    QVERIFY(!a->isHidden());
    QVERIFY(!a->getTrack()->isSoundEnabled());
    QCOMPARE(a->getTrack()->getVolume(), 0.5);
    QCOMPARE(b->getName(), QString("Audio 2")); // an empty name keeps the default
    QVERIFY(b->isHidden());
    QVERIFY(!b->getTrack()->isVisible());
    QVERIFY(b->getTrack()->isSoundEnabled());
    QCOMPARE(b->getTrack()->getVolume(), 1.0);
    // The tracks are the storyboard's, in the timeline's order.
    Larkmere::StoryBoard *sb = currentStoryBoard();
    QCOMPARE(sb->getAudioTrackCount(), 2);
    QCOMPARE(sb->getAudioTrack(0), a->getTrack());
    QCOMPARE(sb->getAudioTrack(1), b->getTrack());
    QCOMPARE(a->getTrack()->getRefCount(), 2); // the storyboard's and the strip's
    QCOMPARE(a->getTrack()->getSoundSequenceCount(), 0);
  }

  void importsAClipFromAFile_data() {
    QTest::addColumn<QString>("file");
    // Length in frames at the 24 fps of the test's scope, so the expected counts hold for that
    // rate only.
    QTest::addColumn<int>("frames");
    QTest::newRow("wav") << "sine440-22050-mono16.wav" << 24;
    QTest::newRow("aiff") << "stereo-48000.aiff" << 2;
  }
  void importsAClipFromAFile() {
    QFETCH(QString, file);
    QFETCH(int, frames);
    TimeLineScope scope(24);
    MessageLog log;
    AudioStrip *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0);
    SoundSequence *clip = strip->insertSoundSequence(10, fixture::soundFile(file), 0, 0);
    QVERIFY(clip);
    QVERIFY(log.messages.empty());
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 1);
    QCOMPARE(strip->getTrack()->getSoundSequence(0), clip);
    QCOMPARE(clip->startFrame, 10);
    QCOMPARE(clip->getFrameCount(), frames);
    QVERIFY(clip->valueScale > 0); // waveform ready
    // The track is asked by bare file name, while the timeline's sound map is keyed by the full
    // path. The next line makes sure that the track does not match a path.
    QVERIFY(strip->getTrack()->soundFilenameExist(file));
    QVERIFY(!strip->getTrack()->soundFilenameExist(fixture::soundFile(file)));
    QVERIFY(scope.timeLine()->containsSoundTrack(fixture::soundFile(file)));
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Import Audio Clip"));
    scope.stack()->undo();
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 0);
    // Redo has to bring back the very same clip object and not a copy, which is why the pointers
    // are compared.
    scope.stack()->redo();
    QCOMPARE(strip->getTrack()->getSoundSequence(0), clip);
  }

  // A file is decoded once: later clips of the same path share its track until the cache is
  // reset.
  void clipsOfOneFileShareTheTrack() {
    TimeLineScope scope(24);
    MessageLog log;
    TimeLine *t = scope.timeLine();
    AudioStrip *strip = t->addAudioStrip("", true, true, 1.0);
    const QString path = fixture::soundFile("u8-44100-mono.wav");
    SoundSequence *first = strip->insertSoundSequence(0, path, 0, 0);
    // The third argument is the start offset. It trims this clip by one frame but leaves duration
    // and frameCount as they are in the first clip, because those describe the whole sound.
    SoundSequence *second = strip->insertSoundSequence(20, path, 1, 0);
    QVERIFY(first && second);
    QVERIFY(first->soundTrack == second->soundTrack);
    QVERIFY(t->getSoundTrack(path) == first->soundTrack);
    QCOMPARE(second->fileName, path);
    QCOMPARE(second->duration, first->duration);
    QCOMPARE(second->startOffset, 1);
    QCOMPARE(second->frameCount, first->frameCount);
    t->resetSoundTrackMap();
    QVERIFY(!t->containsSoundTrack(path));
    SoundSequence *third = strip->insertSoundSequence(40, path, 0, 0);
    // The first clip still points to the track it was made with. Resetting the map only makes the
    // next import read the file again.
    QVERIFY(third->soundTrack != first->soundTrack);
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 3);
  }

  // A file that cannot be read adds nothing and says so once.
  void unreadableFileGivesOneMessage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The message names the file without its folder, although the import is given the full path.
    const QString cannot = "It is not possible to load the %1 file.";
    QTest::newRow("truncated wav") << "truncated.wav" << cannot.arg("truncated.wav");
    QTest::newRow("truncated aiff") << "truncated.aiff" << cannot.arg("truncated.aiff");
    QTest::newRow("cut header") << "truncated-header.wav" << cannot.arg("truncated-header.wav");
    QTest::newRow("not audio") << "not-audio.wav" << cannot.arg("not-audio.wav");
    QTest::newRow("no samples") << "empty.wav" << cannot.arg("empty.wav");
    QTest::newRow("missing") << "gone.aiff" << cannot.arg("gone.aiff");
  }
  void unreadableFileGivesOneMessage() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    TimeLineScope scope(24);
    MessageLog log;
    AudioStrip *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0);
    // A good clip is placed first, so that the failing import at frame 2 has something to damage.
    // A split made before the file was read would leave this clip with an end offset, and the
    // checks below would find it.
    QVERIFY(strip->insertSoundSequence(0, fixture::soundFile("u8-44100-mono.wav"), 0, 0));
    QVERIFY(!strip->insertSoundSequence(2, fixture::soundFile(file), 0, 0));
    QCOMPARE(int(log.messages.size()), 1);
    // The first line says which file; the reader's reason follows it.
    const QStringList lines = log.messages[0].text.split('\n');
    QCOMPARE(lines.value(0), message);
    QCOMPARE(lines.size(), 2);
    // The wording of the reason is the reader's own, so only its presence is tested.
    QVERIFY(!lines[1].trimmed().isEmpty());
    QCOMPARE(log.messages[0].type, LkWarning);
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 1);
    QCOMPARE(strip->getTrack()->getSoundSequence(0)->endOffset, 0); // the clip there is not split
    // The one undo step belongs to the good clip. The failed import pushes none and leaves no
    // entry in the sound map.
    QCOMPARE(scope.stack()->count(), 1);
    QVERIFY(!scope.timeLine()->containsSoundTrack(fixture::soundFile(file)));
  }

  // The reader gives no track and no reason only for a sound it cannot hold.
  void noTrackWithoutReasonIsTooLarge() {
    TimeLineScope scope(24);
    MessageLog log;
    AudioStrip *strip = scope.timeLine()->addAudioStrip("", true, true, 1.0);
    QVERIFY(!strip->insertSoundSequence(0, QString(), 0, 0));
    QCOMPARE(int(log.messages.size()), 1);
    QCOMPARE(log.messages[0].text,
             QString("It is not possible to load the  file: the file is too large.\n"
                     "Try to split it in smaller sections"));
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 0);
  }

  // The timeline shows the storyboard's tracks: another storyboard brings its own, and strips of
  // tracks the storyboard no longer holds go.
  void stripsFollowTheStoryBoard() {
    TimeLineScope scope(24);
    TimeLine *t = scope.timeLine();
    t->addAudioStrip("One", true, true, 1.0);
    t->setScaleFactor(1.64);
    Larkmere::StoryBoard *first = currentStoryBoard();
    // The timeline writes its scale through to the current storyboard, which is how each
    // storyboard keeps a zoom of its own.
    QCOMPARE(first->getTimeLineScaleFactor(), 1.64);
    auto *second = new Larkmere::StoryBoard();
    second->insertAudioTrack(0, new AudioTrack("Two"));
    second->insertAudioTrack(1, new AudioTrack("Three"));
    // Set before the storyboard is handed over, because the timeline takes up the scale at the
    // exchange, with no reset call in between.
    second->setTimeLineScaleFactor(0.5);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(second);
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 2);
    QCOMPARE(t->getAudioStrip(0)->getName(), QString("Two"));
    QCOMPARE(t->getAudioStrip(1)->getTrack(), second->getAudioTrack(1));
    QCOMPARE(t->getScaleFactor(), 0.5);
    second->removeAudioTrack(second->getAudioTrack(0));
    // The track was taken out of the storyboard directly, so this notification is what makes the
    // timeline compare its strips with the tracks.
    TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
    QCOMPARE(t->getStripCount(TimeLineStrip::AudioType), 1);
    QCOMPARE(t->getAudioStrip(0)->getName(), QString("Three"));
  }

  // Undo records keep a track alive after the storyboard no longer holds it.
  void tracksOutliveTheirStrips() {
    TimeLineScope scope(24);
    // A second timeline on the same storyboard, so that one track is held by two strips at once.
    auto other = std::make_unique<TimeLine>();
    AudioTrack *track = other->addAudioStrip("", true, true, 1.0)->getTrack();
    TSmartPointerT<SoundSequence> clip(fixture::makeClip(0, 10, 24));
    SoundCmd::addSound(track, clip.getPointer(), 0);
    // Lets the scope's own timeline catch up with the track that was added through the other one.
    TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
    QCOMPARE(track->getRefCount(), 4); // the storyboard's, two strips' and the record's
    other.reset();
    // One strip went with its timeline. The storyboard, the remaining strip and the undo record
    // still hold the track.
    QCOMPARE(track->getRefCount(), 3);
    currentStoryBoard()->removeAudioTrack(track);
    TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
    // The storyboard and the last strip have let go, so the undo record alone keeps the track and
    // the raw pointer valid.
    QCOMPARE(track->getRefCount(), 1);
    QCOMPARE(track->getSoundSequence(0), clip.getPointer());
    QCOMPARE(clip->getRefCount(), 3); // ours, the track's and the record's
    // Drops the last reference to the track, so it must not be touched after this line. The clip
    // falls from 3 references to 1 because both the record and the track release it.
    scope.stack()->clear();
    QCOMPARE(clip->getRefCount(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestTimeLine)
#include "test_timeline.moc"
