/*
 * Checks the timeline's arithmetic and input: zoom steps, frame to pixel conversion, scroll range,
 * auto-pan, ruler drags, keys, strip order and zooms read from a storyboard or a document. Most
 * tests show a timeline 800 px wide over panels of given durations, act on it and read back frame,
 * scroll value and signals. Two units run side by side. The content width and frameToX are in
 * pixels at the current scale, while the scroll bar and the panel ends count 10 units a frame
 * whatever the zoom. Expected values therefore have to be worked out in the unit of the call that
 * returns them.
 */
#include "testmain.h"

#include "timelinefixture.h"

#include "app/toolhandle.h"
#include "document/plvdocument.h"
#include "mainwindow/documentcontroller.h"
#include "model/audiotrack.h"
#include "model/placement.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timelinerulerheader.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using fixture::ShownTimeLine;

namespace {
// Records the keys that reach it: the timeline's parent view frame.
class KeyRecorder : public QWidget {
public:
  // Key codes in order of arrival, so a test can compare the whole sequence.
  QList<int> keys;

protected:
  // Does not call the base class, so the key event ends here.
  void keyPressEvent(QKeyEvent *e) override { keys.append(e->key()); }
};

QScrollBar *bar(TimeLine *t) { return t->horizontalScrollBar(); }

// An animated layer: its end placement differs from its start.
Layer *animatedLayer() {
  // Each test that calls this hands the new layer straight to a sketch and keeps no pointer to it.
  auto *layer = new Layer(QSize(40, 40), false);
  Placement end;
  end.pos = QPointF(30, 0);
  // The position was written straight into the field, so the matrix is brought up to date before
  // the placement is handed over.
  end.updateMatrix();
  layer->setPlacement(end, Layer::EndMatrix);
  return layer;
}
} // namespace

class TestTimeLineModel : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void zoomStepToScale_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("scale");
    QTest::newRow("-12, farthest out") << -12 << 0.04;
    QTest::newRow("-10") << -10 << 0.2;
    QTest::newRow("0, 10 px a frame") << 0 << 1.0;
    QTest::newRow("10, nearest") << 10 << 1.8;
    QTest::newRow("beyond the range") << 40 << 1.8;
  }
  void zoomStepToScale() {
    QFETCH(int, zoom);
    QFETCH(double, scale);
    // Scales such as 0.2 have no exact binary form, hence a tolerance in place of an exact
    // comparison.
    QVERIFY(qAbs(TimeLine::zoomToScale(zoom) - scale) < 1e-12);
  }

  // A frame is 10 px wide at scale 1, so x is frame * 10 * scale: at step 10, 24 * 10 * 1.8 = 432.
  void frameToXRoundTrip_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("x");
    QTest::newRow("step 0") << 0 << qint64(24) << qint64(240);
    QTest::newRow("step 10") << 10 << qint64(24) << qint64(432);
    QTest::newRow("step -5") << -5 << qint64(10) << qint64(60);
    // 0.2 and 0.04 are a hair off in binary: a frame's start is still its own pixel.
    QTest::newRow("step -10") << -10 << qint64(5) << qint64(10);
    QTest::newRow("step -12") << -12 << qint64(25) << qint64(10);
    QTest::newRow("far frame, step 10") << 10 << qint64(10000000) << qint64(180000000);
    // 200000000 frames at 18 px each make 3600000000 px, more than an int holds. This row fails if
    // any part of the way is computed in int.
    QTest::newRow("beyond an int's pixels") << 10 << qint64(200000000) << qint64(3600000000);
  }
  void frameToXRoundTrip() {
    QFETCH(int, zoom);
    QFETCH(qint64, frame);
    QFETCH(qint64, x);
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    t->setZoomFactor(zoom);
    QCOMPARE(t->frameToX(frame), x);
    QCOMPARE(t->xToFrame(x), frame);
    // Proves that x is the first pixel of the frame: the pixel before it must already belong to an
    // earlier one.
    QVERIFY(t->xToFrame(x - 1) < frame);
  }

  // The view shows 800 px, which is 80 frames at scale 1. Frame 79 covers pixels 790 to 799 and
  // still fits, while frame 80 starts at 800 and turns the page.
  void setCurrentFrameScrolls_data() {
    QTest::addColumn<int>("startScroll");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("announced");
    QTest::newRow("in view") << 0 << 10 << 10 << 0 << 1;
    QTest::newRow("same frame: nothing") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("negative: ignored") << 0 << -1 << 0 << 0 << 0;
    QTest::newRow("last frame in view") << 0 << 79 << 79 << 0 << 1;
    // Past the right edge the frame comes to the left edge: a page turn.
    QTest::newRow("page turn") << 0 << 80 << 80 << 801 << 1;
    // A frame left of the view is brought exactly to the left edge: 20 * 10 = 200.
    QTest::newRow("left of the view") << 500 << 20 << 20 << 200 << 1;
    // The content widens first, so that a frame past the last panel is still brought in view.
    QTest::newRow("beyond the last panel") << 0 << 2000 << 2000 << 19220 << 1;
  }
  void setCurrentFrameScrolls() {
    QFETCH(int, startScroll);
    QFETCH(int, frame);
    QFETCH(int, current);
    QFETCH(int, scroll);
    QFETCH(int, announced);
    ShownTimeLine scope({500, 500});
    TimeLine *t = scope.timeLine();
    bar(t)->setValue(startScroll);
    // Makes sure that the scroll bar accepted the start value, since a value out of range would be
    // clamped without notice.
    QCOMPARE(bar(t)->value(), startScroll);
    QSignalSpy spy(t, &TimeLine::currentFrameChanged);
    t->setCurrentFrame(frame, true);
    QCOMPARE(t->getCurrentFrame(), current);
    QCOMPARE(bar(t)->value(), scroll);
    QCOMPARE(spy.count(), announced);
    // The marker is measured from the start of the content, so scrolling does not change it.
    QCOMPARE(t->getMarkerPosition(), qint64(current) * 10);
  }

  // The content is frames * 10 * scale plus a margin of 30 px, but at least the 800 px of the
  // view. Panels of 24, 12 and 36 frames give 720 + 30 = 750 and so stay at 800.
  void viewportWidthAndRange_data() {
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("viewportWidth");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    QTest::newRow("empty storyboard") << QList<int>{} << 0 << qint64(800) << 0 << 800;
    QTest::newRow("narrower than the view")
        << QList<int>{24, 12, 36} << 0 << qint64(800) << 0 << 800;
    QTest::newRow("wider than the view")
        << QList<int>{500, 500} << 0 << qint64(10030) << 9220 << 800;
    // Page and maximum are in scroll units of 10 a frame, not in screen pixels. The view shows 800
    // / 1.8 = 444 units, and the maximum is 10000 + 20 - 444.4, cut to 9575.
    QTest::newRow("wider, zoomed in") << QList<int>{500, 500} << 10 << qint64(18030) << 9575 << 444;
  }
  void viewportWidthAndRange() {
    QFETCH(QList<int>, durations);
    QFETCH(int, zoom);
    QFETCH(qint64, viewportWidth);
    QFETCH(int, maximum);
    QFETCH(int, page);
    ShownTimeLine scope(durations);
    TimeLine *t = scope.timeLine();
    // Step 0 is where a fresh timeline stands, so those rows test the range without any zoom call.
    if (zoom) t->setZoomFactor(zoom);
    QCOMPARE(t->getViewportWidth(), viewportWidth);
    QCOMPARE(bar(t)->maximum(), maximum);
    QCOMPARE(bar(t)->pageStep(), page);
    QVERIFY(t->getPanelCount() == durations.size());
    // The widgets stay as wide as the timeline, however long the content.
    QCOMPARE(t->viewport()->width(), 800);
  }

  void zoomingNarrowContentKeepsTheRange() {
    ShownTimeLine scope({24});
    TimeLine *t = scope.timeLine();
    const int maximum = bar(t)->maximum();
    // Step 5 is scale 1.4, so 24 frames take 336 px and still fit in the view with the margin.
    t->setZoomFactor(5);
    QCOMPARE(t->getViewportWidth(), qint64(800));
    QCOMPARE(bar(t)->maximum(), maximum);
  }

  // The speeds fit two fifths of the distance, rounded: 1 px gives 0.4 and so 0, 2 px give 0.8 and
  // so 1. From 250 px on, the speed stays at 100.
  void autoPanSpeed_data() {
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("speed");
    QTest::newRow("1 px") << 1 << 0;
    QTest::newRow("2 px") << 2 << 1;
    QTest::newRow("100 px") << 100 << 40;
    QTest::newRow("250 px") << 250 << 100;
    QTest::newRow("far beyond") << 2000 << 100;
  }
  void autoPanSpeed() {
    QFETCH(int, distance);
    QFETCH(int, speed);
    QCOMPARE(TimeLine::getAutoPanSpeed(distance), speed);
  }

  void autoPanTimerStartsAndStops() {
    ShownTimeLine scope({500, 500});
    TimeLine *t = scope.timeLine();
    // The pan-free zone runs from x 180 to 649 of the 800 px.
    t->setAutoPanSpeed(QPoint(651, 30));
    // 651 lies 2 px beyond 649, the last pixel of the zone, which gives speed 1.
    QCOMPARE(t->getAutoPanSpeed(), 1);
    QVERIFY(t->isAutoPanning());
    t->setAutoPanSpeed(QPoint(650, 30)); // 1 px out: speed 0 leaves the pan as it is
    QCOMPARE(t->getAutoPanSpeed(), 1);
    QVERIFY(t->isAutoPanning());
    // The pan runs on a timer, so the event loop has to turn before the scroll bar moves.
    QTRY_VERIFY(bar(t)->value() > 0);
    t->setAutoPanSpeed(QPoint(178, 30));
    // 178 is 2 px left of the zone. Panning to the left has a negative speed.
    QCOMPARE(t->getAutoPanSpeed(), -1);
    t->setAutoPanSpeed(QPoint(400, 30));
    // Back inside the zone the pan stops, unlike at 650, where the distance merely rounds to speed
    // 0.
    QCOMPARE(t->getAutoPanSpeed(), 0);
    QVERIFY(!t->isAutoPanning());
    t->setAutoPanSpeed(QPoint(1100, 30));
    QCOMPARE(t->getAutoPanSpeed(), 100);
    // This overload takes the speed itself. Here 0 is an order to stop.
    t->setAutoPanSpeed(0);
    QVERIFY(!t->isAutoPanning());
  }

  // Only rows 1 to 24 of the ruler take a press. The rows on either side must leave frame and
  // signals alone.
  void rulerPress_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("drags");
    QTest::newRow("top border") << 0 << false;
    QTest::newRow("first row") << 1 << true;
    QTest::newRow("y 24") << 24 << true;
    QTest::newRow("y 25") << 25 << false;
  }
  void rulerPress() {
    QFETCH(int, y);
    QFETCH(bool, drags);
    ShownTimeLine scope({500, 500});
    TimeLine *t = scope.timeLine();
    bar(t)->setValue(100);
    QSignalSpy spy(t, &TimeLine::currentFrameChanged);
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, QPoint(105, y));
    QCOMPARE(t->isDragging(), drags);
    QCOMPARE(t->getCurrentFrame(), drags ? 20 : 0); // (105 + 100) / 10
    QCOMPARE(spy.count(), drags ? 1 : 0);
    QCOMPARE(bar(t)->value(), 100); // a press never scrolls
    if (drags) {
      // 305 lies inside the pan-free zone, so the scroll value stays at 100 and the frame is (305
      // + 100) / 10, cut to 40.
      QTest::mouseMove(t->viewport(), QPoint(305, y));
      QCOMPARE(t->getCurrentFrame(), 40);
    }
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, QPoint(305, y));
    QVERIFY(!t->isDragging());
    QVERIFY(!t->isAutoPanning());
  }

  // The request that ends every gesture ends a ruler drag: the frame stays where it was shown.
  void gestureEndStopsTheRulerDrag() {
    ShownTimeLine scope({500});
    TimeLine *t = scope.timeLine();
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, QPoint(105, 10));
    QTest::mouseMove(t->viewport(), QPoint(205, 10));
    QCOMPARE(t->getCurrentFrame(), 20);
    // The button is still down at this point. The later move to 305 would show frame 30 if the
    // drag were still alive.
    TApp::instance()->getToolHandle()->requestGestureEnd();
    QVERIFY(!t->isDragging());
    QTest::mouseMove(t->viewport(), QPoint(305, 10));
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, QPoint(305, 10));
    QCOMPARE(t->getCurrentFrame(), 20);
  }

  void keysMoveTheFrameAndReachTheFrame() {
    ShownTimeLine scope({24});
    TimeLine *t = scope.timeLine();
    KeyRecorder frame;
    t->setParent(&frame);
    // The frame is a local and a QWidget deletes its children, but the timeline belongs to the
    // scope. The guard is declared after the frame, so it runs first and takes the timeline out in
    // time.
    const auto giveBack = qScopeGuard([t] { t->setParent(nullptr); });
    frame.resize(800, 200);
    frame.show();
    // Changing the parent hides a widget, so it has to be shown again before it can get the focus.
    t->show();
    t->setFocus();
    QSignalSpy spy(t, &TimeLine::currentFrameChanged);
    QTest::keyClick(t, Qt::Key_Left);
    QCOMPARE(t->getCurrentFrame(), 0);
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(t, Qt::Key_Right);
    QCOMPARE(t->getCurrentFrame(), 1);
    QTest::keyClick(t, Qt::Key_Left);
    QCOMPARE(t->getCurrentFrame(), 0);
    QCOMPARE(spy.count(), 2);
    // All three keys arrive, including the first Left, which moved nothing. The timeline acts on a
    // key and still passes it on to its parent.
    QCOMPARE(frame.keys, (QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Left}));
  }

  // Header indices and strip list positions agree only for audio strips: after those, the headers
  // go on with panel and camera, the list with the animation strips. Looking up the current header
  // index in the list without regard to this would find the wrong strip.
  void altMarksOnlyAnAudioStrip() {
    ShownTimeLine scope({24});
    TimeLine *t = scope.timeLine();
    t->addAudioStrip("A", true, true, 1.0);
    currentStoryBoard()->getPanel(0)->getSketch()->addLayer(animatedLayer());
    t->reset(false);
    QCOMPARE(t->getStrip(1)->getType(), TimeLineStrip::AnimationType);
    // The panel strip's header index is A = 1, where the list holds an animation strip.
    t->setCurrentStripIndex(1);
    QTest::keyPress(t, Qt::Key_Alt);
    QVERIFY(!t->isAltPressed());
    QTest::keyRelease(t, Qt::Key_Alt);
    t->setCurrentStripIndex(0);
    QTest::keyPress(t, Qt::Key_Alt);
    QVERIFY(t->isAltPressed());
    QTest::keyRelease(t, Qt::Key_Alt);
    QVERIFY(!t->isAltPressed());
  }

  void panelEnds() {
    ShownTimeLine scope({24, 12, 36});
    TimeLine *t = scope.timeLine();
    QCOMPARE(t->getPanelCount(), 3);
    // Despite its name the call returns where the panel ends, measured from the start of the
    // timeline: 24 + 12 frames end at 360. An index outside the panels gives 0.
    QCOMPARE(t->getPanelWidth(-1), qint64(0));
    QCOMPARE(t->getPanelWidth(0), qint64(240));
    QCOMPARE(t->getPanelWidth(1), qint64(360));
    QCOMPARE(t->getPanelWidth(2), qint64(720));
    QCOMPARE(t->getPanelWidth(3), qint64(0));
    QCOMPARE(t->getTotalFrames(), 72);
    QVERIFY(t->getPanelCamera(0));
    QVERIFY(!t->getPanelCamera(3));
    QVERIFY(!t->getStartTransition(-1));
    QSignalSpy spy(t, &TimeLine::currentFrameChanged);
    t->setCurrentFrameToPanel(1);
    QCOMPARE(t->getCurrentFrame(), 24);
    t->setCurrentFrameToPanel(0);
    QCOMPARE(t->getCurrentFrame(), 0);
    QCOMPARE(spy.count(), 2);

    // The second argument is a change in pixels, not a new width. 20 px are 2 frames, so this
    // panel's end and the next one's move by 20 and the total grows from 72 to 74.
    t->setPanelWidth(1, 20);
    QCOMPARE(t->getPanelWidth(0), qint64(240));
    QCOMPARE(t->getPanelWidth(1), qint64(380));
    QCOMPARE(t->getPanelWidth(2), qint64(740));
    QCOMPARE(t->getTotalFrames(), 74);
    // Indices outside the panels are ignored, so the values from before must still stand.
    t->setPanelWidth(-1, 20);
    t->setPanelWidth(3, 20);
    QCOMPARE(t->getPanelWidth(2), qint64(740));
    QCOMPARE(t->getTotalFrames(), 74);
  }

  void stripOrderAndHeight() {
    ShownTimeLine scope({24, 12});
    TimeLine *t = scope.timeLine();
    QCOMPARE(t->getHeight(), 102);
    AudioStrip *a = t->addAudioStrip("A", true, true, 1.0);
    AudioStrip *b = t->addAudioStrip("B", false, true, 1.0);
    AudioStrip *c = t->addAudioStrip("C", true, true, 1.0);
    Larkmere::StoryBoard *sb = currentStoryBoard();
    Sketch *sketch = sb->getPanel(0)->getSketch();
    sketch->addLayer(animatedLayer());
    sketch->addLayer(animatedLayer());
    sb->setAnimationStripVisible(0, true);
    sb->setAnimationStripVisible(1, false);
    t->reset(false);
    QCOMPARE(t->getStripCount(TimeLineStrip::AnimationType), 2);
    // Three audio strips come first in the list, the hidden one included, so index 3 is the first
    // animation strip.
    QCOMPARE(t->getStrip(3), t->getAnimationStrip(0));
    t->updateHeight();
    // 102 is the height without tracks or animation strips. The two visible audio strips add 51
    // each and the one visible animation strip 15. Hidden strips add nothing.
    QCOMPARE(t->getHeight(), 102 + 2 * 51 + 15);
    QCOMPARE(t->height(), t->getHeight());
    // The layout places the strips only once events are processed, so positions are read after
    // this wait.
    QTRY_VERIFY(c->y() > 0);
    // Below the ruler: animation strip 1 (2 is hidden), camera, panels, the audio tracks.
    QWidget *ruler = t->getRuler();
    QWidget *anim1 = t->getAnimationStrip(0);
    const QList<QWidget *> order{ruler, anim1, t->getCameraStrip(), t->getPanelStrip(), a, c};
    for (int i = 1; i < order.size(); ++i)
      QCOMPARE(order[i]->y(), order[i - 1]->y() + order[i - 1]->height());
    QVERIFY(b->isHidden());
    QVERIFY(t->getAnimationStrip(1)->isHidden());

    // Fewer animated layers: the surplus strip goes from the end, the audio strips stay.
    sketch->removeLayer(2);
    t->reset(false);
    QCOMPARE(t->getStripCount(TimeLineStrip::AnimationType), 1);
    // The pointers are compared because the reset has to keep the existing audio strips, not build
    // equal ones.
    QCOMPARE(t->getAudioStrip(0), a);
    QCOMPARE(t->getAudioStrip(2), c);
  }

  void storedZoom_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("scale");
    QTest::newRow("50: nearest step") << 50.0 << 1.8;
    QTest::newRow("0.001: nearest step") << 0.001 << 0.04;
    QTest::newRow("0: refused, default kept") << 0.0 << 1.0;
    QTest::newRow("in range") << 0.6 << 0.6;
  }
  void storedZoom() {
    QFETCH(double, stored);
    QFETCH(double, scale);
    ShownTimeLine scope({});
    auto *sb = new Larkmere::StoryBoard();
    // The scale is stored before the storyboard becomes current, as it would be with one that was
    // just loaded.
    sb->setTimeLineScaleFactor(stored);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);
    fixture::addScene(sb, {100, 100});
    TimeLine *t = scope.timeLine();
    t->reset(true);
    QVERIFY(qAbs(t->getScaleFactor() - scale) < 1e-9);
    // The content is as wide as its frames at that scale, and scrolls to its end.
    QCOMPARE(t->getViewportWidth(), std::max<qint64>(800, t->frameToX(200) + 30));
    t->setCurrentFrame(199);
    QCOMPARE(t->getCurrentFrame(), 199);
    // Grabbing paints the widget, so the drawing code runs at this scale too.
    QVERIFY(!t->grab().isNull());
  }

  // The zoom as a document file stores it: written by the document writer, its stored text
  // replaced, and read back by the program's own load.
  void zoomLoadedFromDocument_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<double>("scale");
    QTest::newRow("1.5 as written") << QByteArray("1.5") << 1.5;
    QTest::newRow("50: nearest step") << QByteArray("50") << 1.8;
    QTest::newRow("1e308: nearest step") << QByteArray("1e308") << 1.8;
    QTest::newRow("0.001: nearest step") << QByteArray("0.001") << 0.04;
    QTest::newRow("0: default") << QByteArray("0") << 1.0;
    QTest::newRow("-2: default") << QByteArray("-2") << 1.0;
    QTest::newRow("nan: default") << QByteArray("nan") << 1.0;
    QTest::newRow("not a number: default") << QByteArray("wide") << 1.0;
  }
  void zoomLoadedFromDocument() {
    QFETCH(QByteArray, stored);
    QFETCH(double, scale);
    ShownTimeLine scope({100, 100});
    QTemporaryDir dir;
    const QString path = dir.filePath("Zoom.plv");
    // 0.6 is not the default scale, and the tag searched for below must spell it just as the
    // writer does.
    currentStoryBoard()->setTimeLineScaleFactor(0.6);
    QVERIFY(PlvDocument::save(currentStoryBoard(), path, true, nullptr).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray tag = "<TimeLineScaleFactor>0.6</TimeLineScaleFactor>";
    // Without this check a tag written differently would leave the replacement without effect, and
    // each row would silently test 0.6.
    QVERIFY(bytes.contains(tag));
    bytes.replace(tag, "<TimeLineScaleFactor>" + stored + "</TimeLineScaleFactor>");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    TimeLine *t = scope.timeLine();
    // Step -5 is scale 0.6, which no row expects, so a zoom left over from before the load cannot
    // pass for a loaded one.
    t->setZoomFactor(-5); // not what the document holds
    DocumentController controller;
    QVERIFY(controller.loadFile(path));
    t->reset(true);
    QVERIFY2(qAbs(t->getScaleFactor() - scale) < 1e-9,
             qPrintable(QString::number(t->getScaleFactor())));
    QCOMPARE(t->getPanelCount(), 2);
    QCOMPARE(t->getViewportWidth(), std::max<qint64>(800, t->frameToX(200) + 30));
    // Scrolls to its end and draws there.
    bar(t)->setValue(bar(t)->maximum());
    // Scroll value plus visible width, both in units of 10 a frame, must reach the end of the 200
    // frames at 2000. At scale 0.04 the view alone spans about 20000 units, so no scrolling is
    // needed.
    QVERIFY(bar(t)->value() + qint64(800 / t->getScaleFactor()) >= 2000);
    t->setCurrentFrame(199);
    QCOMPARE(t->getCurrentFrame(), 199);
    QVERIFY(!t->grab().isNull());
  }

  void extremeDocument() {
    ShownTimeLine scope({99999, 99999, 99999});
    TimeLine *t = scope.timeLine();
    AudioStrip *strip = t->addAudioStrip("Far", true, true, 1.0);
    SoundSequence *clip = fixture::makeClip(10000000, 48, 24);
    // The clip goes in before the zoom and the reset, so that the width is measured with it. It
    // ends at 10000000 + 48, far behind the last panel.
    strip->getTrack()->insertSoundSequence(0, clip);
    t->setZoomFactor(10);
    t->reset(true);
    // 3 * 99999 frames * 10 = 2999970. Panel ends do not take the scale in, although the zoom is
    // at 1.8 here.
    QCOMPARE(t->getPanelWidth(2), qint64(2999970));
    QCOMPARE(t->computeAudioStripsMaxFrame(), qint64(10000048));
    QCOMPARE(t->getViewportWidth(), t->frameToX(10000048) + 30);
    QVERIFY(t->getViewportWidth() > INT_MAX / 100);
    // The content is about 180 million px wide, but the widget must not grow with it.
    QCOMPARE(t->viewport()->width(), 800);
    // The end of the clip can be scrolled to and shown.
    bar(t)->setValue(bar(t)->maximum());
    const qint64 right = bar(t)->value() + qint64(800 / t->getScaleFactor());
    // The clip's end in scroll units: 10000048 frames * 10.
    QVERIFY(right >= 100000480);
    t->setCurrentFrame(10000040, true);
    QCOMPARE(t->getCurrentFrame(), 10000040);
    QVERIFY(t->getMarkerPosition() >= bar(t)->value());
    QVERIFY(!t->grab().isNull());
    // Goes from the nearest step to the farthest at a frame far out, then paints once more, so
    // that the jump in scale is tried at large coordinates.
    t->setZoomFactor(-12, 10000040);
    QVERIFY(!t->grab().isNull());
  }
};

// Supplies the program's entry point for this class. The moc output is included after it because a
// class with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
PLOTVANE_TEST_MAIN(TestTimeLineModel)
#include "test_timelinemodel.moc"
