#include "testmain.h"

#include "export/celviokeys.h"
#include "model/camera.h"
#include "model/layer.h"

#include "tstageobject.h"

#include <cmath>

namespace {

const CelvioKeyUnits Units{QSize(400, 200), 100, 100, 2};

// The object's keys as "frame" plus m (marked) or u, in ascending frames.
QString keys(const TStageObject &o) {
  QStringList out;
  for (int f : o.getKeyframeFrames())
    out << QString::number(f) + (o.getKeyframe(f).m_isKeyframe ? "m" : "u");
  return out.join(' ');
}

double value(const TStageObject &o, int frame, TStageObject::Channel c) {
  return o.getKeyframe(frame).m_channels[c].m_value;
}

Placement placement(double x, double y, double scale = 1, double angle = 0) {
  Placement p;
  p.pos = QPointF(x, y);
  p.scaleX = p.scaleY = scale;
  p.angle = angle;
  p.updateMatrix();
  return p;
}

// A 40 x 20 layer at (100, 50) on the canvas, moving from its place by the end placement.
std::unique_ptr<Layer> movingLayer(const Placement &end, const Placement &start = Placement()) {
  auto layer = std::make_unique<Layer>(QSize(40, 20), false);
  layer->setBBox(QRect(100, 50, 40, 20));
  layer->setPlacement(start, Layer::StartMatrix);
  layer->setPlacement(end, Layer::EndMatrix);
  return layer;
}

} // namespace

class TestCelvioKeys : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Where the keys of a panel on rows 10 to 10 + d - 1 fall, for layers and cameras.
  void keyFrames_data() {
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<bool>("hasStart");
    QTest::addColumn<bool>("hasEnd");
    QTest::addColumn<QString>("expected");
    QTest::newRow("layer, no offsets") << false << 10 << 0 << 0 << true << true << "10m 19m";
    QTest::newRow("layer, offsets") << false << 10 << 3 << 2 << true << true << "13m 17m";
    QTest::newRow("layer, offsets crossing") << false << 10 << 6 << 6 << true << true << "16m 17m";
    QTest::newRow("layer, start offset past the end")
        << false << 10 << 12 << 0 << true << true << "19m";
    QTest::newRow("layer, end offset past the start")
        << false << 10 << 0 << 15 << true << true << "10m 11m";
    QTest::newRow("camera, no offsets: no extra key at s")
        << true << 10 << 0 << 0 << true << true << "10m 19m";
    QTest::newRow("camera, offsets") << true << 10 << 2 << 3 << true << true << "10u 12m 16m 19u";
    QTest::newRow("camera, offsets crossing")
        << true << 10 << 8 << 8 << true << true << "10u 18m 19m";
    QTest::newRow("camera, one frame") << true << 1 << 0 << 0 << true << true << "10m";
    QTest::newRow("camera, start only") << true << 10 << 0 << 0 << true << false << "10m 19m";
    QTest::newRow("camera, start only, offsets")
        << true << 10 << 2 << 3 << true << false << "10u 12m 16m 19u";
    QTest::newRow("camera, end only") << true << 10 << 0 << 0 << false << true << "19m";
    QTest::newRow("camera, end only, offsets")
        << true << 10 << 2 << 3 << false << true << "16m 19u";
    QTest::newRow("camera, no framing") << true << 10 << 2 << 3 << false << false << "";
  }
  void keyFrames() {
    QFETCH(bool, camera);
    QFETCH(int, duration);
    QFETCH(int, startOffset);
    QFETCH(int, endOffset);
    QFETCH(bool, hasStart);
    QFETCH(bool, hasEnd);
    QFETCH(QString, expected);
    TStageObject o(camera ? TStageObjectId::CameraId(0) : TStageObjectId::ColumnId(1));
    if (camera) {
      Camera c;
      c.hasStart = hasStart;
      c.hasEnd = hasEnd;
      c.startOffset = startOffset;
      c.endOffset = endOffset;
      ExportCmd::addCameraKeys(&o, c, 10, 10 + duration, Units);
    } else {
      auto layer = movingLayer(placement(100, 50));
      layer->startOffset = startOffset;
      layer->endOffset = endOffset;
      ExportCmd::addLayerKeys(&o, *layer, 10, 10 + duration, Units);
    }
    QCOMPARE(keys(o), expected);
    // Every channel written holds its keys in ascending frames, one per frame.
    for (int c : {0, 1, 2, 5, 6}) {
      const TDoubleParam *p = o.getParam(TStageObject::Channel(c));
      for (int i = 1; i < p->getKeyframeCount(); ++i)
        QVERIFY(p->getKeyframe(i - 1).m_frame < p->getKeyframe(i).m_frame);
    }
  }

  // Layer keys: degrees from radians, positions in inches with y up, scales as they are.
  void layerValues() {
    auto layer = movingLayer(placement(100, 50, 2, M_PI / 2));
    TStageObject o(TStageObjectId::ColumnId(1));
    ExportCmd::addLayerKeys(&o, *layer, 0, 10, Units);
    QCOMPARE(keys(o), QString("0m 9m"));
    QCOMPARE(value(o, 0, TStageObject::T_Angle), 0.0);
    QCOMPARE(value(o, 9, TStageObject::T_Angle), 90.0);
    QCOMPARE(value(o, 9, TStageObject::T_X), 1.0);
    QCOMPARE(value(o, 9, TStageObject::T_Y), -0.5);
    QCOMPARE(value(o, 9, TStageObject::T_ScaleX), 2.0);
    QCOMPARE(value(o, 9, TStageObject::T_ScaleY), 2.0);
    // The box centre (119, 59) from the canvas centre, in inches, y up.
    QCOMPARE(o.getCenter().x, (119 - 200) / 100.0);
    QCOMPARE(o.getCenter().y, (100 - 59) / 100.0);
    QCOMPARE(o.getOffset().x, o.getCenter().x);
    QVERIFY(!o.getSpline());
  }

  // The eases: ease-in beyond the start offset after the start key, ease-out before the end key;
  // an ease equal to its offset leaves the record as it was.
  void eases_data() {
    QTest::addColumn<int>("easeIn");
    QTest::addColumn<int>("easeOut");
    QTest::addColumn<double>("afterStart");
    QTest::addColumn<double>("beforeEnd");
    QTest::newRow("beyond the offsets") << 5 << 4 << 3.0 << 3.0;
    QTest::newRow("equal to the offsets") << 2 << 1 << 0.0 << 0.0;
  }
  void eases() {
    QFETCH(int, easeIn);
    QFETCH(int, easeOut);
    QFETCH(double, afterStart);
    QFETCH(double, beforeEnd);
    for (bool camera : {false, true}) {
      TStageObject o(TStageObjectId::ColumnId(1));
      MotionTiming t;
      t.startOffset = 2;
      t.endOffset = 1;
      t.easeIn = easeIn;
      t.easeOut = easeOut;
      if (camera) {
        Camera c;
        c.hasStart = c.hasEnd = true;
        c.motionTiming() = t;
        ExportCmd::addCameraKeys(&o, c, 0, 20, Units);
      } else {
        auto layer = movingLayer(placement(10, 0));
        layer->motionTiming() = t;
        ExportCmd::addLayerKeys(&o, *layer, 0, 20, Units);
      }
      QCOMPARE(o.getKeyframe(2).m_easeOut, afterStart);
      QCOMPARE(o.getKeyframe(18).m_easeIn, beforeEnd);
    }
  }

  // A curved layer path: the spline's three points and the path channel from 0 to 100.
  void curvedLayer() {
    auto layer = movingLayer(placement(100, 50));
    layer->hasLinearPath = false;
    layer->curveControlPoint = QPointF(150, 20);
    TStageObject o(TStageObjectId::ColumnId(1));
    ExportCmd::addLayerKeys(&o, *layer, 0, 10, Units);
    QVERIFY(o.getSpline() && o.getSpline()->getStroke());
    const TStroke *s = o.getSpline()->getStroke();
    QCOMPARE(s->getControlPointCount(), 3);
    // Start at (0, 0); the control point relative to the box centre (119, 59); end at (100, -50).
    QCOMPARE(s->getControlPoint(0), TPointD(0, 0));
    QCOMPARE(s->getControlPoint(1), TPointD(0 - 119 + 150, -(0 - 59 + 20)));
    QCOMPARE(s->getControlPoint(2), TPointD(100, -50));
    QCOMPARE(value(o, 0, TStageObject::T_Path), 0.0);
    QCOMPARE(value(o, 9, TStageObject::T_Path), 100.0);
  }

  // Camera framings: centred gives 0, the scale factor k times the framing's scale, the angle
  // turned the other way.
  void cameraValues() {
    Camera c;
    c.hasStart = c.hasEnd = true;
    c.startPos = QPointF(200, 100);
    c.startScale = 1;
    c.endPos = QPointF(300, 50);
    c.endScale = 0.5;
    c.endAngle = 90;
    TStageObject o(TStageObjectId::CameraId(0));
    ExportCmd::addCameraKeys(&o, c, 0, 10, Units);
    QCOMPARE(value(o, 0, TStageObject::T_X), 0.0);
    QCOMPARE(value(o, 0, TStageObject::T_Y), 0.0);
    QCOMPARE(value(o, 0, TStageObject::T_ScaleX), 2.0);
    QCOMPARE(value(o, 0, TStageObject::T_ScaleY), 2.0);
    QCOMPARE(value(o, 9, TStageObject::T_Angle), -90.0);
    QCOMPARE(value(o, 9, TStageObject::T_X), 1.0);
    QCOMPARE(value(o, 9, TStageObject::T_Y), 0.5);
    QCOMPARE(value(o, 9, TStageObject::T_ScaleX), 1.0);
  }

  // A start-only camera holds its start framing at every key; an end-only one has no path.
  void oneFraming() {
    Camera c;
    c.hasStart = true;
    c.startPos = QPointF(300, 100);
    c.endPos = QPointF(0, 0);
    c.startOffset = 1;
    c.endOffset = 1;
    c.hasLinearPath = false;
    TStageObject o(TStageObjectId::CameraId(0));
    ExportCmd::addCameraKeys(&o, c, 0, 10, Units);
    QCOMPARE(keys(o), QString("0u 1m 8m 9u"));
    for (int f : {0, 1, 8, 9})
      QCOMPARE(value(o, f, TStageObject::T_X), 1.0);
    Camera end;
    end.hasEnd = true;
    end.hasLinearPath = false;
    TStageObject o2(TStageObjectId::CameraId(0));
    ExportCmd::addCameraKeys(&o2, end, 0, 10, Units);
    QVERIFY(!o2.getSpline());
    QCOMPARE(value(o2, 9, TStageObject::T_Path), 100.0);
  }

  // Two panels with curved camera paths: the second's spline stays; both run the path 0 to 100.
  void twoCurvedPanels() {
    TStageObject o(TStageObjectId::CameraId(0));
    for (int panel = 0; panel < 2; ++panel) {
      Camera c;
      c.hasStart = c.hasEnd = true;
      c.hasLinearPath = false;
      c.startPos = QPointF(200, 100);
      c.endPos = QPointF(panel ? 100 : 300, 100);
      c.curveControlPoint = QPointF(200, panel ? 180 : 20);
      ExportCmd::addCameraKeys(&o, c, panel * 10, panel * 10 + 10, Units);
    }
    QCOMPARE(keys(o), QString("0m 9m 10m 19m"));
    QCOMPARE(o.getSpline()->getStroke()->getControlPoint(1), TPointD(0, -80));
    QCOMPARE(o.getSpline()->getStroke()->getControlPoint(2), TPointD(-100, 0));
    for (int f : {0, 10})
      QCOMPARE(value(o, f, TStageObject::T_Path), 0.0);
    for (int f : {9, 19})
      QCOMPARE(value(o, f, TStageObject::T_Path), 100.0);
  }

  // Channel 11 loses every key; the others keep theirs.
  void channel11Cleared() {
    TStageObject o(TStageObjectId::ColumnId(1));
    o.getParam(TStageObject::T_PathAim)->setKeyframe(TDoubleKeyframe(3, 1));
    o.getParam(TStageObject::T_Z)->setKeyframe(TDoubleKeyframe(3, 1));
    auto layer = movingLayer(placement(100, 50));
    ExportCmd::addLayerKeys(&o, *layer, 0, 10, Units);
    QCOMPARE(o.getParam(TStageObject::T_PathAim)->getKeyframeCount(), 0);
    QCOMPARE(o.getParam(TStageObject::T_Z)->getKeyframeCount(), 3);
    QCOMPARE(o.getParam(TStageObject::T_X)->getKeyframeCount(), 2);
  }
};

PLOTVANE_TEST_MAIN(TestCelvioKeys)
#include "test_celviokeys.moc"
