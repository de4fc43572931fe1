#include "testmain.h"

#include "canvasfixture.h"

#include "model/layer.h"
#include "tools/edittool.h"
#include "tools/viewtools.h"

#include <QPainter>

#include <cmath>

namespace {
double scaleOf(const QTransform &m) { return std::hypot(m.m11(), m.m12()); }
double angleOf(const QTransform &m) { return std::atan2(m.m12(), m.m11()) * 180 / M_PI; }
} // namespace

// The layer edit tool and the view tools driven through an offscreen canvas.
class TestLayerViewTools : public QObject {
  Q_OBJECT

  CanvasFixture f;
  Layer *m_layer = nullptr; // current, its pixels a block from (100, 100) to (199, 179)
  qint64 m_now = 0;

  const Placement &start() { return m_layer->getPlacement(Layer::StartMatrix); }
  const Placement &end() { return m_layer->getPlacement(Layer::EndMatrix); }

  void addLayer() {
    m_layer = new Layer(false);
    f.sketch()->addLayer(m_layer);
    f.sketch()->setCurrentLayerIndex(f.sketch()->getLayerCount() - 1);
    QImage image = m_layer->getImage();
    QPainter p(&image);
    p.fillRect(QRect(100, 100, 100, 80), Qt::black);
    p.end();
    m_layer->updatePixmapBBox();
    QCOMPARE(m_layer->getBBox(), QRect(100, 100, 100, 80));
  }

  void useEditTool() {
    f.setTool("Edit");
    f.paint();
  }

private slots:
  void initTestCase() {
    f.show();
    ToolStopWatch::setClock([this] { return m_now; });
  }
  void init() {
    m_now = 0;
    f.build();
    addLayer();
  }
  void cleanup() { f.teardown(); }
  void cleanupTestCase() { ToolStopWatch::setClock({}); }

  // --- Layer edit tool

  // An unanimated layer moved in its start placement moves in both and stays unanimated; in its
  // end placement only the end one moves.
  void moveIsOneStep_data() {
    QTest::addColumn<QString>("placement");
    QTest::addColumn<bool>("startMoves");
    QTest::addColumn<bool>("endMoves");
    QTest::newRow("start") << "start" << true << true;
    QTest::newRow("end") << "end" << false << true;
  }
  void moveIsOneStep() {
    QFETCH(QString, placement);
    QFETCH(bool, startMoves);
    QFETCH(bool, endMoves);
    useEditTool();
    QVERIFY(f.tool()->onPropertyChanged(placement.toStdString()));
    const QPointF s0 = start().pos, e0 = end().pos;
    f.drag({QPointF(150, 140), QPointF(155, 141), QPointF(160, 145)});
    QCOMPARE(f.undoTexts(), QStringList{"Edit Layer"});
    QCOMPARE(start().pos, s0 + (startMoves ? QPointF(10, 5) : QPointF()));
    QCOMPARE(end().pos, e0 + (endMoves ? QPointF(10, 5) : QPointF()));
    QCOMPARE(m_layer->areAnimationMatrixEqual(), startMoves);
    f.stack->undo();
    QCOMPARE(start().pos, s0);
    QCOMPARE(end().pos, e0);
    // A click on the body records nothing.
    f.drag({QPointF(150, 140)});
    QCOMPARE(f.stack->index(), 0);
  }

  // Corner drags scale about the box centre (149, 139) by the pointer's ratios; a step that
  // would bring a scale to 0 or through it is refused.
  void scaleCorner_data() {
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::newRow("double") << QPointF(249, 219) << false << 2.0 << 2.0;
    QTest::newRow("wide") << QPointF(249, 179) << false << 2.0 << 1.0;
    QTest::newRow("shift") << QPointF(249, 179) << true << 2.0 << 2.0;
    QTest::newRow("to zero") << QPointF(149, 179) << false << 1.0 << 1.0;
    QTest::newRow("through zero") << QPointF(99, 99) << false << 1.0 << 1.0;
  }
  void scaleCorner() {
    QFETCH(QPointF, to);
    QFETCH(bool, shift);
    QFETCH(double, sx);
    QFETCH(double, sy);
    useEditTool();
    const QPointF corner(199, 179);
    QCOMPARE(static_cast<EditTool *>(f.tool())->getClickedTool(TPointD(199, 179)), 4);
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    f.drag({corner, to}, mods);
    QCOMPARE(f.undoTexts(), QStringList{"Edit Layer"});
    QCOMPARE(start().scaleX, sx);
    QCOMPARE(start().scaleY, sy);
    QVERIFY(m_layer->areAnimationMatrixEqual());
    f.stack->undo();
    QCOMPARE(start().scaleX, 1.0);
    QCOMPARE(end().scaleY, 1.0);
  }

  // The image turns with the pointer about the box centre: the pressed point of the layer ends
  // on the line from the pivot through the pointer.
  void rotateFollowsPointer() {
    useEditTool();
    const QPointF pivot(149, 139), press(199, 140);
    QCOMPARE(static_cast<EditTool *>(f.tool())->getClickedTool(TPointD(199, 140)), 5);
    const QPointF to = pivot + QPointF(30, 40);
    f.drag({press, pivot + QPointF(45, 20), to});
    QCOMPARE(f.undoTexts(), QStringList{"Edit Layer"});
    const QPointF mapped = start().getMatrix().map(press);
    const QLineF ray(pivot, to), got(pivot, mapped);
    QVERIFY2(std::abs(ray.angleTo(got)) < 2 || std::abs(ray.angleTo(got) - 360) < 2,
             qPrintable(QString::number(ray.angleTo(got))));
    QCOMPARE(end().angle, start().angle);
    f.stack->undo();
    QCOMPARE(start().angle, 0.0);
  }

  void pathDragBendsMotion() {
    useEditTool();
    f.tool()->onPropertyChanged("end");
    f.drag({QPointF(150, 140), QPointF(350, 140)}); // the end placement 200 to the right
    f.stack->clear();
    QVERIFY(m_layer->hasLinearPath);
    const QPointF control = m_layer->curveControlPoint;
    f.drag({QPointF(250, 139), QPointF(250, 160), QPointF(250, 189)});
    QCOMPARE(f.undoTexts(), QStringList{"Move Layer Path"});
    QCOMPARE(m_layer->curveControlPoint, QPointF(251, 239));
    QVERIFY(!m_layer->hasLinearPath);
    f.stack->undo();
    QCOMPARE(m_layer->curveControlPoint, control);
    QVERIFY(m_layer->hasLinearPath);
  }

  // Where the path crosses the box, a press bends the path.
  void pathBeforeBody() {
    useEditTool();
    f.tool()->onPropertyChanged("end");
    f.drag({QPointF(150, 140), QPointF(200, 140)});
    auto *tool = static_cast<EditTool *>(f.tool());
    QCOMPARE(tool->getClickedTool(TPointD(175, 140)), int(EditTool::PathHandle));
    QCOMPARE(tool->getClickedTool(TPointD(230, 160)), int(EditTool::Body));
  }

  void lockedOrBackgroundDoesNothing() {
    useEditTool();
    m_layer->setLocked(true);
    f.drag({QPointF(150, 140), QPointF(160, 145)});
    QCOMPARE(f.stack->count(), 0);
    m_layer->setLocked(false);
    f.sketch()->setCurrentLayerIndex(0);
    QVERIFY(!f.tool()->onPropertyChanged("end"));
  }

  // --- View tools

  void zoomDrag_data() {
    QTest::addColumn<QList<int>>("steps"); // window pixels upwards, per step
    QTest::addColumn<double>("zoom");
    QTest::newRow("+100") << QList<int>{100} << std::exp(1.0);
    QTest::newRow("+100 in four") << QList<int>{25, 25, 25, 25} << std::exp(1.0);
    QTest::newRow("-100") << QList<int>{-100} << std::exp(-1.0);
    QTest::newRow("beyond 10") << QList<int>{100, 100, 100} << std::exp(2.0);
  }
  void zoomDrag() {
    QFETCH(QList<int>, steps);
    QFETCH(double, zoom);
    f.setTool("Zoom");
    QPointF p(300, 200);
    f.press(p);
    for (int dy : steps) {
      p -= QPointF(0, dy / CanvasFixture::Zoom);
      f.moveTo(p);
    }
    f.release(p);
    QVERIFY2(std::abs(scaleOf(f.area->getViewMatrix()) - zoom) < 1e-9,
             qPrintable(QString::number(scaleOf(f.area->getViewMatrix()))));
    QCOMPARE(f.stack->count(), 0);
  }

  // Steps more than 9 ms apart pan; the ones between are merged into the next.
  void panThrottled() {
    f.setTool("Pan");
    f.press(QPointF(50, 50));
    m_now = 5;
    f.moveTo(QPointF(55, 50));
    QCOMPARE(f.area->getViewMatrix().dx(), 0.0);
    m_now = 10;
    f.moveTo(QPointF(60, 50));
    QCOMPARE(f.area->getViewMatrix().dx(), 10.0);
    m_now = 15;
    f.moveTo(QPointF(70, 50));
    m_now = 21;
    f.moveTo(QPointF(80.5, 52));
    QCOMPARE(f.area->getViewMatrix().dx(), 30.0);
    QCOMPARE(f.area->getViewMatrix().dy(), 2.0);
    // Less than a unit moves nothing, but the next step starts from there.
    m_now = 40;
    f.moveTo(QPointF(81, 52));
    QCOMPARE(f.area->getViewMatrix().dx(), 30.0);
    m_now = 60;
    f.moveTo(QPointF(81.5, 52));
    QCOMPARE(f.area->getViewMatrix().dx(), 30.0);
    f.release(QPointF(81.5, 52));
  }

  void rotateAndReset() {
    f.setTool("Rotate");
    auto *tool = static_cast<RotateTool *>(f.tool());
    f.press(QPointF(420, 240)); // 100 right of the canvas centre
    m_now = 50;
    f.moveTo(QPointF(320 + 100 * std::cos(0.3), 240 + 100 * std::sin(0.3)));
    m_now = 60; // too soon
    f.moveTo(QPointF(320, 340));
    f.release(QPointF(320, 340));
    QVERIFY(std::abs(tool->getAngle() - 0.3 * 180 / M_PI) < 1.0);
    QVERIFY(std::abs(angleOf(f.area->getViewMatrix()) - 0.3 * 180 / M_PI) < 1.0);
    f.doubleClick(QPointF(320, 340));
    QCOMPARE(tool->getAngle(), 0.0);
    QVERIFY(std::abs(angleOf(f.area->getViewMatrix())) < 1e-9);
  }
};

PLOTVANE_TEST_MAIN(TestLayerViewTools)
#include "test_layerviewtools.moc"
