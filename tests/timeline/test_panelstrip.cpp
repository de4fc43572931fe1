/*
 * Checks the panel strip through the mouse: dragging panel edges and transition edges, selecting,
 * double-clicking to play, and painting. A Board sets up four panels with known camera and layer
 * timings; a test sends events to the strip, then compares durations, timings and clip positions
 * with the expected ones, often through a text snapshot of the document taken before and after. A
 * finished drag that changed something has to be one undo step, and one that changed nothing has
 * to leave the stack alone. Events at y 30 reach the panels, those at y 5 the transition band
 * above them.
 */
#include "testmain.h"

#include "stripfixture.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "commands/panelselection.h"
#include "commands/transitioncmd.h"
#include "commands/transitionselection.h"
#include "model/audiotrack.h"
#include "model/palette.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timelinetestseam.h"

#include <QScopeGuard>
#include <QSignalSpy>

using fixture::ShownTimeLine;

namespace {
// Four panels of 10 frames at 10 px a frame: edges at x 100, 200, 300, 400. Panel 0's camera
// moves (S 6, E 2, I 8, O 2); panel 1 has an all-zero camera and an animated layer.
struct Board {
  ShownTimeLine scope{{10, 10, 10, 10}};
  TimeLine *t = scope.timeLine();
  // Taken before the constructor body calls reset, and used after it, so reset has to keep the
  // same strip object.
  PanelStrip *strip = t->getPanelStrip();
  Larkmere::StoryBoard *sb = currentStoryBoard();

  Board() {
    Sketch *s0 = sb->getPanel(0)->getSketch();
    Sketch *s1 = sb->getPanel(1)->getSketch();
    // The arguments run S, E, I, O, with the end offset second.
    s0->setCamera(fixture::movingCamera(6, 2, 8, 2));
    s1->setCamera(new Camera());
    Layer *layer = fixture::movingLayer();
    s1->addLayer(layer);
    layer->startOffset = 1;
    layer->endOffset = 1;
    layer->easeIn = 2;
    layer->easeOut = 2;
    t->reset(true);
  }
  // Text in the order S,E,I,O, unlike the S,I,O,E of the motion strip tests. The camera is
  // dereferenced, so the panel must have one, as panels 0 and 1 do here.
  QString camera(int i) const {
    return fixture::timing(*sb->getPanel(i)->getSketch()->getCamera());
  }
  QList<int> durations() const {
    QList<int> out;
    for (int i = 0; i < sb->getPanelCount(); ++i)
      out << sb->getPanel(i)->getTime();
    return out;
  }
};
} // namespace

class TestPanelStrip : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void edgeDrag_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<QString>("camera0");
    QTest::addColumn<QString>("camera1");
    QTest::addColumn<QString>("layer1");
    QTest::newRow("lengthen 3: end offset 2 -> 5")
        << 0 << false << QList<int>{3} << QList<int>{13, 10, 10, 10} << "6,5,8,5"
        << "0,0,0,0"
        << "1,1,2,2";
    // The length goes 10, 5, 1; -3 would pass the minimum and is refused, so +2 gives 3 and not 0.
    // At 1 frame the offsets are all clamped to 0, and the last step adds 2 to E and O only: what
    // a clamp took does not come back when the panel grows again.
    QTest::newRow("1-frame minimum, refused steps not counted")
        << 0 << false << QList<int>{-5, -4, -3, 2} << QList<int>{3, 10, 10, 10} << "0,2,0,2"
        << "0,0,0,0"
        << "1,1,2,2";
    QTest::newRow("shortened: clamped to length - 1")
        << 0 << false << QList<int>{-3} << QList<int>{7, 10, 10, 10} << "6,0,6,0"
        << "0,0,0,0"
        << "1,1,2,2";
    QTest::newRow("ctrl roll: later panels in place")
        << 0 << true << QList<int>{3} << QList<int>{13, 7, 10, 10} << "6,5,8,5"
        << "0,0,0,0"
        << "0,1,0,2";
    // The first step leaves the next panel 5 frames. Another 4 would leave it 1, under the 2 it
    // must keep, so that step takes nothing from it and pushes the later panels along instead: 15
    // + 4 = 19 and still 5.
    QTest::newRow("ctrl roll keeps 2 frames, then pushes")
        << 0 << true << QList<int>{5, 4} << QList<int>{19, 5, 10, 10} << "6,11,8,11"
        << "0,0,0,0"
        << "0,1,0,2";
    // The first step moves 9 frames across the edge, leaving 1 and 19. The second is refused for
    // the dragged panel, so the next one must not grow to 22.
    QTest::newRow("ctrl: a refused own step rolls nothing")
        << 0 << true << QList<int>{-9, -3} << QList<int>{1, 19, 10, 10} << "0,0,0,0"
        << "9,0,9,0"
        << "10,1,11,2";
    // Frames gained at a panel's start are added to S and I, also when the camera's offsets are
    // all zero: 0 becomes 3, and the layer's 1 and 2 become 4 and 5.
    QTest::newRow("ctrl left: all-zero camera of the next panel")
        << 0 << true << QList<int>{-3} << QList<int>{7, 13, 10, 10} << "6,0,6,0"
        << "3,0,3,0"
        << "4,1,5,2";
    QTest::newRow("all-zero camera of the dragged panel")
        << 1 << false << QList<int>{2} << QList<int>{10, 12, 10, 10} << "6,2,8,2"
        << "0,2,0,2"
        << "1,3,2,4";
  }
  // Drags the right edge of one panel, at x 100 * (edge + 1), and checks model, strip and undo
  // stack in turn.
  void edgeDrag() {
    QFETCH(int, edge);
    QFETCH(bool, ctrl);
    QFETCH(QList<int>, moves);
    QFETCH(QList<int>, durations);
    Board b;
    const QString before = fixture::documentTimes();
    const int count = b.scope.stack()->count();
    fixture::dragAlong(b.strip, 30, fixture::steps(100 * (edge + 1), moves),
                       ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(b.durations(), durations);
    QTEST(b.camera(0), "camera0");
    QTEST(b.camera(1), "camera1");
    QTEST(fixture::timing(*b.sb->getPanel(1)->getSketch()->getAnimatedLayer(1)), "layer1");
    // The strip shows what the document holds.
    qint64 end = 0;
    // Despite its name, getPanelWidth(i) is compared with a running sum, which is the right edge
    // of panel i: 130, 230, 330 and 430 px for durations 13, 10, 10, 10.
    for (int i = 0; i < 4; ++i)
      QCOMPARE(b.t->getPanelWidth(i), end += 10 * durations[i]);
    // One step, which gives back every duration and timing.
    QCOMPARE(b.scope.stack()->count(), count + 1);
    const QString after = fixture::documentTimes();
    b.scope.stack()->undo();
    QCOMPARE(fixture::documentTimes(), before);
    b.scope.stack()->redo();
    QCOMPARE(fixture::documentTimes(), after);
  }

  void dragBackAndForthRecordsNothing() {
    Board b;
    const QString before = fixture::documentTimes();
    const int count = b.scope.stack()->count();
    fixture::dragAlong(b.strip, 30, fixture::steps(100, {3, -3}));
    QCOMPARE(b.scope.stack()->count(), count);
    QCOMPARE(fixture::documentTimes(), before);
  }

  void linkedClipsFollowTheEdge() {
    Board b;
    TApp::instance()->setAudioLinked(true);
    // The link setting belongs to the application and outlives this test. A failing QCOMPARE
    // returns at once, so the guard is what resets it on that path too.
    auto restore = qScopeGuard([] { TApp::instance()->setAudioLinked(false); });
    AudioStrip *audio = b.t->addAudioStrip("Voice", true, true, 1.0);
    AudioTrack *track = audio->getTrack();
    SoundSequence *straddling = fixture::makeClip(5, 10, 24); // frames 5..14: over the edge
    SoundSequence *later = fixture::makeClip(20, 5, 24);
    SoundSequence *last = fixture::makeClip(30, 5, 24);
    track->insertSoundSequence(0, straddling);
    track->insertSoundSequence(1, later);
    track->insertSoundSequence(2, last);
    // Clips whose sound file is missing follow from the edge on as any clip, also on a track of
    // no other clip; one before the edge stays.
    SoundSequence *before = fixture::missingClip("before.wav", 1, 1, 0); // frames 2..4
    // Its startFrame is 13, but with the 2 frames cut from its front it is placed at frame 15.
    SoundSequence *after = fixture::missingClip("after.wav", 13, 2, 0);  // frames 15..19
    track->putSoundSequence(before);
    track->putSoundSequence(after);
    AudioTrack *gone = b.t->addAudioStrip("Gone", true, true, 1.0)->getTrack();
    gone->putSoundSequence(fixture::missingClip("gone.wav", 12));
    // Lists the start frames of a track's clips without sound only, so the three made by makeClip
    // are left out.
    const auto starts = [](const AudioTrack *t) {
      QList<int> out;
      for (int i = 0; i < t->getSoundSequenceCount(); ++i)
        if (!t->getSoundSequence(i)->hasSound()) out << t->getSoundSequence(i)->startFrame;
      return out;
    };
    // Two steps, 1 and 2 frames: clips from the edge at frame 10 on must move by their sum of 3,
    // once, and not again for the part already moved.
    fixture::dragAlong(b.strip, 30, fixture::steps(100, {1, 2}));
    QCOMPARE(b.durations(), (QList<int>{13, 10, 10, 10}));
    QCOMPARE(straddling->startFrame, 5);
    QCOMPARE(later->startFrame, 23);
    QCOMPARE(last->startFrame, 33);
    QCOMPARE(starts(track), (QList<int>{1, 16}));
    QCOMPARE(starts(gone), QList<int>{15});
    // The end is exclusive: frames 15..19 became 18..22, and 23 is the first frame after them.
    QCOMPARE(after->endFrame(), 23);
    b.scope.stack()->undo();
    QCOMPARE(b.durations(), (QList<int>{10, 10, 10, 10}));
    // Read through the pointers taken before the drag, so undo has to move the same clip objects
    // back and not replace them.
    QCOMPARE(later->startFrame, 20);
    QCOMPARE(last->startFrame, 30);
    QCOMPARE(starts(track), (QList<int>{1, 13}));
    QCOMPARE(starts(gone), QList<int>{12});
  }

  // Panel 0 fades in (3); a dissolve joins panels 1 and 2 with 2 frames in panel 1 and 3 in
  // panel 2; panel 1 also fades in (3); panel 3 fades out (3).
  void transitionDrag_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("startSlot");
    QTest::addColumn<int>("part");
    // The fade ends at x 30. The first step shortens it from 3 to 2, the second is refused.
    QTest::newRow("fade minimum 2") << 30 << QList<int>{-1, -1} << 0 << true << 2;
    // Panel 1 has 10 frames, of which the dissolve holds 2, so the fade may grow to 8. In the next
    // row 9 would overlap it, and the step is refused whole: the fade stays at 3, not stretched to
    // 8.
    QTest::newRow("fade limited by the dissolve's part in the panel")
        << 130 << QList<int>{5} << 1 << true << 8;
    QTest::newRow("fade past the dissolve's part refused")
        << 130 << QList<int>{6} << 1 << true << 3;
    // Unlike a fade, a dissolve's part may shrink to nothing: 3, 1, 0, and the last step is
    // refused.
    QTest::newRow("dissolve part reaches 0") << 230 << QList<int>{-2, -1, -1} << 2 << true << 0;
    QTest::newRow("dissolve part in the first panel") << 180 << QList<int>{2} << 1 << false << 0;
    // The dragged edge is the fade's start, 3 frames before the end at x 400, so moving it left
    // makes the fade longer.
    QTest::newRow("fade out lengthened") << 370 << QList<int>{-2} << 3 << false << 5;
  }
  void transitionDrag() {
    QFETCH(int, x);
    QFETCH(QList<int>, moves);
    QFETCH(int, panel);
    QFETCH(bool, startSlot);
    QFETCH(int, part);
    Board b;
    auto p = [&](int i) { return b.sb->getPanel(i); };
    TransitionCmd::addFadeInTransition(p(0), Qt::black);
    TransitionCmd::addFadeInTransition(p(1), Qt::black);
    TransitionCmd::addDissolveTransition(p(1), p(2));
    TransitionCmd::addFadeOutTransition(p(3), Qt::black);
    p(1)->getEndTransition()->setStartDuration(2);
    b.t->updatePanels(true);
    const QString before = fixture::documentTimes();
    // Counted after the transitions are set up, so only what the drag records is measured.
    const int count = b.scope.stack()->count();
    fixture::dragAlong(b.strip, 5, fixture::steps(x, moves));
    Transition *t = startSlot ? p(panel)->getStartTransition() : p(panel)->getEndTransition();
    QCOMPARE(t->getLengthInSlot(startSlot), part);
    // Holds in both directions: a changed document needs a new undo step, and an unchanged one
    // must not get one.
    QCOMPARE(fixture::documentTimes() == before, b.scope.stack()->count() == count);
    const QString after = fixture::documentTimes();
    // The refused row ends here, since undo would otherwise reach past the drag.
    if (after == before) return;
    b.scope.stack()->undo();
    QCOMPARE(fixture::documentTimes(), before);
    b.scope.stack()->redo();
    QCOMPARE(fixture::documentTimes(), after);
  }

  void topBandClickSelectsTheTransition() {
    Board b;
    TransitionCmd::addFadeInTransition(b.sb->getPanel(1), Qt::black);
    b.t->updatePanels(true);
    b.t->setCurrentFrame(35);
    PanelSelection *panels = TApp::instance()->getPanelSelection();
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(350, 30), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseButtonRelease, QPoint(350, 30), Qt::NoButton);
    // The click on panel 3 moved the frame to 30. Setting 35 again gives a value that is no
    // panel's start, so a click that moves the frame by mistake shows up below.
    b.t->setCurrentFrame(35);
    Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel();
    QCOMPARE(current, b.sb->getPanel(3));
    fixture::mouse(b.strip, QEvent::MouseMove, QPoint(110, 5), Qt::NoButton);
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(110, 5), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseButtonRelease, QPoint(110, 5), Qt::NoButton);
    QCOMPARE(b.t->getTransitionSelection()->getTransition(),
             b.sb->getPanel(1)->getStartTransition());
    QCOMPARE(TApp::instance()->getSelectionHandle()->getSelection(), b.t->getTransitionSelection());
    // The panel under the pointer is not selected; the current panel and frame stay.
    QVERIFY(!panels->isPanelSelected(1));
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), current);
    QCOMPARE(b.t->getCurrentFrame(), 35);
    // Lower down the same place selects the panel and moves the frame to its start.
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(110, 30), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseButtonRelease, QPoint(110, 30), Qt::NoButton);
    QVERIFY(panels->isPanelSelected(1));
    QVERIFY(!panels->isPanelSelected(3));
    QCOMPARE(b.t->getCurrentFrame(), 10);
    QCOMPARE(b.t->getCurrentStripIndex(), 0); // no audio tracks: the panel strip is 0
  }

  void doubleClickPlays() {
    Board b;
    QSignalSpy panel(b.t, &TimeLine::playSinglePanel);
    QSignalSpy scene(b.t, &TimeLine::playSingleScene);
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(250, 30), Qt::LeftButton);
    // x 250 lies in panel 2, and both signals must carry that 2; Ctrl decides which of them is
    // sent.
    fixture::mouse(b.strip, QEvent::MouseButtonDblClick, QPoint(250, 30), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseButtonDblClick, QPoint(250, 30), Qt::LeftButton,
                   Qt::ControlModifier);
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.first().first().toInt(), 2);
    QCOMPARE(scene.count(), 1);
    QCOMPARE(scene.first().first().toInt(), 2);
    // The panel count has to stay at 1 after another double-click.
    b.t->setPlaying(true);
    fixture::mouse(b.strip, QEvent::MouseButtonDblClick, QPoint(250, 30), Qt::LeftButton);
    QCOMPARE(panel.count(), 1);
    b.t->setPlaying(false);
  }

  void inputIgnoredWhilePlaying() {
    Board b;
    b.t->setPlaying(true);
    const QString before = fixture::documentTimes();
    fixture::dragAlong(b.strip, 30, fixture::steps(100, {3}));
    QCOMPARE(fixture::documentTimes(), before);
    QCOMPARE(b.scope.stack()->count(), 0);
    b.t->setPlaying(false);
  }

  // A drag cut short is never left half applied.
  void dragEndedWhenCutShort_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("playback starts") << 0;
    QTest::newRow("strip hidden") << 1;
    QTest::newRow("release lost") << 2;
  }
  // Leaves a drag of 3 frames without its release in three ways. What was dragged so far is kept
  // and recorded, so one undo restores the document.
  void dragEndedWhenCutShort() {
    QFETCH(int, how);
    Board b;
    const QString before = fixture::documentTimes();
    fixture::mouse(b.strip, QEvent::MouseMove, QPoint(100, 30), Qt::NoButton);
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(100, 30), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseMove, QPoint(130, 30), Qt::LeftButton);
    // Makes sure a drag is really under way; otherwise the check that it has ended would prove
    // nothing.
    QVERIFY(b.strip->isDragging());
    if (how == 0) b.t->setPlaying(true);
    if (how == 1) b.strip->hide();
    // A move with no button held means the release never arrived. It ends the drag without being
    // applied: x 150 would give 15 frames, but 13 is expected.
    if (how == 2) fixture::mouse(b.strip, QEvent::MouseMove, QPoint(150, 30), Qt::NoButton);
    QVERIFY(!b.t->isStripDragging());
    QCOMPARE(b.durations(), (QList<int>{13, 10, 10, 10}));
    b.scope.stack()->undo();
    QCOMPARE(fixture::documentTimes(), before);
    b.t->setPlaying(false);
  }

  // Blocks, transitions and the selected one's outline, by pixel probes at 10 px a frame.
  void paintsBlocksAndTransitions() {
    Board b;
    auto p = [&](int i) { return b.sb->getPanel(i); };
    TransitionCmd::addFadeInTransition(p(0), Qt::red);
    TransitionCmd::addDissolveTransition(p(1), p(2));
    TransitionCmd::addWipeTransition(p(2), p(3), true);
    TransitionCmd::addFadeOutTransition(p(3), Qt::blue);
    b.t->updatePanels(true);
    // The dissolve was added for panels 1 and 2 together, so panel 2's start slot leads to it, and
    // its outline is probed at their shared edge, x 200.
    b.t->getTransitionSelection()->selectTransition(p(2)->getStartTransition());
    const QImage image = b.strip->grab().toImage();
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));    // the fade's colour
    QCOMPARE(image.pixelColor(28, 9), transitionColor);   // under its rising edge
    QCOMPARE(image.pixelColor(15, 0), QColor(Qt::black)); // its outline
    QCOMPARE(image.pixelColor(175, 3), transitionColor);  // the dissolve, over both panels
    QCOMPARE(image.pixelColor(225, 3), transitionColor);
    QCOMPARE(image.pixelColor(200, 0), QColor(Qt::white)); // selected: a white outline
    QCOMPARE(image.pixelColor(300, 6), textColor);         // the wipe's middle line
    QCOMPARE(image.pixelColor(285, 3), transitionColor);
    QCOMPARE(image.pixelColor(370, 0), QColor(Qt::black));  // the fade out's outline
    QCOMPARE(image.pixelColor(397, 3), QColor(Qt::blue));   // above its falling edge
    QCOMPARE(image.pixelColor(150, 30), cellColor);         // a block below the band
    QCOMPARE(image.pixelColor(100, 30), QColor(Qt::black)); // a panel's left edge
  }

  void thumbnailsOnlyOnBlocksOver80px() {
    // At 10 px a frame the blocks are 100 and 80 px wide, the second just on the limit that a
    // block must exceed.
    ShownTimeLine scope({10, 8});
    TimeLine *t = scope.timeLine();
    fixture::paintPanel(currentStoryBoard()->getPanel(0), Qt::blue);
    fixture::paintPanel(currentStoryBoard()->getPanel(1), Qt::blue);
    t->updatePanels(true);
    // The image is thrown away: painting is what asks for the thumbnail, which is drawn in the
    // background and shows only in the later grab.
    t->getPanelStrip()->grab();
    QVERIFY(
        plotvane_test::waitForBackground([t] { return TimeLineTestSeam::hasPanelImage(*t, 0); }));
    const QImage image = t->getPanelStrip()->grab().toImage();
    QCOMPARE(image.pixelColor(50, 25), QColor(Qt::blue)); // centred in the 100 px block
    QCOMPARE(image.pixelColor(40, 0), grey150);           // its frame
    QCOMPARE(image.pixelColor(140, 25), cellColor);       // 80 px: no thumbnail
    // Waits until no drawing is left, so that a missing image for panel 1 means it was not
    // requested, not that it is late.
    QVERIFY(plotvane_test::waitForBackground([t] { return !t->isDrawingThumbnail(); }));
    QVERIFY(!TimeLineTestSeam::hasPanelImage(*t, 1)); // never asked for
  }

  // Unlike a drag cut short by playback or hiding, one that is open when the storyboard is about
  // to go is taken back and not recorded.
  void dragGivenBackWhenTheStoryBoardGoes() {
    Board b;
    Camera *camera = b.sb->getPanel(0)->getSketch()->getCamera();
    fixture::mouse(b.strip, QEvent::MouseMove, QPoint(100, 30), Qt::NoButton);
    fixture::mouse(b.strip, QEvent::MouseButtonPress, QPoint(100, 30), Qt::LeftButton);
    fixture::mouse(b.strip, QEvent::MouseMove, QPoint(130, 30), Qt::LeftButton);
    // The edge moved 30 px, 3 frames, so E is 2 + 3 = 5 while the button is still down: a drag
    // changes the model as it goes, which is why there is something to give back.
    QCOMPARE(camera->endOffset, 5);
    b.t->storyBoardHasToDelete();
    QVERIFY(!b.t->isStripDragging());
    QCOMPARE(camera->endOffset, 2);
    QCOMPARE(b.scope.stack()->count(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestPanelStrip)
#include "test_panelstrip.moc"
