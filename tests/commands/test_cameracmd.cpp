/*
 * Tests the camera commands on a storyboard of three panels, two in the first scene and one in the
 * second, rebuilt before each test or data row with panel 1 current. A test writes cameras or view
 * matrices directly, calls a command, then checks the result, the number and text of the undo
 * steps, and what undo and redo give. Text snapshots cover the whole storyboard, so a change in a
 * neighbouring panel shows up too. The expected matrices of the camera fits rest on the 640 x 480
 * canvas set in init.
 */
#include "testmain.h"

#include "sketchsnapshot.h"
#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "commands/cameracmd.h"
#include "commands/panelselection.h"
#include "commands/vectorobjectselection.h"

#include <cmath>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
StoryBoardHandle *handle() { return TApp::instance()->getStoryBoardHandle(); }

// Writes box 0 (start) or 1 (end) straight into the camera, with no undo step, so the step counts
// in the tests see only the command under test. Because present is set, a camera that lacked the
// box has it afterwards.
void setBox(Camera *c, int box, QPointF pos, double scale, double angle, const QString &label) {
  CameraCmd::CameraBox b;
  b.pos = pos;
  b.scale = scale;
  b.angle = angle;
  b.label = label;
  b.present = true;
  b.write(c, box);
}

// Gives one box as text, its present flag included, so a missing box differs from a present one
// with the same values.
QString box(const Camera *c, int box) {
  const CameraCmd::CameraBox b = CameraCmd::CameraBox::read(c, box);
  return QStringLiteral("%1 %2 %3 %4 %5")
      .arg(snapshot::pt(b.pos), snapshot::num(b.scale), snapshot::num(b.angle), b.label)
      .arg(b.present);
}

// Compares the six affine entries with an absolute tolerance of 1e-6, since scales such as 4/3 and
// the sines of turned boxes do not come out exact in floating point.
bool near(const QTransform &a, const QTransform &b) {
  const double d[] = {a.m11() - b.m11(), a.m12() - b.m12(), a.m21() - b.m21(),
                      a.m22() - b.m22(), a.dx() - b.dx(),   a.dy() - b.dy()};
  for (double v : d)
    if (std::fabs(v) > 1e-6) return false;
  return true;
}
} // namespace

class TestCameraCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

  Sketch *sketch(int i) const { return m_sb->getPanel(i)->getSketch(); }
  Camera *camera(int i) const { return sketch(i)->getCamera(); }
  void makeCurrent(int i) const { TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(i)); }
  QString cameras() const {
    QStringList out;
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      out << snapshot::camera(camera(i));
    return out.join('\n');
  }
  QString views() const {
    QStringList out;
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      out << snapshot::matrix(sketch(i)->getMainMatrix());
    return out.join('\n');
  }
  // Panel 1 tied to both neighbours, with a step that is then forgotten.
  void linkPanelOneBothWays() {
    // With box 0 the link goes to the end of panel 0's camera, with box 1 to the start of panel
    // 2's. Each call also copies panel 1's box onto that neighbour.
    CameraCmd::setCameraLink(sketch(1), nullptr, 0);
    CameraCmd::setCameraLink(sketch(1), nullptr, 1);
    QVERIFY(camera(1)->startCameraLinked && camera(1)->endCameraLinked);
    // Clearing forgets the two link steps without undoing them, so the links stay and the next
    // command's step is number 0.
    m_stack->clear();
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    handle()->setCanvasSize(QSize(640, 480));
    handle()->setCameraSize(QSize(640, 480));
    handle()->setCameraVerticalFit(true);
    // Panels 0 and 1 in the first scene, 2 in the second.
    fixture::addScene(m_sb, {10, 10});
    fixture::addScene(m_sb, {10});
    // Only the end boxes are set, each different, so a copy from the wrong panel would show. Panel
    // 2 gets (120, 80), scale 0.5, angle 10 and label E2; panel 1 gets angle 5, which later tests
    // count on.
    for (int i = 0; i < 3; ++i)
      setBox(camera(i), 1, QPointF(100 + 10 * i, 80), 0.5, 5 * i, QStringLiteral("E%1").arg(i));
    // The panel selection belongs to the application and outlives a test; left filled by
    // fitSelectedPanels, it would steer the fit commands away from the current panel.
    TApp::instance()->getPanelSelection()->selectNone(false);
    makeCurrent(1);
  }

  // Lets go of the current panel before the next init replaces the storyboard it belongs to.
  void cleanup() { TApp::instance()->getPanelHandle()->setPanel(nullptr); }

  void neighboursAcrossSceneBorders() {
    QCOMPARE(CameraCmd::getNextSketch(sketch(0)), sketch(1));
    QCOMPARE(CameraCmd::getNextSketch(sketch(1)), sketch(2));
    QCOMPARE(CameraCmd::getNextSketch(sketch(2)), nullptr);
    QCOMPARE(CameraCmd::getPreviousSketch(sketch(2)), sketch(1));
    QCOMPARE(CameraCmd::getPreviousSketch(sketch(0)), nullptr);
    QCOMPARE(CameraCmd::getNextSketch(nullptr), nullptr);
    m_sb->getPanel(0)->addSketchNote();
    QCOMPARE(CameraCmd::getNextSketch(m_sb->getPanel(0)->getSketchNote()), nullptr);
    // A panel out of the storyboard (as one kept by an undo step) has no neighbours.
    TSmartPointerT<Panel> out(m_sb->getPanel(1));
    // The smart pointer keeps the panel alive once its scene gives it up. Index 1 counts within
    // scene 0.
    m_sb->getScene(0)->removePanel(1);
    m_sb->update();
    QCOMPARE(CameraCmd::getNextSketch(out->getSketch()), nullptr);
    QCOMPARE(CameraCmd::getPreviousSketch(out->getSketch()), nullptr);
  }

  void linkEndCopiesAndUndoRestores() {
    // Gives panel 2's start box values unlike those of panel 1's end box, so that the link
    // overwrites something and undo has to bring it back.
    setBox(camera(2), 0, QPointF(300, 200), 0.8, -5, "S");
    const QString before = cameras();
    const QString startBefore = box(camera(2), 0);
    CameraCmd::setCameraLink(sketch(1), nullptr, 1);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Set End Camera Link"));
    QVERIFY(camera(1)->endCameraLinked && camera(2)->startCameraLinked);
    QCOMPARE(box(camera(2), 0), box(camera(1), 1));
    const QString linked = cameras();
    m_stack->undo();
    QCOMPARE(cameras(), before);
    QCOMPARE(box(camera(2), 0), startBefore);
    m_stack->redo();
    QCOMPARE(cameras(), linked);

    // A second toggle unlinks and leaves the copy; undoing it relinks without copying again.
    CameraCmd::setCameraLink(sketch(1), nullptr, 1);
    QVERIFY(!camera(1)->endCameraLinked && !camera(2)->startCameraLinked);
    QCOMPARE(box(camera(2), 0), box(camera(1), 1));
    // The direct edit tells two ways of relinking apart: a second copy would put 77 into panel 2's
    // start angle, while restoring the flags alone leaves the 5 that the first link copied.
    camera(1)->setEndAngle(77);
    m_stack->undo();
    QVERIFY(camera(1)->endCameraLinked && camera(2)->startCameraLinked);
    QCOMPARE(camera(2)->startAngle, 5.0);
  }

  // Linking a start box onto a previous camera without an end box gives it one; undo takes it
  // away again.
  void linkStartCopiesAndUndoRestoresAbsence() {
    camera(0)->hasEnd = false;
    const QString before = cameras();
    CameraCmd::setCameraLink(sketch(1), nullptr, 0);
    QCOMPARE(m_stack->text(0), QString("Set Start Camera Link"));
    QVERIFY(camera(1)->startCameraLinked && camera(0)->endCameraLinked);
    // The text from box() ends with the present flag, so this equality also shows that panel 0's
    // camera has gained an end box.
    QCOMPARE(box(camera(0), 1), box(camera(1), 0));
    m_stack->undo();
    QCOMPARE(cameras(), before);
    QVERIFY(!camera(0)->hasEnd);
  }

  // Linking an end box that is not there still leaves the next camera its start box, now a
  // copy of this camera's end values; undo gives back the box it had.
  void linkEndFromCameraWithoutEndBox() {
    camera(1)->hasEnd = false;
    const QString before = cameras();
    CameraCmd::setCameraLink(sketch(1), nullptr, 1);
    QVERIFY(camera(1)->endCameraLinked && camera(2)->startCameraLinked);
    QVERIFY(camera(2)->hasStart);
    QCOMPARE(camera(2)->startPos, camera(1)->endPos);
    QCOMPARE(camera(2)->startLabel, camera(1)->endLabel);
    m_stack->undo();
    QCOMPARE(cameras(), before);
  }

  // Nothing is pushed when the first camera's start or the last camera's end has no partner, when
  // the box number is neither 0 nor 1, or when the sketch is null.
  void linkWithoutNeighbour() {
    CameraCmd::setCameraLink(sketch(0), nullptr, 0);
    CameraCmd::setCameraLink(sketch(2), nullptr, 1);
    CameraCmd::setCameraLink(sketch(1), nullptr, 2);
    CameraCmd::setCameraLink(nullptr, nullptr, 1);
    QCOMPARE(m_stack->count(), 0);
  }

  void setCameraParams() {
    Camera *c = camera(1);
    // The camera is edited before the command is called; the command gets the earlier values as
    // its trailing arguments. Undo therefore goes back to the zeros passed in, and redo to 1 and
    // 3.
    c->startOffset = 1;
    c->easeOut = 3;
    CameraCmd::setCameraParams(sketch(1), c, 0, 0, 0, 0);
    QCOMPARE(m_stack->text(0), QString("Edit Camera Animation"));
    m_stack->undo();
    QCOMPARE(c->startOffset, 0);
    QCOMPARE(c->easeOut, 0);
    m_stack->redo();
    QCOMPARE(c->startOffset, 1);
    QCOMPARE(c->easeOut, 3);
    CameraCmd::setCameraParams(sketch(1), nullptr, 0, 0, 0, 0);
    QCOMPARE(m_stack->count(), 1);
  }

  void resetRotation_data() {
    QTest::addColumn<bool>("startSelected");
    QTest::addColumn<bool>("endSelected");
    QTest::addColumn<QList<double>>("angles"); // panel 0 end, 1 start, 1 end, 2 start
    // After linking, the four angles are 12, 12, 5, 5. Resetting a box also resets the box linked
    // to it, so with only the end box selected the first pair stays at 12 and the second becomes
    // 0. With neither selected, both boxes are reset.
    QTest::newRow("end box") << false << true << QList<double>{12, 12, 0, 0};
    QTest::newRow("start box") << true << false << QList<double>{0, 0, 5, 5};
    QTest::newRow("both") << true << true << QList<double>{0, 0, 0, 0};
    QTest::newRow("neither") << false << false << QList<double>{0, 0, 0, 0};
  }
  void resetRotation() {
    QFETCH(bool, startSelected);
    QFETCH(bool, endSelected);
    QFETCH(QList<double>, angles);
    // Must come before the linking, which copies the 12 onto panel 0's end box; the 5 on the other
    // side comes from init.
    camera(1)->setStartAngle(12);
    linkPanelOneBothWays();
    camera(1)->startSelected = startSelected;
    camera(1)->endSelected = endSelected;
    const QString before = cameras();
    CameraCmd::resetCameraRotation();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Reset Rotation"));
    QCOMPARE((QList<double>{camera(0)->endAngle, camera(1)->startAngle, camera(1)->endAngle,
                            camera(2)->startAngle}),
             angles);
    m_stack->undo();
    QCOMPARE(cameras(), before);
  }

  void resetAnimationOfOneBox() {
    handle()->setDefaultCameraSize(0.5);
    Camera *c = camera(1);
    c->hasEnd = false;
    setBox(c, 0, QPointF(50, 60), 0.3, 15, "A");
    c->startOffset = 4;
    c->easeIn = 2;
    c->hasLinearPath = false;
    c->curveControlPoint = QPointF(3, 4);
    const QString before = cameras();
    CameraCmd::resetCameraAnimation(m_sb->getPanel(1));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Reset Animation"));
    // The start box goes to the middle of the 640 x 480 canvas, with the default size 0.5 and no
    // rotation. The start offset keeps its 4, while the easing and the curve are cleared; the
    // missing end box is not created.
    QCOMPARE(c->startPos, QPointF(320, 240));
    QCOMPARE(c->startScale, 0.5);
    QCOMPARE(c->startAngle, 0.0);
    QVERIFY(!c->hasEnd);
    QCOMPARE(c->startOffset, 4);
    QCOMPARE(c->easeIn, 0);
    QVERIFY(c->hasLinearPath);
    QCOMPARE(c->curveControlPoint, QPointF(0, 0));
    const QString after = cameras();
    m_stack->undo();
    QCOMPARE(cameras(), before);
    m_stack->redo();
    QCOMPARE(cameras(), after);
  }

  // The links go in the same step, and come back with its undo.
  void resetAnimationUnlinks() {
    linkPanelOneBothWays();
    const QString before = cameras();
    CameraCmd::resetCameraAnimation(m_sb->getPanel(1));
    QCOMPARE(m_stack->count(), 1);
    QVERIFY(!camera(1)->startCameraLinked && !camera(1)->endCameraLinked);
    QVERIFY(!camera(0)->endCameraLinked && !camera(2)->startCameraLinked);
    m_stack->undo();
    QCOMPARE(cameras(), before);
    CameraCmd::resetCameraAnimation(nullptr);
    // The index is checked because the count cannot tell: after the undo one step is still waiting
    // for redo, and a new push would replace it, leaving the count at 1 but moving the index to 1.
    QCOMPARE(m_stack->index(), 0);
  }

  void flipLinkedCamera() {
    linkPanelOneBothWays();
    const QString start = box(camera(1), 0), end = box(camera(1), 1);
    const QString startLabel = camera(1)->startLabel;
    const QString before = cameras();
    CameraCmd::flipCamera();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Reverse Animation"));
    QVERIFY(!camera(1)->startCameraLinked && !camera(1)->endCameraLinked);
    QVERIFY(!camera(0)->endCameraLinked && !camera(2)->startCameraLinked);
    // Positions, scales and angles change places; labels stay.
    QCOMPARE(camera(1)->startPos, QPointF(110, 80));
    QCOMPARE(camera(1)->endPos, QPointF(320, 240));
    QCOMPARE(camera(1)->startLabel, startLabel);
    m_stack->undo();
    QCOMPARE(cameras(), before);
    QCOMPARE(box(camera(1), 0), start);
    QCOMPARE(box(camera(1), 1), end);
  }

  // Reset Animation and Reverse Animation leave panel 1's camera with no link on either side,
  // whichever flags they find there, a lone one too; undo gives back exactly those flags.
  void unlinkingGivesBackLoneFlags_data() {
    QTest::addColumn<bool>("flip");
    QTest::addColumn<QList<bool>>("flags"); // panel 0 end, 1 start, 1 end, 2 start
    for (bool flip : {false, true}) {
      const char *name = flip ? "Reverse Animation" : "Reset Animation";
      QTest::addRow("%s, its start flag alone", name) << flip << QList<bool>{0, 1, 0, 0};
      QTest::addRow("%s, its end flag alone", name) << flip << QList<bool>{0, 0, 1, 0};
      QTest::addRow("%s, the neighbours' flags alone", name) << flip << QList<bool>{1, 0, 0, 1};
    }
  }
  void unlinkingGivesBackLoneFlags() {
    QFETCH(bool, flip);
    QFETCH(QList<bool>, flags);
    // The flags are written directly because setCameraLink sets both sides of a link together, and
    // these rows need flags without their partner.
    camera(0)->endCameraLinked = flags[0];
    camera(1)->startCameraLinked = flags[1];
    camera(1)->endCameraLinked = flags[2];
    camera(2)->startCameraLinked = flags[3];
    const QString before = cameras();
    if (flip)
      CameraCmd::flipCamera();
    else
      CameraCmd::resetCameraAnimation(m_sb->getPanel(1));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE((QList<bool>{camera(0)->endCameraLinked, camera(1)->startCameraLinked,
                          camera(1)->endCameraLinked, camera(2)->startCameraLinked}),
             (QList<bool>{0, 0, 0, 0}));
    const QString after = cameras();
    for (int i = 0; i < 2; ++i) {
      m_stack->undo();
      QCOMPARE(cameras(), before);
      m_stack->redo();
      QCOMPARE(cameras(), after);
    }
  }

  void flipNeedsBothBoxes() {
    camera(1)->hasEnd = false;
    CameraCmd::flipCamera();
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    CameraCmd::flipCamera();
    QCOMPARE(m_stack->count(), 0);
  }

  // Without a current panel (and no panel or camera box selected) the commands that work on the
  // current panel push nothing.
  void withoutCurrentPanel() {
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    CameraCmd::resetCameraRotation();
    CameraCmd::fitToCamera();
    CameraCmd::fitSketchNote();
    QCOMPARE(m_stack->count(), 0);
  }

  // --- Fitting

  void fitCurrentPanel() {
    setBox(camera(1), 0, QPointF(320, 240), 0.5, 0, "A");
    camera(1)->hasEnd = false;
    const QString before = views();
    CameraCmd::fitToCamera();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Fit To Camera"));
    // The 320 x 240 box needs a scale of 480 / 240 = 2 to fill the canvas. Its centre (320, 240)
    // must land on the canvas centre, so the offsets are 320 - 640 = -320 and 240 - 480 = -240.
    QVERIFY(near(sketch(1)->getMainMatrix(), QTransform(2, 0, 0, 2, -320, -240)));
    m_stack->undo();
    QCOMPARE(views(), before);
  }

  // A box turned by 90 degrees is framed by the rectangle around its turned corners.
  void fitTurnedBox() {
    setBox(camera(1), 0, QPointF(320, 240), 0.5, 90, "A");
    camera(1)->hasEnd = false;
    CameraCmd::fitToCamera();
    // Turned, the box takes up 240 x 320, so the scale is 480 / 320 = 1.5 and the offsets are 320
    // - 480 = -160 and 240 - 360 = -120.
    QVERIFY(near(sketch(1)->getMainMatrix(), QTransform(1.5, 0, 0, 1.5, -160, -120)));
  }

  // With both boxes the rectangle around both is framed.
  void fitBothBoxes() {
    setBox(camera(1), 0, QPointF(160, 120), 0.25, 0, "A");
    setBox(camera(1), 1, QPointF(480, 360), 0.25, 0, "B");
    CameraCmd::fitToCamera();
    // The boxes span (80, 60) to (240, 180) and (400, 300) to (560, 420). The rectangle around
    // both is 480 x 360, centred on (320, 240), hence the scale 480 / 360 = 4/3.
    QVERIFY(near(sketch(1)->getMainMatrix(),
                 QTransform(4.0 / 3, 0, 0, 4.0 / 3, -106.66666666666666, -80)));
  }

  void fitSelectedBox_data() {
    QTest::addColumn<QSize>("cameraSize");
    QTest::addColumn<bool>("verticalFit");
    QTest::addColumn<bool>("startSelected");
    QTest::addColumn<QTransform>("expected");
    QTest::newRow("end box, vertical fit")
        << QSize(640, 480) << true << false << QTransform(4, 0, 0, 4, -80, -160);
    QTest::newRow("both selected: the end box counts")
        << QSize(640, 480) << true << true << QTransform(4, 0, 0, 4, -80, -160);
    // A square camera: 120 x 120 boxes, framed by height or by width.
    QTest::newRow("square, vertical fit")
        << QSize(480, 480) << true << false << QTransform(4, 0, 0, 4, -80, -160);
    // With horizontal fit the width decides: 640 / 120 = 16/3, and 1600/3 is where that scale puts
    // the centre's 100. With vertical fit the scale is 480 / 120 = 4, giving offsets 320 - 400 =
    // -80 and 240 - 400 = -160.
    QTest::newRow("square, horizontal fit")
        << QSize(480, 480) << false << false
        << QTransform(16.0 / 3, 0, 0, 16.0 / 3, 320 - 1600.0 / 3, 240 - 1600.0 / 3);
  }
  void fitSelectedBox() {
    QFETCH(QSize, cameraSize);
    QFETCH(bool, verticalFit);
    QFETCH(bool, startSelected);
    QFETCH(QTransform, expected);
    handle()->setCameraSize(cameraSize);
    handle()->setCameraVerticalFit(verticalFit);
    // The end box is 160 x 120 (4:3) or 120 x 120 (square) centred on (100, 100).
    setBox(camera(2), 1, QPointF(100, 100), verticalFit ? 0.25 : 120.0 / 640, 0, "B");
    camera(2)->startSelected = startSelected;
    camera(2)->endSelected = true;
    VectorObjectSelection selection;
    // The object selection names panel 2's sketch while panel 1 stays current, so the fit must
    // follow the selected camera box and leave panel 1's matrix alone.
    selection.selectObject(0, sketch(2), true);
    selection.makeCurrent();
    CameraCmd::fitToCamera();
    QCOMPARE(m_stack->count(), 1);
    QVERIFY(near(sketch(2)->getMainMatrix(), expected));
    QVERIFY(sketch(1)->getMainMatrix().isIdentity());
  }

  void fitSelectedPanels() {
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    selection->selectPanel(0, true);
    selection->selectPanel(2, true);
    selection->makeCurrent();
    for (int i = 0; i < 3; ++i) {
      setBox(camera(i), 0, QPointF(320, 240), 0.5, 0, "A");
      camera(i)->hasEnd = false;
    }
    CameraCmd::fitToCamera();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Fit to Camera"));
    QVERIFY(near(sketch(0)->getMainMatrix(), QTransform(2, 0, 0, 2, -320, -240)));
    QVERIFY(near(sketch(2)->getMainMatrix(), QTransform(2, 0, 0, 2, -320, -240)));
    QVERIFY(sketch(1)->getMainMatrix().isIdentity());
    m_stack->undo();
    QVERIFY(sketch(0)->getMainMatrix().isIdentity());
  }

  // Fit to Canvas needs selected panels; Fit to Camera then falls back to the current panel.
  void fitToCanvas() {
    // Fitting to the canvas resets a matrix to identity, so each panel first gets another one;
    // panel 0, not selected, has to keep it.
    for (int i = 0; i < 3; ++i)
      sketch(i)->setMainMatrix(QTransform().rotate(20).scale(3, 3));
    CameraCmd::fitToCanvas();
    QCOMPARE(m_stack->count(), 0);
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    selection->selectPanel(1, true);
    selection->selectPanel(2, true);
    selection->makeCurrent();
    const QString before = views();
    CameraCmd::fitToCanvas();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Fit to Canvas"));
    QVERIFY(sketch(1)->getMainMatrix().isIdentity());
    QVERIFY(sketch(2)->getMainMatrix().isIdentity());
    QVERIFY(!sketch(0)->getMainMatrix().isIdentity());
    m_stack->undo();
    QCOMPARE(views(), before);
  }

  void fitSketchNote() {
    CameraCmd::fitSketchNote();
    QCOMPARE(m_stack->count(), 0);
    m_sb->getPanel(1)->addSketchNote();
    Sketch *note = m_sb->getPanel(1)->getSketchNote();
    note->setMainMatrix(QTransform().rotate(45));
    CameraCmd::fitSketchNote();
    QCOMPARE(m_stack->text(0), QString("Fit Sketch Note"));
    QVERIFY(note->getMainMatrix().isIdentity());
    m_stack->undo();
    QCOMPARE(note->getMainMatrix(), QTransform().rotate(45));
  }
};

PLOTVANE_TEST_MAIN(TestCameraCmd)
#include "test_cameracmd.moc"
