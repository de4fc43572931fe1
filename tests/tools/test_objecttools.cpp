#include "testmain.h"

#include "canvasfixture.h"

#include "commands/sketchsnapshot.h"

#include "commands/cameracmd.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "tools/arrowtool.h"
#include "tools/cameratool.h"

#include "tproperty.h"

#include <QSignalSpy>

namespace {
Arrow *arrowAt(Sketch *s, int index) {
  VectorObject *o = s->getVectorObject(index);
  return o && o->getType() == VectorObject::ArrowType ? static_cast<Arrow *>(o) : nullptr;
}

// The camera of a panel with one box, full canvas, at the canvas centre.
Camera *resetCamera(Sketch *s) {
  Camera *c = s->getCamera();
  c->setStartScale(1);
  c->setStartPos(QPointF(320, 240));
  c->hasStart = true;
  c->hasEnd = false;
  return c;
}
} // namespace

// The arrow and camera tools driven through an offscreen canvas.
class TestObjectTools : public QObject {
  Q_OBJECT

  CanvasFixture f;

  ArrowTool *arrowTool() { return static_cast<ArrowTool *>(f.tool()); }
  CameraTool *cameraTool() { return static_cast<CameraTool *>(f.tool()); }

  // An arrow from (100, 100) to (200, 100), made by a drag, selected.
  Arrow *makeArrow() {
    f.drag({QPointF(100, 100), QPointF(150, 100), QPointF(200, 100)});
    return arrowAt(f.sketch(), f.sketch()->getVectorObjectCount() - 1);
  }

private slots:
  void initTestCase() { f.show(); }
  void init() { f.build(); }
  void cleanup() { f.teardown(); }

  // --- Arrow tool

  void arrowNeedsMoreThanThirtyUnits_data() {
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("made");
    QTest::newRow("30") << 30.0 << false;
    QTest::newRow("30.5") << 30.5 << true;
  }
  void arrowNeedsMoreThanThirtyUnits() {
    QFETCH(double, length);
    QFETCH(bool, made);
    f.setTool("Arrow");
    const int before = f.sketch()->getVectorObjectCount();
    f.drag({QPointF(100, 100), QPointF(100 + length, 100)});
    QCOMPARE(f.sketch()->getVectorObjectCount(), before + (made ? 1 : 0));
    QCOMPARE(f.undoTexts(), made ? QStringList{"Arrow"} : QStringList{});
    if (!made) return;
    Arrow *a = arrowAt(f.sketch(), before);
    QVERIFY(a);
    QCOMPARE(a->getEnd(), QPointF(100 + length, 100));
    QCOMPARE(a->text, QString()); // the "Text:" default
    QCOMPARE(arrowTool()->getCurrentArrow(), a);
    f.stack->undo();
    QCOMPARE(f.sketch()->getVectorObjectCount(), before);
  }

  // A handle drag is one "Edit Arrow" step whose undo and redo give back the exact values from
  // before the press and after the release, widths and head corner included.
  void handleDragIsOneExactEdit_data() {
    QTest::addColumn<int>("handle");
    for (int h = 1; h <= 6; ++h)
      QTest::newRow(qPrintable(QString::number(h))) << h;
  }
  void handleDragIsOneExactEdit() {
    QFETCH(int, handle);
    f.setTool("Arrow");
    Arrow *a = makeArrow();
    QVERIFY(a);
    f.stack->clear();
    QPointF first, second;
    a->getStartPoints(first, second);
    QPointF endFirst, endSecond;
    a->getEndPoints(endFirst, endSecond);
    QPointF corner, corner2;
    a->getArrowCorners(corner, corner2);
    const QPointF at[] = {a->getStart(), a->getMid(), a->getEnd(), first, endFirst, corner};
    const QPointF p = at[handle - 1];
    QCOMPARE(a->getClickedTool(p), handle);
    const double startWidth = a->getStartWidth(), endWidth = a->getEndWidth();
    const QPointF start = a->getStart(), mid = a->getMid(), end = a->getEnd();
    const QPointF cornerOffset = a->getArrowCornerOffset();

    // Outward from the shaft, so every handle's value grows.
    const QPointF away = p - a->getMid() == QPointF() ? QPointF(0, -1) : p - a->getMid();
    const QPointF dir = away / QLineF(QPointF(), away).length();
    f.drag({p, p + 3 * dir, p + 6 * dir});
    QCOMPARE(f.undoTexts(), QStringList{"Edit Arrow"});
    const double newStartWidth = a->getStartWidth(), newEndWidth = a->getEndWidth();
    const QPointF newCorner = a->getArrowCornerOffset(), newEnd = a->getEnd();
    QVERIFY(newStartWidth != startWidth || newEndWidth != endWidth || newCorner != cornerOffset ||
            a->getStart() != start || a->getMid() != mid || newEnd != end);
    f.stack->undo();
    QCOMPARE(a->getStart(), start);
    QCOMPARE(a->getMid(), mid);
    QCOMPARE(a->getEnd(), end);
    QCOMPARE(a->getStartWidth(), startWidth);
    QCOMPARE(a->getEndWidth(), endWidth);
    QCOMPARE(a->getArrowCornerOffset(), cornerOffset);
    f.stack->redo();
    QCOMPARE(a->getStartWidth(), newStartWidth);
    QCOMPARE(a->getEndWidth(), newEndWidth);
    QCOMPARE(a->getArrowCornerOffset(), newCorner);
    QCOMPARE(a->getEnd(), newEnd);
  }

  // A click on a width handle records nothing and changes nothing; a body drag is one move.
  void clicksAndBodyMoves() {
    f.setTool("Arrow");
    Arrow *a = makeArrow();
    f.stack->clear();
    QPointF first, second;
    a->getStartPoints(first, second);
    const double width = a->getStartWidth();
    f.drag({first});
    QCOMPARE(a->getStartWidth(), width);
    QCOMPARE(f.stack->count(), 0);

    const QPointF body(130, 100);
    f.drag({body});
    QCOMPARE(f.stack->count(), 0);
    f.drag({body, body + QPointF(4, 2), body + QPointF(5, -3)});
    QCOMPARE(f.undoTexts(), QStringList{"Move Arrow"});
    QCOMPARE(a->getStart(), QPointF(105, 97));
    f.stack->undo();
    QCOMPARE(a->getStart(), QPointF(100, 100));
  }

  void borderAndTextProperties() {
    f.setTool("Arrow");
    TPropertyGroup *g = arrowTool()->getProperties(0);
    auto *border = static_cast<TDoubleProperty *>(g->getProperty(0));
    // Nothing selected: only the default for the next arrow changes.
    border->setValue(2.9);
    arrowTool()->onPropertyChanged("Border:");
    QCOMPARE(f.stack->count(), 0);
    Arrow *a = makeArrow();
    QCOMPARE(a->borderSize, 2);
    f.stack->clear();
    border->setValue(4);
    QSignalSpy modified(f.sketch(), &Sketch::sketchModified);
    arrowTool()->onPropertyChanged("Border:");
    QCOMPARE(f.undoTexts(), QStringList{"Edit Arrow Border"});
    QCOMPARE(a->borderSize, 4);
    QCOMPARE(modified.count(), 1);
    f.stack->undo();
    QCOMPARE(a->borderSize, 2);
    QCOMPARE(modified.count(), 1);
  }

  // The tool holds no sketch of its own: once the panel is gone from the storyboard, a property
  // change and a press reach nothing of it.
  void deletedPanelIsLetGo() {
    f.setTool("Arrow");
    Arrow *a = makeArrow();
    QVERIFY(a);
    f.stack->clear();
    f.area->setSketch(nullptr);
    TApp::instance()->getPanelHandle()->setPanel(f.scene->getPanel(1));
    f.scene->removePanel(0);
    f.sb->update();
    arrowTool()->onPropertyChanged("Border:");
    QCOMPARE(arrowTool()->getCurrentArrow(), nullptr);
    QCOMPARE(f.stack->count(), 0);
  }

  // --- Camera tool

  void bandMakesEndBox_data() {
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<bool>("made");
    QTest::newRow("down right") << QPointF(140, 110) << QRectF(100, 100, 40, 30) << true;
    QTest::newRow("up left") << QPointF(60, 90) << QRectF(60, 70, 40, 30) << true;
    QTest::newRow("30 wide") << QPointF(130, 100) << QRectF(100, 100, 30, 22.5) << false;
    QTest::newRow("31 wide") << QPointF(131, 100) << QRectF(100, 100, 31, 23.25) << true;
  }
  void bandMakesEndBox() {
    QFETCH(QPointF, to);
    QFETCH(QRectF, band);
    QFETCH(bool, made);
    Camera *c = resetCamera(f.sketch());
    f.setTool("Camera");
    f.paint();
    f.press(QPointF(100, 100));
    f.moveTo(to);
    QCOMPARE(cameraTool()->getBand(), band);
    f.release(to);
    QCOMPARE(c->hasEnd, made);
    QCOMPARE(f.undoTexts(), made ? QStringList{"Camera Box"} : QStringList{});
    if (!made) return;
    QCOMPARE(c->getEndPos(), band.center());
    QCOMPARE(c->endScale, qRound(band.width()) / 640.0);
    f.stack->undo();
    QVERIFY(!c->hasEnd);
    QCOMPARE(c->endScale, 1.0);
  }

  // A linked start box carries the previous panel's end box when the move is recorded.
  void linkedBoxFollowsAtRelease() {
    Camera *previous = resetCamera(f.sketch(0));
    previous->setEndPos(QPointF(100, 100));
    Camera *c = resetCamera(f.sketch(1));
    c->setStartScale(0.5);
    c->setStartPos(QPointF(400, 300));
    f.showPanel(1);
    CameraCmd::setCameraLink(f.sketch(1), c, 0); // copies this box onto the previous end box
    QVERIFY(c->startCameraLinked);
    QCOMPARE(previous->getEndPos(), QPointF(400, 300));
    f.stack->clear();
    f.setTool("Camera");
    f.paint();
    const QPointF p = c->getStartPos() + QPointF(0.5, 0.5);
    QCOMPARE(c->getClickedTool(p), 0);
    f.press(p);
    f.moveTo(p + QPointF(2, 0));
    f.moveTo(p + QPointF(5, 0));
    QCOMPARE(c->getStartPos(), QPointF(405, 300));
    QCOMPARE(previous->getEndPos(), QPointF(400, 300)); // only this panel's box follows live
    f.release(p + QPointF(5, 0));
    QCOMPARE(f.undoTexts(), QStringList{"Move Camera"});
    QCOMPARE(c->getStartPos(), QPointF(405, 300));
    QCOMPARE(previous->getEndPos(), QPointF(405, 300));
    f.stack->undo();
    QCOMPARE(c->getStartPos(), QPointF(400, 300));
    QCOMPARE(previous->getEndPos(), QPointF(400, 300));
  }

  // A link handle toggles what it shows, its own box's flag: shown linked, a click clears both
  // flags; shown unlinked, it links, the neighbour's facing box taking this box's framing. Undo
  // and redo give both cameras back exactly, a lone flag on either side included.
  void linkHandleGivesBackBothCameras_data() {
    QTest::addColumn<QList<bool>>("flags"); // panel 0's end flag, panel 1's start flag
    QTest::addColumn<int>("panel");         // shown: 0 clicks its end link, 1 its start link
    QTest::addColumn<bool>("links");
    QTest::newRow("linked, on the start") << QList<bool>{1, 1} << 1 << false;
    QTest::newRow("unlinked, on the end") << QList<bool>{0, 0} << 0 << true;
    QTest::newRow("start flag alone, on it") << QList<bool>{0, 1} << 1 << false;
    QTest::newRow("start flag alone, on the end") << QList<bool>{0, 1} << 0 << true;
    QTest::newRow("end flag alone, on it") << QList<bool>{1, 0} << 0 << false;
    QTest::newRow("end flag alone, on the start") << QList<bool>{1, 0} << 1 << true;
  }
  void linkHandleGivesBackBothCameras() {
    QFETCH(QList<bool>, flags);
    QFETCH(int, panel);
    QFETCH(bool, links);
    Camera *a = resetCamera(f.sketch(0));
    a->setStartScale(0.2);
    a->setStartPos(QPointF(520, 380));
    a->setEndScale(0.3);
    a->setEndAngle(10);
    a->setEndPos(QPointF(250, 200));
    a->endLabel = "E";
    Camera *b = resetCamera(f.sketch(1));
    b->setStartScale(0.4);
    b->setStartPos(QPointF(340, 260));
    b->startLabel = "S";
    a->endCameraLinked = flags[0];
    b->startCameraLinked = flags[1];
    const auto both = [&] { return snapshot::camera(a) + '\n' + snapshot::camera(b); };
    const auto box = [](const Camera *c, int box) {
      return box == 0 ? QStringList{snapshot::pt(c->startPos), snapshot::num(c->startScale),
                                    snapshot::num(c->startAngle), c->startLabel}
                      : QStringList{snapshot::pt(c->endPos), snapshot::num(c->endScale),
                                    snapshot::num(c->endAngle), c->endLabel};
    };
    const QString before = both();
    const QStringList endBefore = box(a, 1), startBefore = box(b, 0);
    f.showPanel(panel);
    f.setTool("Camera");
    f.paint();
    Camera *c = panel == 0 ? a : b;
    const double s = c->handleSize;
    const QRectF r = panel == 0 ? c->getEndRect() : c->getStartRect();
    const QPointF p = panel == 0
                          ? c->endMatrix.map(QPointF(r.right() - 2.25 * s, r.top() - 1.5 * s))
                          : c->startMatrix.map(QPointF(r.left() + 2.25 * s, r.top() - 1.5 * s));
    QCOMPARE(c->getClickedTool(p), panel == 0 ? 16 : 15);
    f.press(p);
    f.release(p);
    QCOMPARE(f.undoTexts(),
             QStringList{panel == 0 ? "Set End Camera Link" : "Set Start Camera Link"});
    QCOMPARE((QList<bool>{a->endCameraLinked, b->startCameraLinked}), (QList<bool>{links, links}));
    // Linking copies the clicked box onto the neighbour's; unlinking moves no box.
    if (links)
      QCOMPARE(panel == 0 ? box(b, 0) : box(a, 1), panel == 0 ? endBefore : startBefore);
    else
      QCOMPARE(box(a, 1) + box(b, 0), endBefore + startBefore);
    const QString after = both();
    for (int i = 0; i < 2; ++i) {
      f.stack->undo();
      QCOMPARE(both(), before);
      f.stack->redo();
      QCOMPARE(both(), after);
    }
  }

  // Scaling takes twice the whole horizontal motion and never lets the box reach 0.
  void scaleStepsAndFloor() {
    Camera *c = resetCamera(f.sketch());
    c->setStartScale(0.25); // 160 wide, from x = 240 to 400
    f.setTool("Camera");
    f.paint();
    const QRectF r = c->getStartRect();
    const QPointF corner = r.topRight() + QPointF(-1, 1); // handle 3, sign +1
    QCOMPARE(c->getClickedTool(corner), 3);
    f.press(corner);
    f.moveTo(corner + QPointF(0.5, 7)); // less than a unit, and vertical: nothing
    QCOMPARE(c->startScale, 0.25);
    f.moveTo(corner + QPointF(10.5, 7));
    QCOMPARE(c->startScale, 180.0 / 640);
    f.moveTo(corner + QPointF(-300, 7)); // would turn the box inside out
    QCOMPARE(c->startScale, 180.0 / 640);
    f.release(corner + QPointF(-300, 7));
    QCOMPARE(f.undoTexts(), QStringList{"Scale Camera"});
    f.stack->undo();
    QCOMPARE(c->startScale, 0.25);
  }

  // A drag on the path bends it through the pointer; with ctrl it moves both boxes.
  void pathDrags() {
    Camera *c = resetCamera(f.sketch());
    c->setStartScale(0.25);
    c->setStartPos(QPointF(200, 240));
    c->setEndScale(0.25);
    c->setEndPos(QPointF(440, 240));
    c->curveControlPoint = QPointF(320, 240);
    c->hasLinearPath = true;
    f.setTool("Camera");
    f.paint();
    QCOMPARE(c->getClickedTool(QPointF(320, 240)), 14);
    f.drag({QPointF(320, 240), QPointF(320, 260), QPointF(320, 280)});
    QCOMPARE(f.undoTexts(), QStringList{"Move Camera Path"});
    QCOMPARE(c->curveControlPoint, QPointF(320, 320));
    QVERIFY(!c->hasLinearPath);
    f.stack->undo();
    QCOMPARE(c->curveControlPoint, QPointF(320, 240));
    QVERIFY(c->hasLinearPath);
    f.stack->clear();

    f.drag({QPointF(320, 240), QPointF(330, 245)}, Qt::ControlModifier);
    QCOMPARE(f.undoTexts(), QStringList{"Move Camera"});
    QCOMPARE(c->getStartPos(), QPointF(210, 245));
    QCOMPARE(c->getEndPos(), QPointF(450, 245));
    QCOMPARE(c->curveControlPoint, QPointF(320, 240)); // a straight path has no point to move
  }

  // A press on a box outline selects that box; leaving the tool deselects the camera.
  void outlineSelectsAndLeavingDeselects() {
    Camera *c = resetCamera(f.sketch());
    c->setStartScale(0.25); // from x = 240 to 400
    f.setTool("Camera");
    f.paint();
    const QPointF outline(240, 240);
    QCOMPARE(c->getClickedTool(outline), 12);
    f.drag({outline});
    QVERIFY(c->startSelected);
    QCOMPARE(f.stack->count(), 0);
    f.setTool("Arrow");
    QVERIFY(!c->startSelected);
  }

  void labelProperty() {
    Camera *c = resetCamera(f.sketch());
    f.setTool("Camera");
    auto *start = static_cast<TStringProperty *>(cameraTool()->getProperties(0)->getProperty(0));
    const QString old = c->startLabel;
    start->setValue(L"");
    cameraTool()->onPropertyChanged("Start Label:");
    QCOMPARE(f.undoTexts(), QStringList{"Edit Camera Label"});
    QCOMPARE(c->startLabel, QString());
    QSignalSpy modified(f.sketch(), &Sketch::sketchModified);
    f.stack->undo();
    QCOMPARE(c->startLabel, old);
    QCOMPARE(modified.count(), 0);
    start->setValue(L"A");
  }
};

PLOTVANE_TEST_MAIN(TestObjectTools)
#include "test_objecttools.moc"
