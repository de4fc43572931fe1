#include "testmain.h"

#include "storyboardfixture.h"

#include "model/camera.h"
#include "model/palette.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

namespace {

bool near(const QPointF &a, const QPointF &b, double eps = 1e-6) {
  return std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps;
}

bool nearRect(const QRectF &a, const QRectF &b, double eps = 1e-6) {
  return near(a.topLeft(), b.topLeft(), eps) && near(a.bottomRight(), b.bottomRight(), eps);
}

const QColor startColor(0, 0, 255);
const QColor endColor(0, 160, 0);
const QColor background(60, 60, 60);

QImage image(const QColor &fill) {
  QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

// Antialiased edges may round a fully covered pixel by a step or two.
bool sameColor(const QImage &img, int x, int y, const QColor &c) {
  const QColor p = img.pixelColor(x, y);
  return std::abs(p.red() - c.red()) <= 2 && std::abs(p.green() - c.green()) <= 2 &&
         std::abs(p.blue() - c.blue()) <= 2;
}

// Records the shapes a painter hands to its engine, in drawing coordinates.
class RecordingEngine : public QPaintEngine {
public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPath(const QPainterPath &path) override { paths.append(path); }
  void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
      polygon << points[i];
    if (mode == OddEvenMode) heads.append(polygon);
  }
  void drawLines(const QLineF *l, int count) override {
    for (int i = 0; i < count; ++i)
      lines.append(l[i]);
  }

  QList<QPainterPath> paths;
  QList<QPolygonF> heads; // the only odd-even polygons a camera draws are the link arrowheads
  QList<QLineF> lines;
};

class RecordingDevice : public QPaintDevice {
public:
  QPaintEngine *paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth:
    case PdmHeight: return 2000;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmWidthMM:
    case PdmHeightMM: return 2000 * 254 / 960;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
  }
  mutable RecordingEngine engine;
};

// The handles record their sizes (6 and 5 screen pixels) and the view when drawn.
void drawToolsAt(Camera &c, double scale) {
  QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  c.drawTools(p, scale);
}

// Camera set-ups of the hit-test table. The canvas is 640 x 480 at 4:3 with vertical fit, so a
// box of scale 0.25 is 160 x 120.
enum Setup { Both, Curved, SamePlace, StartOnly, Rotated };

Camera *makeCamera(int setup) {
  auto *c = new Camera();
  c->setStartScale(0.25);
  c->setEndScale(0.25);
  switch (setup) {
  case Both:
    c->setStartPos(QPointF(200, 200)); // box (120, 140, 160, 120)
    c->setEndPos(QPointF(500, 300));   // box (420, 240, 160, 120)
    break;
  case Curved:
    c->setStartPos(QPointF(200, 200));
    c->setEndPos(QPointF(500, 300));
    c->hasLinearPath = false;
    c->curveControlPoint = QPointF(350, 400);
    break;
  case SamePlace:
    c->setStartPos(QPointF(320, 240)); // both boxes (240, 180, 160, 120)
    c->setEndPos(QPointF(320, 240));
    break;
  case StartOnly: c->setStartPos(QPointF(200, 200)); break;
  case Rotated:
    c->setStartPos(QPointF(200, 200));
    c->setStartAngle(90);
    break;
  }
  drawToolsAt(*c, 1); // handles 6, centre handles 5
  return c;
}

} // namespace

class TestCamera : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    m_sb->setCanvasSize(QSize(640, 480));
    m_sb->setCameraSize(QSize(640, 480));
    m_sb->setVerticalFit(true);
    TApp::instance()->setCameraStartColor(startColor);
    TApp::instance()->setCameraEndColor(endColor);
  }

  void cleanup() {
    TApp::instance()->setCameraStartColor(Qt::red);
    TApp::instance()->setCameraEndColor(Qt::red);
  }

  void newCamera() {
    m_sb->setDefaultCameraSize(0.5);
    TSmartPointerT<Camera> c(new Camera());
    QCOMPARE(c->getType(), int(VectorObject::CameraType));
    QCOMPARE(c->getRefCount(), 1);
    QCOMPARE(c->startScale, 0.5);
    QCOMPARE(c->endScale, 0.5);
    QVERIFY(!c->hasStart && !c->hasEnd);
    QVERIFY(!c->startSelected && !c->endSelected && !c->linkHidden);
    QVERIFY(c->hasLinearPath);
    QCOMPARE(c->startLabel, QString("A"));
    QCOMPARE(c->endLabel, QString("B"));
    QCOMPARE(c->handleSize, 0.0);
    QVERIFY(c->startMatrix.isIdentity() && c->endMatrix.isIdentity());
  }

  void rects_data() {
    QTest::addColumn<QSize>("cameraSize");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QRectF>("rect");

    const QPointF c(320, 240);
    const double w169 = 480 * 16.0 / 9.0; // 853.33...
    QTest::newRow("4:3 fit") << QSize(640, 480) << true << 1.0 << c << QRectF(0, 0, 640, 480);
    QTest::newRow("4:3 fit half") << QSize(640, 480) << true << 0.5 << c
                                  << QRectF(160, 120, 320, 240);
    QTest::newRow("4:3 width half")
        << QSize(640, 480) << false << 0.5 << c << QRectF(160, 120, 320, 240);
    QTest::newRow("4:3 off centre")
        << QSize(800, 600) << true << 0.25 << QPointF(100, 50) << QRectF(20, -10, 160, 120);
    QTest::newRow("16:9 fit") << QSize(1920, 1080) << true << 1.0 << c
                              << QRectF(320 - w169 / 2, 0, w169, 480);
    QTest::newRow("16:9 width") << QSize(1920, 1080) << false << 1.0 << c
                                << QRectF(0, 60, 640, 360);
    QTest::newRow("16:9 width half")
        << QSize(1280, 720) << false << 0.5 << c << QRectF(160, 150, 320, 180);
    // A camera without width has no ratio to divide by: the box collapses to a line.
    QTest::newRow("no width, width fit")
        << QSize(0, 480) << false << 1.0 << c << QRectF(0, 240, 640, 0);
  }

  void rects() {
    QFETCH(QSize, cameraSize);
    QFETCH(bool, fit);
    QFETCH(double, scale);
    QFETCH(QPointF, pos);
    QFETCH(QRectF, rect);
    m_sb->setCameraSize(cameraSize);
    m_sb->setVerticalFit(fit);

    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(pos);
    c->setStartScale(scale);
    c->setEndPos(pos);
    c->setEndScale(scale);
    QVERIFY2(nearRect(c->getStartRect(), rect, 1e-9),
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(c->getStartRect().x())
                            .arg(c->getStartRect().y())
                            .arg(c->getStartRect().width())
                            .arg(c->getStartRect().height())));
    QVERIFY(nearRect(c->getEndRect(), rect, 1e-9));

    // The rectangle is never rotated; the matrices turn the polygons.
    c->setStartAngle(90);
    QVERIFY(nearRect(c->getStartRect(), rect, 1e-9));
  }

  // The rectangles follow later changes of the storyboard's canvas and camera settings.
  void rectsFollowTheStoryBoard() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(320, 240));
    QCOMPARE(c->getStartRect(), QRectF(0, 0, 640, 480));
    TApp::instance()->getStoryBoardHandle()->setCameraSize(QSize(1920, 1080));
    TApp::instance()->getStoryBoardHandle()->setCameraVerticalFit(false);
    QVERIFY(nearRect(c->getStartRect(), QRectF(0, 60, 640, 360)));
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(QSize(1280, 960));
    QVERIFY(nearRect(c->getStartRect(), QRectF(-320, -120, 1280, 720)));
  }

  void setters() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartScale(0.5);
    c->setStartScale(0);
    c->setStartScale(-1);
    c->setStartScale(std::nan(""));
    c->setStartScale(HUGE_VAL);
    QCOMPARE(c->startScale, 0.5);
    c->setEndScale(0.75);
    c->setEndScale(0);
    c->setEndScale(-2);
    QCOMPARE(c->endScale, 0.75);

    c->setEndPos(QPointF(10, 20));
    QVERIFY(c->hasEnd);
    QVERIFY(!c->hasStart);
    c->setStartPos(QPointF(1, 2));
    QVERIFY(c->hasStart);

    c->rotate(30, 0);
    c->rotate(30, 0);
    QCOMPARE(c->startAngle, 30.0);
    c->rotate(-45, 1);
    QCOMPARE(c->endAngle, -45.0);
    c->rotate(60, 2);
    c->rotate(60, -1);
    QCOMPARE(c->startAngle, 30.0);
    QCOMPARE(c->endAngle, -45.0);

    c->move(QPointF(5, -5), 0);
    QCOMPARE(c->startPos, QPointF(6, -3));
    c->move(QPointF(1, 1), 1);
    QCOMPARE(c->endPos, QPointF(11, 21));
    c->move(QPointF(100, 100), 2);
    QCOMPARE(c->startPos, QPointF(6, -3));
    QCOMPARE(c->endPos, QPointF(11, 21));
    // The base move, as the sketch calls it for other objects, leaves the camera alone.
    static_cast<VectorObject *>(c.getPointer())->move(QPointF(50, 50));
    QCOMPARE(c->startPos, QPointF(6, -3));
    QCOMPARE(c->endPos, QPointF(11, 21));
  }

  // Every setter keeps the rotation about the box centre current.
  void matrices() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(100, 100));
    c->setStartAngle(90);
    QVERIFY(near(c->startMatrix.map(QPointF(100, 100)), QPointF(100, 100)));
    QVERIFY(near(c->startMatrix.map(QPointF(110, 100)), QPointF(100, 110)));
    c->move(QPointF(50, 0), 0);
    QVERIFY(near(c->startMatrix.map(QPointF(150, 100)), QPointF(150, 100)));
    QVERIFY(near(c->startMatrix.map(QPointF(160, 100)), QPointF(150, 110)));

    c->setEndPos(QPointF(300, 300));
    c->rotate(180, 1);
    QVERIFY(near(c->endMatrix.map(QPointF(310, 305)), QPointF(290, 295)));
    c->setEndAngle(0);
    QVERIFY(c->endMatrix.isIdentity());

    // From the view: the box turns inside the painter's matrix.
    c->viewMatrix = QTransform::fromScale(2, 2);
    QVERIFY(near(c->getRotationMatrix(0, false).map(QPointF(160, 100)), QPointF(300, 220)));
    QVERIFY(near(c->getRotationMatrix(0, true).map(QPointF(160, 100)), QPointF(150, 110)));
    QCOMPARE(c->getRotationMatrix(1, false), QTransform::fromScale(2, 2));
    QCOMPARE(c->getRotationMatrix(7, true), QTransform()); // any other pos is the end box
  }

  void flipPos() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(100, 100));
    c->setStartScale(0.5);
    c->setStartAngle(10);
    c->setEndPos(QPointF(400, 300));
    c->setEndScale(0.25);
    c->setEndAngle(-20);
    c->curveControlPoint = QPointF(7, 8);
    c->hasLinearPath = false;
    c->startOffset = 3;
    c->easeIn = 2;
    c->startCameraLinked = true;
    c->startSelected = true;
    c->flipPos();
    QCOMPARE(c->startPos, QPointF(400, 300));
    QCOMPARE(c->endPos, QPointF(100, 100));
    QCOMPARE(c->startScale, 0.25);
    QCOMPARE(c->endScale, 0.5);
    QCOMPARE(c->startAngle, -20.0);
    QCOMPARE(c->endAngle, 10.0);
    QVERIFY(near(c->startMatrix.map(QPointF(400, 300)), QPointF(400, 300)));
    QVERIFY(near(c->endMatrix.map(QPointF(100, 100)), QPointF(100, 100)));
    QCOMPARE(c->startMatrix, c->getRotationMatrix(0, true));
    QCOMPARE(c->curveControlPoint, QPointF(7, 8));
    QVERIFY(!c->hasLinearPath);
    QCOMPARE(c->startOffset, 3);
    QCOMPARE(c->easeIn, 2);
    QVERIFY(c->startCameraLinked && !c->endCameraLinked);
    QVERIFY(c->startSelected && !c->endSelected);
    QCOMPARE(c->startLabel, QString("A"));
  }

  void polygonsAndShape() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(200, 200));
    c->setStartScale(0.25); // (120, 140, 160, 120)
    c->setEndScale(0.25);
    const QPolygonF p = c->getStartPolygon(10);
    QCOMPARE(p.size(), 4);
    QCOMPARE(p[0], QPointF(110, 130)); // top-left
    QCOMPARE(p[1], QPointF(110, 270)); // bottom-left
    QCOMPARE(p[2], QPointF(290, 270)); // bottom-right
    QCOMPARE(p[3], QPointF(290, 130)); // top-right

    c->setStartAngle(90);
    const QPolygonF r = c->getStartPolygon(0);
    QVERIFY(near(r[0], QPointF(260, 120)));
    QVERIFY(near(r[1], QPointF(140, 120)));
    QVERIFY(near(r[2], QPointF(140, 280)));
    QVERIFY(near(r[3], QPointF(260, 280)));

    // Without an end box the end polygon still counts, at its stored place and scale: (0, 0).
    QVERIFY(!c->hasEnd);
    QVERIFY(nearRect(c->boundingRect(), QRectF(-80, -60, 340, 340)));
    QVERIFY(c->isPointInsideShape(QPoint(200, 130)));  // inside the turned box only
    QVERIFY(!c->isPointInsideShape(QPoint(130, 200))); // inside the unturned box only
    QVERIFY(c->isPointInsideShape(QPoint(10, 10)));    // the absent end box
    QVERIFY(!c->isPointInsideShape(QPoint(100, 20)));

    c->setEndPos(QPointF(500, 300));
    QVERIFY(nearRect(c->boundingRect(), QRectF(140, 120, 440, 240)));
    QVERIFY(c->isPointInsideShape(QPoint(500, 300)));
    QVERIFY(!c->isPointInsideShape(QPoint(10, 10)));
    QVERIFY(!c->isPointInsideShape(QPoint(350, 250)));
    QCOMPARE(c->shape().boundingRect(), c->boundingRect());
  }

  void almostLinearPath() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(0, 0));
    c->setEndPos(QPointF(100, 0));
    drawToolsAt(*c, 1); // handle size 6
    c->curveControlPoint = QPointF(50, 5);
    QVERIFY(c->isAlmostLinearPath());
    c->curveControlPoint = QPointF(300, -5.9); // beyond the ends, still near the line
    QVERIFY(c->isAlmostLinearPath());
    c->curveControlPoint = QPointF(50, 6);
    QVERIFY(!c->isAlmostLinearPath());
    drawToolsAt(*c, 0.5); // handle size 12
    QVERIFY(c->isAlmostLinearPath());
    c->setEndPos(QPointF(0, 0));
    c->curveControlPoint = QPointF(0, 0);
    QVERIFY(!c->isAlmostLinearPath());
  }

  void clickedTool_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("tool");

    // Start box (120, 140, 160, 120), end box (420, 240, 160, 120); handles 6, centres 5.
    QTest::newRow("start centre") << int(Both) << QPointF(201, 201) << 0;
    QTest::newRow("start direction marker") << int(Both) << QPointF(214, 201) << 0;
    QTest::newRow("start bottom-left") << int(Both) << QPointF(122, 258) << 1;
    QTest::newRow("start top-left") << int(Both) << QPointF(122, 142) << 2;
    QTest::newRow("start top-right") << int(Both) << QPointF(278, 142) << 3;
    QTest::newRow("start bottom-right") << int(Both) << QPointF(278, 258) << 4;
    QTest::newRow("start rotate") << int(Both) << QPointF(282, 201) << 10;
    QTest::newRow("start edge inside") << int(Both) << QPointF(200, 143) << 12;
    QTest::newRow("start edge outside") << int(Both) << QPointF(200, 136) << 12;
    QTest::newRow("start link") << int(Both) << QPointF(135, 130) << 15;
    QTest::newRow("end centre") << int(Both) << QPointF(501, 301) << 5;
    QTest::newRow("end direction marker") << int(Both) << QPointF(489, 301) << 5;
    QTest::newRow("end bottom-left") << int(Both) << QPointF(422, 358) << 6;
    QTest::newRow("end top-left") << int(Both) << QPointF(422, 242) << 7;
    QTest::newRow("end top-right") << int(Both) << QPointF(578, 242) << 8;
    QTest::newRow("end bottom-right") << int(Both) << QPointF(578, 358) << 9;
    QTest::newRow("end rotate") << int(Both) << QPointF(578, 302) << 11;
    QTest::newRow("end edge") << int(Both) << QPointF(500, 362) << 13;
    QTest::newRow("end link") << int(Both) << QPointF(570, 231) << 16;
    QTest::newRow("straight path") << int(Both) << QPointF(350, 254) << 14;
    QTest::newRow("beside straight path") << int(Both) << QPointF(350, 262) << -1;
    QTest::newRow("inside start box") << int(Both) << QPointF(160, 180) << -1;
    QTest::newRow("nowhere") << int(Both) << QPointF(600, 50) << -1;

    // The curved path's region lies between the chord and the curve (which bulges down).
    QTest::newRow("curved path") << int(Curved) << QPointF(350, 290) << 14;
    QTest::newRow("above the chord") << int(Curved) << QPointF(350, 240) << -1;
    QTest::newRow("curved: end link still wins") << int(Curved) << QPointF(570, 231) << 16;

    // Boxes at one place: the centres together, and the start box's handles first.
    QTest::newRow("same place centres") << int(SamePlace) << QPointF(321, 241) << 14;
    QTest::newRow("same place corner") << int(SamePlace) << QPointF(242, 298) << 1;
    QTest::newRow("same place top-right") << int(SamePlace) << QPointF(398, 182) << 3;
    QTest::newRow("same place edge") << int(SamePlace) << QPointF(320, 182) << 12;

    // Without an end box: no end handle, no path, and a narrow centre area.
    QTest::newRow("only start: centre") << int(StartOnly) << QPointF(203, 203) << 0;
    QTest::newRow("only start: no marker") << int(StartOnly) << QPointF(214, 201) << -1;
    QTest::newRow("only start: corner") << int(StartOnly) << QPointF(278, 258) << 4;
    QTest::newRow("only start: origin") << int(StartOnly) << QPointF(1, 1) << -1;
    QTest::newRow("only start: end box") << int(StartOnly) << QPointF(500, 300) << -1;
    QTest::newRow("only start: end corner") << int(StartOnly) << QPointF(-78, 58) << -1;

    // Start box turned by 90 degrees about (200, 200): handles turn with it.
    QTest::newRow("turned top-left") << int(Rotated) << QPointF(258, 122) << 2;
    QTest::newRow("turned bottom-right") << int(Rotated) << QPointF(142, 278) << 4;
    QTest::newRow("turned rotate") << int(Rotated) << QPointF(200, 280) << 10;
    QTest::newRow("unturned top-left") << int(Rotated) << QPointF(122, 142) << -1;
    QTest::newRow("turned edge") << int(Rotated) << QPointF(140, 200) << 12;
  }

  void clickedTool() {
    QFETCH(int, setup);
    QFETCH(QPointF, point);
    QFETCH(int, tool);
    TSmartPointerT<Camera> c(makeCamera(setup));
    QCOMPARE(c->getClickedTool(point), tool);
  }

  // A start box alone never answers with an end-box or path result.
  void startOnlyNeverHitsEndHandles() {
    TSmartPointerT<Camera> c(makeCamera(StartOnly));
    c->setEndScale(0.25);
    for (int y = -80; y < 480; y += 2)
      for (int x = -100; x < 640; x += 2) {
        const int t = c->getClickedTool(QPointF(x, y));
        QVERIFY2(t == -1 || (t >= 0 && t <= 4) || t == 10 || t == 12 || t == 15,
                 qPrintable(QString("%1 at %2, %3").arg(t).arg(x).arg(y)));
      }
  }

  // Edge and handle bands are screen sizes: a zoomed-in view narrows them in canvas units.
  void clickedToolFollowsTheView() {
    TSmartPointerT<Camera> c(makeCamera(Both));
    QCOMPARE(c->getClickedTool(QPointF(200, 136)), 12);
    QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
    {
      QPainter p(&img);
      p.scale(2, 2);
      c->drawTools(p, 2);
    }
    QCOMPARE(c->handleSize, 3.0);
    QCOMPARE(c->centerHandleSize, 2.5);
    QCOMPARE(c->viewMatrix, QTransform::fromScale(2, 2));
    QCOMPARE(c->getClickedTool(QPointF(200, 136)), -1);
    QCOMPARE(c->getClickedTool(QPointF(200, 138)), 12);
    QCOMPARE(c->getClickedTool(QPointF(122, 142)), 2);
    QCOMPARE(c->getClickedTool(QPointF(122, 146)), 12); // past the smaller corner square
  }

  void cloneRules() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(100, 120));
    c->setEndPos(QPointF(300, 200));
    c->setStartScale(0.5);
    c->setEndScale(0.75);
    c->setStartAngle(15);
    c->setEndAngle(-30);
    c->startLabel = "In";
    c->endLabel = "Out";
    c->startOffset = 1;
    c->endOffset = 2;
    c->easeIn = 3;
    c->easeOut = 4;
    c->curveControlPoint = QPointF(9, 9);
    c->hasLinearPath = false;
    c->startCameraLinked = true;
    c->endCameraLinked = true;
    c->startSelected = true;
    c->endSelected = true;
    c->linkHidden = true;
    drawToolsAt(*c, 2);

    TSmartPointerT<Camera> d(c->clone());
    QCOMPARE(d->getRefCount(), 1); // the smart pointer's reference alone
    QCOMPARE(d->getType(), int(VectorObject::CameraType));
    QCOMPARE(d->startPos, c->startPos);
    QCOMPARE(d->endPos, c->endPos);
    QCOMPARE(d->startScale, 0.5);
    QCOMPARE(d->endScale, 0.75);
    QCOMPARE(d->startAngle, 15.0);
    QCOMPARE(d->endAngle, -30.0);
    QCOMPARE(d->startMatrix, c->startMatrix);
    QCOMPARE(d->endMatrix, c->endMatrix);
    QVERIFY(d->hasStart && d->hasEnd);
    QCOMPARE(d->startLabel, QString("In"));
    QCOMPARE(d->endLabel, QString("Out"));
    QCOMPARE(d->startOffset, 1);
    QCOMPARE(d->endOffset, 2);
    QCOMPARE(d->easeIn, 3);
    QCOMPARE(d->easeOut, 4);
    QCOMPARE(d->curveControlPoint, QPointF(9, 9));
    QVERIFY(!d->hasLinearPath);
    // Links and selection belong to the original's place in the storyboard and its view.
    QVERIFY(!d->startCameraLinked && !d->endCameraLinked);
    QVERIFY(!d->startSelected && !d->endSelected);
    QVERIFY(!d->linkHidden);
    QCOMPARE(d->handleSize, 0.0);

    // The flags are copied as they are, not as the setters leave them.
    TSmartPointerT<Camera> only(new Camera());
    only->setStartPos(QPointF(1, 2));
    TSmartPointerT<Camera> e(only->clone());
    QVERIFY(e->hasStart && !e->hasEnd);
    QCOMPARE(e->endPos, QPointF(0, 0));

    // Through the base, as the object selection copies.
    TSmartPointerT<VectorObject> v(static_cast<const VectorObject *>(c.getPointer())->clone());
    QVERIFY(dynamic_cast<Camera *>(v.getPointer()));
  }

  // Corner links: where each dotted line runs and where its arrowhead sits.
  void linkPoints_data() {
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::newRow("top-left") << -1.0 << -1.0;
    QTest::newRow("bottom-left") << -1.0 << 1.0;
    QTest::newRow("top-right") << 1.0 << -1.0;
    QTest::newRow("bottom-right") << 1.0 << 1.0;
  }

  void linkPoints() {
    QFETCH(double, sx);
    QFETCH(double, sy);
    const QPointF s(200, 200), e(500, 300);
    // Half sizes of the boxes at scales 0.25 and 0.5.
    const QPointF h0(80 * sx, 60 * sy), h1(160 * sx, 120 * sy);
    auto turnedAbout = [](const QPointF &c, double angle) {
      return QTransform().translate(c.x(), c.y()).rotate(angle).translate(-c.x(), -c.y());
    };

    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(s);
    c->setEndPos(e);
    c->setStartScale(0.25);
    c->setEndScale(0.5);

    auto record = [&](double scale) {
      auto device = std::make_unique<RecordingDevice>();
      QPainter p(device.get());
      c->drawLink(p, scale, sx, sy);
      p.end();
      return device;
    };
    auto checkHead = [](const RecordingEngine &r, const QPointF &tip, const QPointF &from,
                        double h) {
      QCOMPARE(r.heads.size(), 1);
      const QPolygonF &head = r.heads[0];
      QCOMPARE(head.size(), 4);
      const QPointF u = (tip - from) / std::hypot(tip.x() - from.x(), tip.y() - from.y());
      const QPointF m(u.y(), -u.x());
      QVERIFY(near(head[1], tip, 1e-6));
      QVERIFY(near(head[0], tip - 2 * h * u + h * m, 1e-6));
      QVERIFY(near(head[2], tip - 2 * h * u - h * m, 1e-6));
      QVERIFY(near(head[3], head[0], 1e-9));
    };

    // Straight, unturned boxes: corner to corner.
    {
      auto d = record(1);
      QCOMPARE(d->engine.lines.size(), 1);
      QVERIFY(near(d->engine.lines[0].p1(), s + h0));
      QVERIFY(near(d->engine.lines[0].p2(), e + h1));
      checkHead(d->engine, e + h1, s + h0, 6);
      // The head is 6 screen pixels at any view scale.
      auto z = record(3);
      checkHead(z->engine, e + h1, s + h0, 2);
    }

    // Equal turns: still one straight line between the turned corners.
    c->setStartAngle(30);
    c->setEndAngle(30);
    {
      auto d = record(1);
      QCOMPARE(d->engine.lines.size(), 1);
      QVERIFY(d->engine.paths.isEmpty());
      const QPointF p0 = turnedAbout(s, 30).map(s + h0), p1 = turnedAbout(e, 30).map(e + h1);
      QVERIFY(near(d->engine.lines[0].p1(), p0, 1e-9));
      QVERIFY(near(d->engine.lines[0].p2(), p1, 1e-9));
      checkHead(d->engine, p1, p0, 6);
    }

    // Different turns: the corner turns along the way, in n points.
    c->setStartAngle(0);
    c->setEndAngle(90);
    {
      auto d = record(1);
      QVERIFY(d->engine.lines.isEmpty());
      QCOMPARE(d->engine.paths.size(), 1);
      const QPainterPath &path = d->engine.paths[0];
      // Half diagonals 100 and 200: trunc(200 * pi/2 / 10) = 31 points.
      QCOMPARE(path.elementCount(), 31);
      QVERIFY(near(path.elementAt(0), s + h0, 1e-9));
      const QPointF last = path.elementAt(30);
      QVERIFY(near(last, turnedAbout(e, 90).map(e + h1), 1e-9));
      // Half-way: the mean centre, the mean half size turned by the mean angle.
      const QPointF halfway = path.elementAt(15);
      const QPointF mid = (s + e) / 2 + QTransform().rotate(45).map((h0 + h1) / 2);
      QVERIFY(near(halfway, mid, 1e-9));
      checkHead(d->engine, last, path.elementAt(29), 6);
    }

    // Curved: from the turned start corner through the control point's offset to the end corner.
    c->setStartAngle(20);
    c->setEndAngle(-10);
    c->hasLinearPath = false;
    c->curveControlPoint = QPointF(400, 100);
    {
      auto d = record(1);
      QCOMPARE(d->engine.paths.size(), 1);
      const QPainterPath &path = d->engine.paths[0];
      const QPointF c0 = turnedAbout(s, 20).map(s + h0), c1 = turnedAbout(e, -10).map(e + h1);
      const QPointF q = c0 + (QPointF(400, 100) - s);
      QCOMPARE(path.elementCount(), 4); // a quadratic kept as a cubic
      QVERIFY(near(path.elementAt(0), c0, 1e-9));
      QVERIFY(near(path.elementAt(1), c0 + 2.0 / 3.0 * (q - c0), 1e-9));
      QVERIFY(near(path.elementAt(3), c1, 1e-9));
      checkHead(d->engine, c1, q, 6); // the curve arrives from its control point
    }
  }

  void linkPointCounts_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("points");
    // Boxes of half diagonal 400 (the whole 640 x 480 canvas) and 40, turned 0 and 90 degrees.
    QTest::newRow("half diagonal 400") << 1.0 << 62;
    QTest::newRow("half diagonal 40") << 0.1 << 10;
  }

  void linkPointCounts() {
    QFETCH(double, scale);
    QFETCH(int, points);
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(320, 240));
    c->setEndPos(QPointF(500, 240));
    c->setStartScale(scale);
    c->setEndScale(scale);
    c->setEndAngle(90);
    RecordingDevice device;
    QPainter p(&device);
    c->drawLink(p, 1, 1, 1);
    p.end();
    QCOMPARE(device.engine.paths.size(), 1);
    QCOMPARE(device.engine.paths[0].elementCount(), points);
  }

  // A pair of boxes that meet corner to corner has no direction for the head: nothing fails.
  void linkWithoutLength() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(320, 240));
    c->setEndPos(QPointF(320, 240));
    RecordingDevice device;
    QPainter p(&device);
    c->drawLink(p, 1, 1, 1);
    c->drawLink(p, 0, -1, 1);
    p.end();
    QCOMPARE(device.engine.lines.size(), 2);
    QVERIFY(device.engine.heads.isEmpty());
  }

  void drawLinksOnlyWithBothBoxes() {
    TSmartPointerT<Camera> c(makeCamera(StartOnly));
    auto heads = [&]() {
      RecordingDevice device;
      QPainter p(&device);
      c->draw(p, false);
      p.end();
      return device.engine.heads.size();
    };
    QCOMPARE(heads(), 0);
    c->setEndPos(QPointF(500, 300));
    QCOMPARE(heads(), 4);
    c->linkHidden = true;
    QCOMPARE(heads(), 0);
    c->linkHidden = false;
    c->hasStart = false;
    QCOMPARE(heads(), 0);
  }

  // Box outlines in the start, end and selection colours. Edges sit on pixel centres so the
  // 1.5-pixel pen covers one pixel column fully.
  void drawBoxColours_data() {
    QTest::addColumn<bool>("startSelected");
    QTest::addColumn<bool>("endSelected");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QColor>("startEdge");
    QTest::addColumn<QColor>("endEdge");
    QTest::addColumn<QColor>("linkHead");
    const QColor link(180, 0, 0);
    const QColor sel = Camera::selectedColor;
    QTest::newRow("none selected") << false << false << false << startColor << endColor << link;
    QTest::newRow("start selected") << true << false << false << sel << endColor << link;
    QTest::newRow("end selected") << false << true << false << startColor << sel << link;
    QTest::newRow("both selected") << true << true << false << sel << sel << sel;
    // Plain drawing shows no selection on the boxes; the links keep theirs.
    QTest::newRow("both selected, plain") << true << true << true << startColor << endColor << sel;
  }

  void drawBoxColours() {
    QFETCH(bool, startSelected);
    QFETCH(bool, endSelected);
    QFETCH(bool, plain);
    QFETCH(QColor, startEdge);
    QFETCH(QColor, endEdge);
    QFETCH(QColor, linkHead);

    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(200.5, 200.5)); // box (120.5, 140.5, 160, 120)
    c->setEndPos(QPointF(400.5, 300.5));   // box (320.5, 240.5, 160, 120)
    c->setStartScale(0.25);
    c->setEndScale(0.25);
    c->startSelected = startSelected;
    c->endSelected = endSelected;
    QImage img = image(Qt::white);
    {
      QPainter p(&img);
      c->draw(p, plain);
    }
    QVERIFY(sameColor(img, 120, 200, startEdge)); // start box, left edge
    QVERIFY(sameColor(img, 280, 200, startEdge)); // right edge
    QVERIFY(sameColor(img, 200, 260, startEdge)); // bottom edge
    QVERIFY(sameColor(img, 480, 300, endEdge));   // end box, right edge
    QVERIFY(sameColor(img, 400, 360, endEdge));   // bottom edge
    QVERIFY(sameColor(img, 200, 230, Qt::white)); // the boxes are not filled
    QVERIFY(sameColor(img, 360, 330, Qt::white)); // clear of the links
    QVERIFY(sameColor(img, 122, 200, Qt::white)); // a 1.5-pixel edge
    // The top-right link's arrowhead at the end box's top-right corner, 8 pixels back along
    // the link (direction (2, 1)), clear of the box's edges.
    QVERIFY(sameColor(img, 473, 236, linkHead));
  }

  void drawHiddenLinksAndTurnedBoxes() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(200.5, 200.5));
    c->setEndPos(QPointF(400.5, 300.5));
    c->setStartScale(0.25);
    c->setEndScale(0.25);
    c->linkHidden = true;
    c->setStartAngle(90); // the turned box is 120 wide, 160 high
    QImage img = image(Qt::white);
    {
      QPainter p(&img);
      c->draw(p, false);
    }
    QVERIFY(sameColor(img, 473, 236, Qt::white));  // no link
    QVERIFY(sameColor(img, 140, 270, startColor)); // turned left edge, below the unturned box
    QVERIFY(sameColor(img, 200, 120, startColor)); // turned top edge
    QVERIFY(sameColor(img, 120, 200, Qt::white));  // where the unturned left edge would be
    QVERIFY(sameColor(img, 480, 300, endColor));
  }

  // The pen keeps 1.5 screen pixels in a zoomed view, and the view is recorded.
  void drawInAView() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(160.25, 120.25)); // box (80.25, 60.25, 160, 120): screen x 160.5
    c->setStartScale(0.25);
    QImage img = image(Qt::white);
    {
      QPainter p(&img);
      p.scale(2, 2);
      c->draw(p, false);
    }
    QCOMPARE(c->viewMatrix, QTransform::fromScale(2, 2));
    QVERIFY(sameColor(img, 160, 240, startColor));
    QVERIFY(!sameColor(img, 161, 240, startColor)); // only partly covered: not 3 pixels wide
    QVERIFY(sameColor(img, 162, 240, Qt::white));
    QVERIFY(sameColor(img, 480, 240, startColor)); // right edge at 2 x 240.25
  }

  // The handles: white squares, half discs and chains outlined in the box colour, the direction
  // markers in the palette's greys, the dotted path in red.
  void drawToolsColours() {
    TSmartPointerT<Camera> c(new Camera());
    // Start box (119.5, 139.25, 160, 120): centre handle at x 197..204.5, marker (204.5,
    // 196.75, 10, 7.5) with its arrow line at y 200.5.
    c->setStartPos(QPointF(199.5, 199.25));
    c->setEndPos(QPointF(450.5, 350.5)); // end box (370.5, 290.5, 160, 120)
    c->setStartScale(0.25);
    c->setEndScale(0.25);
    c->endSelected = true;
    QImage img = image(background);
    {
      QPainter p(&img);
      c->drawTools(p, 1);
    }
    QCOMPARE(c->handleSize, 6.0);
    QCOMPARE(c->centerHandleSize, 5.0);

    // End box: corner squares (370.5, 290.5, 6, 6) and so on, in the selected colour.
    QVERIFY(sameColor(img, 373, 293, Qt::white));
    QVERIFY(sameColor(img, 370, 293, Camera::selectedColor));
    QVERIFY(sameColor(img, 373, 290, Camera::selectedColor));
    QVERIFY(sameColor(img, 527, 407, Qt::white)); // bottom-right square
    QVERIFY(sameColor(img, 530, 407, Camera::selectedColor));
    QVERIFY(sameColor(img, 450, 320, background)); // no box outline, no fill
    // The rotate handle: a half disc inside the right edge.
    QVERIFY(sameColor(img, 528, 350, Qt::white));
    QVERIFY(sameColor(img, 533, 350, background));
    // The centre square (448, 348, 7.5, 7.5).
    QVERIFY(sameColor(img, 451, 351, Qt::white));

    // Start box in its own colour; the direction marker in grey180 and grey120.
    QVERIFY(sameColor(img, 122, 142, Qt::white));
    QVERIFY(sameColor(img, 119, 143, startColor));
    QVERIFY(sameColor(img, 214, 200, grey180)); // the marker's right edge
    QVERIFY(sameColor(img, 209, 200, grey120)); // its arrow's shaft
    QVERIFY(sameColor(img, 207, 198, Qt::white));
    QVERIFY(sameColor(img, 204, 199, startColor)); // the centre square's right edge
    QVERIFY(sameColor(img, 200, 200, Qt::white));  // inside the centre square

    // The dotted path between the centres, in red (antialiased), with gaps.
    int red = 0, gaps = 0;
    const QPointF a(199.5, 199.25), b(450.5, 350.5);
    for (int i = 40; i <= 160; ++i) {
      const QPointF q = a + (b - a) * (i / 200.0);
      const QColor px = img.pixelColor(int(q.x()), int(q.y()));
      if (px.red() > px.green() + 60 && px.red() > px.blue() + 60)
        ++red;
      else if (sameColor(img, int(q.x()), int(q.y()), background))
        ++gaps;
    }
    QVERIFY2(red > 0 && gaps > 0, qPrintable(QString("%1 red, %2 gaps").arg(red).arg(gaps)));
  }

  // Without an end box: no path, no direction marker, only the start box's handles.
  void drawToolsStartOnly() {
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(199.5, 199.25));
    c->setStartScale(0.25);
    QImage img = image(background);
    {
      QPainter p(&img);
      c->drawTools(p, 1);
    }
    QVERIFY(sameColor(img, 122, 142, Qt::white));
    QVERIFY(sameColor(img, 214, 200, background));
    QVERIFY(sameColor(img, 209, 200, background));
    QVERIFY(sameColor(img, 200, 200, Qt::white));
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 300; x < img.width(); ++x)
        if (!sameColor(img, x, y, background)) ++drawn;
    QCOMPARE(drawn, 0);
  }

  // The link handle shows whether the box is linked: joined rings or broken ones.
  void drawToolsChain() {
    auto chainArea = [](bool linked) {
      TSmartPointerT<Camera> c(new Camera());
      c->setStartPos(QPointF(200, 200)); // box (120, 140, 160, 120): chain at (126, 128, 15, 6)
      c->setStartScale(0.25);
      c->startCameraLinked = linked;
      QImage img = image(background);
      QPainter p(&img);
      c->drawTools(p, 1);
      p.end();
      return img.copy(QRect(118, 120, 31, 20));
    };
    const QImage linked = chainArea(true), broken = chainArea(false);
    auto inked = [](const QImage &img) {
      int n = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (!sameColor(img, x, y, background)) ++n;
      return n;
    };
    QVERIFY(inked(linked) > 20);
    QVERIFY(inked(broken) > 20);
    QVERIFY(linked != broken);
  }

  // A repaint inside the frame, clear of outline, label and links, may skip the camera: where
  // it says so, a full drawing leaves every pixel of the area untouched.
  void drawsNothingIn_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("withEnd");
    QTest::addColumn<bool>("linkHidden");
    QTest::addColumn<bool>("expected");
    // The start box is the whole 640 x 480 canvas.
    QTest::newRow("middle") << QRectF(300, 200, 30, 30) << 0.0 << false << false << true;
    QTest::newRow("on the left edge") << QRectF(0, 200, 30, 30) << 0.0 << false << false << false;
    QTest::newRow("near the bottom edge")
        << QRectF(300, 460, 30, 19) << 0.0 << false << false << false;
    QTest::newRow("over the label") << QRectF(10, 10, 200, 30) << 0.0 << false << false << false;
    QTest::newRow("below the label") << QRectF(10, 120, 30, 30) << 0.0 << false << false << true;
    QTest::newRow("outside the frame")
        << QRectF(700, 200, 30, 30) << 0.0 << false << false << false;
    QTest::newRow("rotated, middle") << QRectF(300, 220, 30, 30) << 30.0 << false << false << true;
    QTest::newRow("rotated, old corner")
        << QRectF(5, 400, 30, 30) << 30.0 << false << false << false;
    QTest::newRow("two boxes linked") << QRectF(300, 200, 30, 30) << 0.0 << true << false << false;
    QTest::newRow("two boxes, links hidden")
        << QRectF(300, 200, 30, 30) << 0.0 << true << true << true;
  }
  void drawsNothingIn() {
    QFETCH(QRectF, rect);
    QFETCH(double, angle);
    QFETCH(bool, withEnd);
    QFETCH(bool, linkHidden);
    QFETCH(bool, expected);
    TSmartPointerT<Camera> c(new Camera());
    c->setStartPos(QPointF(320, 240));
    c->setStartAngle(angle);
    c->startLabel = QStringLiteral("Scene 12, panel 3: the long way round");
    if (withEnd) {
      c->setEndPos(QPointF(330, 250));
      c->setEndScale(0.9);
      c->endLabel = QStringLiteral("End");
    }
    c->linkHidden = linkHidden;
    for (double scale : {1.0, 0.5, 2.0}) {
      QCOMPARE(c->drawsNothingIn(rect, scale), expected);
      // The upright clear area, where there is one, answers the same.
      const QRectF clear = c->clearArea(scale);
      QCOMPARE(clear.isNull(), angle != 0 || (withEnd && !linkHidden));
      if (!clear.isNull()) QCOMPARE(clear.contains(rect), expected);
      if (!expected) continue;
      QImage img(QSize(1400, 1000), QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      const QTransform view = QTransform::fromScale(scale, scale).translate(20, 20);
      {
        QPainter p(&img);
        p.setTransform(view);
        c->draw(p, false);
      }
      const QRect area = view.mapRect(rect).toAlignedRect() & img.rect();
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          QVERIFY2(img.pixel(x, y) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      // Clipped to the area, the camera draws nothing at all.
      QImage clipped(img.size(), img.format());
      clipped.fill(Qt::transparent);
      {
        QPainter p(&clipped);
        p.setTransform(view);
        p.setClipRect(rect);
        c->draw(p, false);
      }
      QCOMPARE(clipped.pixel(area.center()), 0u);
    }
  }

  void drawToolsRefusesABadScale() {
    TSmartPointerT<Camera> c(makeCamera(Both));
    QImage img = image(background);
    {
      QPainter p(&img);
      c->drawTools(p, 0);
      c->drawTools(p, -1);
    }
    QCOMPARE(c->handleSize, 6.0);
    QCOMPARE(img.pixelColor(122, 142), background);
  }

private:
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
};

PLOTVANE_TEST_MAIN(TestCamera)
#include "test_camera.moc"
