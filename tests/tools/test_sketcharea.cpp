#include "testmain.h"

#include "recordingtool.h"

#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/layerselection.h"
#include "model/arrow.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "tools/sketcharea.h"

#include "msgbox.h"

#include <QMimeData>
#include <QPainter>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <memory>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);
using namespace recording;

double scaleOf(const QTransform &m) { return std::hypot(m.m11(), m.m12()); }

// Pixels whose channels differ by more than a little from the reference; text and antialiased
// edges may land a shade apart on another machine.
int differingPixels(const QImage &a, const QImage &b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size()) return x.width() * x.height() + 1;
  int n = 0;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48 || std::abs(qAlpha(p) - qAlpha(q)) > 48)
        ++n;
    }
  return n;
}

// A tool whose overlay is a filled green square at world (500, 350), 60 wide.
class OverlayTool : public TTool {
public:
  OverlayTool(std::string name, int type) : TTool(std::move(name)), m_type(type) {}
  void draw(QPainter &p) override { p.fillRect(QRect(500, 350, 60, 60), Qt::green); }
  int getToolType() const override { return m_type; }

private:
  int m_type;
};
} // namespace

class TestSketchArea : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  Larkmere::Scene *m_scene = nullptr;
  // Canvases live in a window of their own, as in a panel view.
  QWidget m_host;
  std::unique_ptr<SketchArea> m_area;
  std::unique_ptr<RecordingTool> m_tool;
  std::unique_ptr<RecordingTool> m_eraser;
  qint64 m_now = 0;
  TTool *m_realEraser = nullptr;
  QStringList m_messages;

  ToolHandle *tools() { return TApp::instance()->getToolHandle(); }
  Sketch *sketch(int panel = 0) { return m_scene->getPanel(panel)->getSketch(); }

  // A storyboard of three panels on a canvas and camera of the size; the canvas shows the first
  // panel's sketch, fitted to the given width.
  void build(const QSize &canvas, int width = 320) {
    TApp::instance()->setCanvasSize(canvas);
    TApp::instance()->setCameraSize(canvas);
    m_sb = fixture::freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(canvas);
    m_scene = fixture::addScene(m_sb, {5, 5, 5});
    TApp::instance()->getPanelHandle()->setPanel(m_scene->getPanel(0));
    m_area = std::make_unique<SketchArea>(&m_host);
    m_area->setSketch(sketch());
    m_area->resize(width, m_area->heightForWidth(width));
    m_area->show();
  }

private slots:
  void initTestCase() {
    m_host.resize(1200, 1000);
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    m_tool = std::make_unique<RecordingTool>();
    m_eraser = std::make_unique<RecordingTool>("EraserTool", TTool::RasterType);
    tools()->bind("Recording", m_tool.get());
    // The application owns the real eraser: it is put back at the end, so it is freed with the
    // rest.
    m_realEraser = tools()->getTool(QStringLiteral("Eraser"));
    tools()->bind("Eraser", m_eraser.get());
    tools()->setClock([this] { return m_now; });
  }

  void init() {
    tools()->setTool(QStringLiteral("Recording"));
    m_tool->calls.clear();
    m_messages.clear();
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return 1;
    });
    build(QSize(640, 480));
  }

  void cleanup() {
    m_area.reset();
    setMsgBoxHandler({});
  }

  void cleanupTestCase() {
    tools()->setTool(static_cast<TTool *>(nullptr));
    tools()->bind("Recording", nullptr);
    tools()->bind("Eraser", m_realEraser);
    m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // --- Fitting

  // The height a column asks for follows the width; the width follows the height in a row (and is
  // never more than that); and
  // whatever room the widget is given, the whole canvas is in sight, centred (full screen on a 4:3
  // canvas at 1440x900 and a column at the first-run size cut the canvas's bottom).
  void fit_data() {
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<bool>("fitWidth");
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QRect>("canvasShown");
    QTest::newRow("hd at width 640")
        << QSize(1920, 1080) << true << QSize(640, 360) << QSize(640, 360) << QRect(0, 0, 640, 360);
    QTest::newRow("hd given less height") << QSize(1920, 1080) << true << QSize(640, 180)
                                          << QSize(640, 180) << QRect(160, 0, 320, 180);
    QTest::newRow("4:3 full screen") << QSize(320, 240) << true << QSize(1440, 900)
                                     << QSize(1440, 900) << QRect(120, 0, 1200, 900);
    QTest::newRow("column at the first-run size")
        << QSize(640, 480) << true << QSize(318, 165) << QSize(318, 165) << QRect(49, 0, 220, 165);
    QTest::newRow("width follows height") << QSize(2000, 1000) << false << QSize(900, 300)
                                          << QSize(600, 300) << QRect(0, 0, 600, 300);
    // Beside captions that keep their width.
    QTest::newRow("width follows height, given less width")
        << QSize(2000, 1000) << false << QSize(50, 300) << QSize(50, 300) << QRect(0, 138, 50, 25);
  }
  void fit() {
    QFETCH(QSize, camera);
    QFETCH(bool, fitWidth);
    QFETCH(QSize, given);
    QFETCH(QSize, fitted);
    QFETCH(QRect, canvasShown);
    m_area.reset();
    build(camera);
    auto area = std::make_unique<SketchArea>(&m_host);
    area->setFitWidth(fitWidth);
    area->resize(given);
    area->show();
    QCOMPARE(area->size(), fitted);
    if (fitWidth)
      QCOMPARE(area->heightForWidth(640),
               int(std::lround(640.0 * camera.height() / camera.width())));
    else
      QCOMPARE(area->sizeHint().width(),
               int(std::lround(double(given.height()) * camera.width() / camera.height())));
    const QRectF shown = area->getFitMatrix().mapRect(QRectF(QPointF(0, 0), QSizeF(camera)));
    QVERIFY2(std::abs(shown.left() - canvasShown.left()) <= 1 &&
                 std::abs(shown.top() - canvasShown.top()) <= 1 &&
                 std::abs(shown.width() - canvasShown.width()) <= 1 &&
                 std::abs(shown.height() - canvasShown.height()) <= 1,
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(shown.left())
                            .arg(shown.top())
                            .arg(shown.width())
                            .arg(shown.height())));
    // Painted: the canvas's last row is on the widget.
    QVERIFY(shown.bottom() <= area->height() + 1 && shown.right() <= area->width() + 1);
  }

  void fitWithoutStoryBoard() {
    m_area.reset();
    m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    SketchArea area(&m_host);
    QCOMPARE(area.heightForWidth(640), 481);
  }

  // The canvas fills the widget's height and is centred across it.
  void verticalFitCentres() {
    m_area.reset();
    build(QSize(2000, 1000));
    SketchArea area(&m_host);
    area.setFitWidth(false);
    area.resize(600, 300);
    area.show();
    QCOMPARE(area.size(), QSize(600, 300));
    const QTransform fit = area.getFitMatrix();
    QCOMPARE(fit.m11(), 0.3);
    QCOMPARE(fit.dx(), 0.0);
    QCOMPARE(fit.dy(), 0.0);
  }

  // --- View changes

  void zoomStaysWithinLimits() {
    const QPoint at(100, 80);
    const QPointF under = m_area->winToWorldQt(QPointF(at));
    for (int i = 0; i < 3; ++i)
      m_area->zoomQt(at, 2);
    QCOMPARE(scaleOf(m_area->getViewMatrix()), 8.0);
    m_area->zoomQt(at, 2);
    QCOMPARE(scaleOf(m_area->getViewMatrix()), 8.0);
    QCOMPARE(m_area->getScaleFactor(), 8.0);
    // The point under the pointer stays there.
    const QPointF back = m_area->worldToWin(under);
    QVERIFY(std::abs(back.x() - at.x()) < 1 && std::abs(back.y() - at.y()) < 1);
    // Unchanging factors change nothing; the view is kept in the sketch.
    m_area->zoomQt(at, 1);
    m_area->zoomQt(at, 0);
    QCOMPARE(scaleOf(m_area->getViewMatrix()), 8.0);
    QCOMPARE(sketch()->getMainMatrix(), m_area->getViewMatrix());
    for (int i = 0; i < 6; ++i)
      m_area->zoomQt(at, 0.5);
    QCOMPARE(scaleOf(m_area->getViewMatrix()), 0.125);
  }

  void resetRotationKeepsCentre() {
    m_area->rotate(TPointD(100, 60), 30);
    m_area->zoomQt(QPoint(40, 30), 2);
    const QPoint centre(319, 239); // (640 - 1) / 2, (480 - 1) / 2
    const QPoint before = m_area->getViewMatrix().map(centre);
    m_area->resetRotation();
    const QTransform v = m_area->getViewMatrix();
    QVERIFY(std::abs(v.m12()) < 1e-9 && std::abs(v.m21()) < 1e-9);
    QVERIFY(std::abs(scaleOf(v) - 2) < 1e-9);
    const QPointF after = v.map(QPointF(centre));
    QVERIFY(std::abs(after.x() - before.x()) <= 1 && std::abs(after.y() - before.y()) <= 1);
    // The fit is not part of the zoom a tool sees.
    m_area->resize(500, 100);
    QVERIFY(std::abs(m_area->getScaleFactor() - 2) < 1e-9);
  }

  void roundTrip_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("pan");
    QTest::addColumn<double>("angle");
    QTest::newRow("fit only") << 1.0 << QPoint() << 0.0;
    QTest::newRow("zoomed") << 2.5 << QPoint() << 0.0;
    QTest::newRow("panned") << 1.0 << QPoint(37, -12) << 0.0;
    QTest::newRow("rotated, zoomed and panned") << 0.6 << QPoint(-5, 9) << 33.0;
  }
  void roundTrip() {
    QFETCH(double, zoom);
    QFETCH(QPoint, pan);
    QFETCH(double, angle);
    m_area->zoomQt(QPoint(50, 70), zoom);
    m_area->panQt(pan);
    m_area->rotate(TPointD(320, 240), angle);
    for (const QPointF world : {QPointF(0, 0), QPointF(320, 240), QPointF(639.5, 12.25)}) {
      const QPointF back = m_area->winToWorldQt(m_area->worldToWin(world));
      QVERIFY2(std::abs(back.x() - world.x()) < 1e-6 && std::abs(back.y() - world.y()) < 1e-6,
               qPrintable(QStringLiteral("%1,%2").arg(back.x()).arg(back.y())));
    }
    // The window origin maps to the world point the matrix says.
    const TPointD w = m_area->winToWorld(QPoint(0, 0));
    const QPointF expected = m_area->getMatrix().inverted().map(QPointF(0, 0));
    QCOMPARE(w.x, expected.x());
    QCOMPARE(w.y, expected.y());
  }

  void panAndRotateNeedASketch() {
    m_area->setSketch(nullptr);
    const QTransform before = m_area->getViewMatrix();
    m_area->panQt(QPoint(5, 5));
    m_area->zoomQt(QPoint(5, 5), 2);
    m_area->rotate(TPointD(1, 1), 10);
    QCOMPARE(m_area->getViewMatrix(), before);
    QCOMPARE(m_area->pick(TPoint(320, 240)), -1);
  }

  // --- Pointer input

  // At half size a window pixel is two world pixels; the event's y is measured upward. A mouse
  // gives full pressure, at the release as at the press.
  void pointerSequence() {
    QCOMPARE(m_area->size(), QSize(320, 240));
    press(m_area.get(), QPoint(100, 50));
    move(m_area.get(), QPoint(110, 60));
    release(m_area.get(), QPoint(120, 70));
    send(m_area.get(), QEvent::MouseButtonDblClick, QPoint(30, 40), Qt::LeftButton, Qt::LeftButton);
    move(m_area.get(), QPoint(0, 0), Qt::NoButton);
    const QStringList expected = {"down 200,100 255", "drag 220,120 255", "up 240,140 255",
                                  "double 60,80 255", "move 0,0 255"};
    QCOMPARE(m_tool->calls, expected);
  }

  // A pen's stroke and tap end with the last pressure it pressed with, not its lift's 0.
  void penEndsWithItsLastPressure() {
    TabletPen pen;
    pen.stroke(m_area.get(), {QPointF(100, 50), QPointF(110, 60)}, 0.6);
    pen.stroke(m_area.get(), {QPointF(30, 40)}, 0.4);
    const QStringList expected = {"down 200,100 153", "drag 220,120 153", "up 220,120 153",
                                  "down 60,80 102", "up 60,80 102"};
    QCOMPARE(m_tool->calls, expected);
  }

  void eventPositionCountsUpFromTheBottom() {
    struct PosTool : RecordingTool {
      TPoint last;
      void leftButtonDown(const TPointD &, const TMouseEvent &e) override { last = e.pos; }
    } tool;
    tools()->bind("Pos", &tool);
    tools()->setTool(QStringLiteral("Pos"));
    press(m_area.get(), QPoint(0, 0));
    release(m_area.get(), QPoint(0, 0));
    QCOMPARE(tool.last, TPoint(0, 240));
    press(m_area.get(), QPoint(0, 239));
    release(m_area.get(), QPoint(0, 239));
    QCOMPARE(tool.last, TPoint(0, 1));
    tools()->setTool(QStringLiteral("Recording"));
    tools()->bind("Pos", nullptr);
  }

  void middleDragPansWithoutTheTool() {
    press(m_area.get(), QPoint(100, 100), Qt::MiddleButton);
    move(m_area.get(), QPoint(110, 95), Qt::MiddleButton);
    move(m_area.get(), QPoint(120, 90), Qt::MiddleButton);
    release(m_area.get(), QPoint(120, 90), Qt::MiddleButton);
    QVERIFY(m_tool->calls.isEmpty());
    // 20 x -10 window pixels at half size.
    QCOMPARE(m_area->getViewMatrix(), QTransform::fromTranslate(40, -20));
    QCOMPARE(sketch()->getMainMatrix(), m_area->getViewMatrix());
  }

  void rightDragCallsOnlyRightButtonDown() {
    press(m_area.get(), QPoint(10, 10), Qt::RightButton);
    move(m_area.get(), QPoint(20, 20), Qt::RightButton);
    release(m_area.get(), QPoint(20, 20), Qt::RightButton);
    QCOMPARE(m_tool->calls, QStringList{"right 20,20 255"});
  }

  void keysReachTheToolTranslated_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("call");
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "key 27 0";
    QTest::newRow("delete with shift")
        << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "key -22 1";
    QTest::newRow("tab with control")
        << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "key -30 2";
    QTest::newRow("alt wins") << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ShiftModifier)
                              << "key 65 3";
    QTest::newRow("shift and control")
        << int(Qt::Key_A) << int(Qt::ShiftModifier | Qt::ControlModifier) << "key 65 3";
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0
                                  << QStringLiteral("key %1 0").arg(int(Qt::Key_Enter));
  }
  void keysReachTheToolTranslated() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, call);
    ::key(m_area.get(), QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_tool->calls, QStringList{call});
  }

  void arrowsStepThroughPanels() {
    PanelHandle *panels = TApp::instance()->getPanelHandle();
    key(m_area.get(), QEvent::KeyPress, Qt::Key_Left);
    QCOMPARE(panels->getPanel(), m_scene->getPanel(0));
    key(m_area.get(), QEvent::KeyPress, Qt::Key_Right);
    QCOMPARE(panels->getPanel(), m_scene->getPanel(1));
    key(m_area.get(), QEvent::KeyPress, Qt::Key_Right);
    key(m_area.get(), QEvent::KeyPress, Qt::Key_Right);
    QCOMPARE(panels->getPanel(), m_scene->getPanel(2));
    m_area->m_drawing = true;
    key(m_area.get(), QEvent::KeyPress, Qt::Key_Left);
    QCOMPARE(panels->getPanel(), m_scene->getPanel(2));
    m_area->m_drawing = false;
  }

  // A release whose press the canvas never saw (the focus came to it with the key down) finds
  // only what an earlier key stored, and restores nothing.
  void heldShortcutRestoresTheTool_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("pressSeen");
    QTest::addColumn<QString>("after");
    QTest::newRow("held 600 ms") << 600 << true << "Recording";
    QTest::newRow("tapped 300 ms") << 300 << true << "Eraser";
    QTest::newRow("released, press unseen") << 600 << false << "Eraser";
  }
  void heldShortcutRestoresTheTool() {
    QFETCH(int, heldMs);
    QFETCH(bool, pressSeen);
    QFETCH(QString, after);
    m_area->setFocus();
    const Qt::Key pressed = pressSeen ? Qt::Key_E : Qt::Key_W;
    key(m_area.get(), QEvent::KeyPress, pressed);
    if (!pressSeen) key(m_area.get(), QEvent::KeyRelease, pressed);
    tools()->setTool(QStringLiteral("Eraser")); // what the shortcut does
    m_now += heldMs;
    key(m_area.get(), QEvent::KeyRelease, Qt::Key_E);
    QCOMPARE(tools()->getToolName(), after);
  }

  void wheelZoomsAndMakesThePanelCurrent() {
    m_area->setSketch(sketch(1));
    QWheelEvent e(QPointF(50, 50), m_area->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_area.get(), &e);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), m_scene->getPanel(1));
    QVERIFY(std::abs(m_area->getScaleFactor() - std::exp(0.12)) < 1e-9);
  }

  // --- Tablet

  void tabletPressureAndEraserEnd() {
    TabletPen devices;
    const QPointingDevice &pen = devices.tip, &eraser = devices.eraser;
    auto tablet = [&](const QPointingDevice *end, double pressure) {
      TabletPen::press(m_area.get(), end, pressure);
    };
    // Half pressure reaches the tool as 127, through the mouse events Qt makes from the pen's.
    tablet(&pen, 0.5);
    press(m_area.get(), QPoint(10, 10), Qt::LeftButton, &pen);
    release(m_area.get(), QPoint(10, 10), Qt::LeftButton, &pen);
    QCOMPARE(m_tool->calls, (QStringList{"down 20,20 127", "up 20,20 127"}));

    // The eraser end switches to the eraser; the tip switches back to the tool by name.
    tools()->setTool(QStringLiteral("Eraser"));
    tools()->setTool(QStringLiteral("Recording"));
    tablet(&eraser, 0.8);
    QCOMPARE(tools()->getTool(), m_eraser.get());
    tablet(&pen, 0.8);
    QCOMPARE(tools()->getTool(), m_tool.get());
    QCOMPARE(tools()->getToolName(), QStringLiteral("Recording"));

    // With the eraser already current the tip leaves it current.
    tools()->setTool(QStringLiteral("Eraser"));
    tablet(&eraser, 0.8);
    tablet(&pen, 0.8);
    QCOMPARE(tools()->getTool(), m_eraser.get());
  }

  // --- Gestures end whole

  void gestureEndsBeforeAChange_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("tool switch") << "tool";
    QTest::newRow("panel switch") << "panel";
    QTest::newRow("sketch switch") << "sketch";
    QTest::newRow("other button released") << "button";
  }
  void gestureEndsBeforeAChange() {
    QFETCH(QString, change);
    press(m_area.get(), QPoint(10, 10));
    move(m_area.get(), QPoint(20, 20));
    if (change == "tool") tools()->setTool(QStringLiteral("Eraser"));
    if (change == "panel") TApp::instance()->getPanelHandle()->setPanel(m_scene->getPanel(1));
    if (change == "sketch") m_area->setSketch(sketch(2));
    if (change == "button") {
      press(m_area.get(), QPoint(20, 20), Qt::RightButton);
      release(m_area.get(), QPoint(20, 20), Qt::RightButton);
    }
    QCOMPARE(m_tool->calls.last().left(8), QStringLiteral("up 40,40"));
    QCOMPARE(m_tool->calls.filter("up ").size(), 1);
    // No further drag reaches the tool after the gesture ended.
    tools()->setTool(QStringLiteral("Recording"));
    move(m_area.get(), QPoint(30, 30));
    release(m_area.get(), QPoint(30, 30));
    QCOMPARE(m_tool->calls.filter("up ").size(), 1);
  }

  // A stroke the tool did not record goes back to the pixels from before it.
  void unrecordedStrokeIsRolledBack() {
    struct Scribbler : RecordingTool {
      Scribbler() : RecordingTool("Scribbler", RasterType) {}
      void leftButtonDown(const TPointD &, const TMouseEvent &) override {
        getViewer()->startDrawing();
        QImage img = getViewer()->getSketch()->getCurrentImage();
        img.fill(Qt::red);
      }
    } scribbler;
    tools()->bind("Scribbler", &scribbler);
    tools()->setTool(QStringLiteral("Scribbler"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_area->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(m_area.get(), &enter);
    press(m_area.get(), QPoint(10, 10));
    QCOMPARE(sketch()->getCurrentImage().pixelColor(3, 3), QColor(Qt::red));
    release(m_area.get(), QPoint(10, 10));
    QVERIFY(!m_area->m_drawing);
    QCOMPARE(sketch()->getCurrentImage().pixelColor(3, 3), QColor(Qt::white));
    tools()->setTool(QStringLiteral("Recording"));
    tools()->bind("Scribbler", nullptr);
  }

  // --- Stroke images

  // A layer cropped while a stroke is under way is drawn on in its whole-canvas form.
  void updateDrawingOnACroppedLayer() {
    auto *layer = new Layer(false);
    sketch()->addLayer(layer);
    sketch()->setCurrentLayerIndex(1);
    m_area->startDrawing();
    layer->updatePixmapBBox(); // all transparent: stays whole
    {
      QImage img = layer->getImage();
      QPainter p(&img);
      p.fillRect(QRect(300, 200, 10, 10), Qt::blue);
    }
    layer->updatePixmapBBox();
    QVERIFY(layer->getSize() != QSize(640, 480));
    m_area->getSketchBackupImage()->fill(Qt::transparent);
    m_area->getSketchWorkPixmap()->fill(Qt::red);
    m_area->updateDrawing(QRect(100, 100, 8, 8), 0.5, false);
    QCOMPARE(layer->getSize(), QSize(640, 480));
    const QColor c = layer->getImage().pixelColor(103, 103);
    QVERIFY2(c.alpha() > 100 && c.red() > 200, qPrintable(c.name(QColor::HexArgb)));
    QCOMPARE(m_area->getDrawingArea(), QRect(100, 100, 8, 8));
    m_area->updateBackupAndWorkImages();
    QVERIFY(m_area->getDrawingArea().isNull());
    QCOMPARE(m_area->getSketchWorkPixmap()->toImage().pixelColor(103, 103).alpha(), 0);
    m_area->m_drawing = false;
  }

  // A stroke at partial opacity crossing itself is no darker at the crossing.
  void partialOpacityDoesNotBuildUp() {
    m_area->startDrawing();
    QPixmap *work = m_area->getSketchWorkPixmap();
    {
      QPainter p(work);
      p.fillRect(QRect(0, 10, 40, 4), Qt::black);
    }
    m_area->updateDrawing(QRect(0, 10, 40, 4), 0.5, false);
    {
      QPainter p(work);
      p.fillRect(QRect(20, 0, 4, 40), Qt::black);
    }
    m_area->updateDrawing(QRect(20, 0, 4, 40), 0.5, false);
    const QImage img = sketch()->getCurrentImage();
    QCOMPARE(img.pixelColor(21, 11), img.pixelColor(5, 11));
    QCOMPARE(img.pixelColor(21, 11), img.pixelColor(21, 30));
    QVERIFY(img.pixelColor(21, 11).red() < 200);
    m_area->m_drawing = false;
  }

  // Pixels of the stroke's layer replaced during the stroke (as an undo of a layer edit does)
  // are the ones the next steps paint at partial opacity and the repaint shows, not the memory
  // the stroke took first.
  void strokeFollowsReplacedLayerPixels() {
    auto *layer = new Layer(false);
    sketch()->addLayer(layer);
    sketch()->setCurrentLayerIndex(1);
    m_area->resize(640, 480); // window pixels are world pixels
    m_area->startDrawing();
    const QRect first(20, 20, 16, 16), second(200, 120, 16, 16), third(300, 200, 16, 16);
    for (const QRect &dab : {first, second}) {
      {
        QImage img = layer->getImage();
        QPainter(&img).fillRect(dab, Qt::blue);
      }
      m_area->updateDrawing(dab, 1.0, false);
      if (dab == first) {
        TRaster32P green(640, 480);
        green->fill(TPixelRGBM32(0, 160, 0, 255));
        layer->setRaster(green);
      }
    }
    const QRect shown = second.adjusted(-8, -8, 8, 8);
    const QImage during = m_area->grab(shown).toImage();
    QCOMPARE(during.pixelColor(1, 1), QColor(0, 160, 0));
    QCOMPARE(during.pixelColor(12, 12), QColor(Qt::blue));

    m_area->getSketchBackupImage()->fill(Qt::transparent);
    m_area->getSketchWorkPixmap()->fill(Qt::red);
    m_area->updateDrawing(third, 0.5, false);
    const QColor painted = layer->getImage().pixelColor(third.center());
    QVERIFY2(painted.red() > 200 && painted.green() < 50, qPrintable(painted.name()));
    m_area->m_drawing = false;
    m_area->updateBackupAndWorkImages();
    QCOMPARE(m_area->grab(shown).toImage(), during);
  }

  // A repaint during a stroke shows the very pixels of a repaint between strokes, whichever
  // layer takes the stroke and however the layers are placed, shown and see-through.
  void strokeRepaintShowsTheComposedLayers_data() {
    QTest::addColumn<int>("drawingLayer");
    QTest::addColumn<QPointF>("upperShift"); // of the top layer, by its end placement
    QTest::addColumn<bool>("hideLowest");
    QTest::addColumn<bool>("clearBackground"); // a see-through hole in the background
    QTest::addColumn<QPoint>("pan");
    QTest::newRow("middle layer") << 2 << QPointF() << false << false << QPoint();
    QTest::newRow("lowest layer") << 1 << QPointF() << false << false << QPoint();
    QTest::newRow("background") << 0 << QPointF() << false << false << QPoint();
    QTest::newRow("top layer shifted") << 2 << QPointF(30, -20) << false << false << QPoint();
    QTest::newRow("top layer half a pixel off")
        << 2 << QPointF(30.5, 0) << false << false << QPoint();
    QTest::newRow("lowest hidden") << 2 << QPointF() << true << false << QPoint();
    QTest::newRow("see-through background") << 2 << QPointF() << false << true << QPoint();
    QTest::newRow("panned") << 2 << QPointF() << false << false << QPoint(-40, -25);
    QTest::newRow("drawing the top layer shifted")
        << 3 << QPointF(30, -20) << false << false << QPoint();
  }
  void strokeRepaintShowsTheComposedLayers() {
    QFETCH(int, drawingLayer);
    QFETCH(QPointF, upperShift);
    QFETCH(bool, hideLowest);
    QFETCH(bool, clearBackground);
    QFETCH(QPoint, pan);
    Sketch *s = sketch();
    {
      QImage bg = s->getImage(0);
      QPainter p(&bg);
      p.fillRect(QRect(0, 0, 300, 200), QColor(200, 120, 40));
      p.setCompositionMode(QPainter::CompositionMode_Source);
      if (clearBackground) p.fillRect(QRect(50, 50, 60, 60), QColor(0, 0, 0, 0));
    }
    // Three see-through layers, overlapping where their blending rounds.
    const QColor colours[] = {QColor(0, 90, 255, 101), QColor(255, 20, 60, 77),
                              QColor(30, 200, 90, 153)};
    for (int i = 0; i < 3; ++i) {
      auto *layer = new Layer(false);
      s->addLayer(layer);
      QImage img = layer->getImage();
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(colours[i]);
      p.drawEllipse(QPointF(120 + 50 * i, 110 + 20 * i), 90.3, 70.6);
    }
    for (int i = 1; i <= 3; ++i)
      s->getLayer(i)->updatePixmapBBox();
    s->getLayer(3)->move(upperShift, Layer::EndMatrix);
    s->getLayer(3)->setCurrentMatrixPos(Layer::EndMatrix);
    s->getLayer(1)->setHidden(hideLowest);
    s->setCurrentLayerIndex(drawingLayer);
    m_area->zoomQt(QPoint(0, 0), 2); // window pixels are world pixels
    m_area->panQt(pan);
    const QImage between = m_area->grab().toImage();

    m_area->startDrawing();
    {
      // The stroke's first dab, seen through the layers above it.
      QImage img = s->getCurrentImage();
      QPainter p(&img);
      p.fillRect(QRect(140, 100, 30, 30), QColor(90, 10, 140, 180));
    }
    m_area->updateDrawing(QRect(140, 100, 30, 30), 1.0, false);
    const QImage during = m_area->grab().toImage();
    m_area->m_drawing = false;
    m_area->updateBackupAndWorkImages();
    const QImage after = m_area->grab().toImage();
    QVERIFY(during != between);
    QCOMPARE(during, after);
  }

  // A stroke's repaint of a small area, with a raster tool current, shows the objects over the
  // stroke wherever they paint: on their outline, beyond it (an arrow's label, the lines of a
  // text box taller than its rectangle) and the camera's frame and label.
  void strokeRepaintShowsTheObjects_data() {
    QTest::addColumn<QPoint>("dab"); // the centre of a 24-pixel dab
    QTest::addColumn<QPoint>("pan");
    // Off a stroke a layer above the background shows its frame on the canvas's edge.
    QTest::addColumn<int>("layer");
    // A panel of an older document has no camera: the arrow is its first object.
    QTest::addColumn<bool>("camera");
    QTest::newRow("far from every object") << QPoint(200, 130) << QPoint() << 1 << true;
    QTest::newRow("on the arrow") << QPoint(480, 190) << QPoint() << 1 << true;
    QTest::newRow("on the label's letters above the outline")
        << QPoint(500, 144) << QPoint() << 1 << true;
    QTest::newRow("on the text box") << QPoint(50, 305) << QPoint() << 1 << true;
    QTest::newRow("on the lines below the text box") << QPoint(120, 415) << QPoint() << 1 << true;
    QTest::newRow("on the lines below the text box, panned")
        << QPoint(120, 415) << QPoint(-40, -25) << 1 << true;
    QTest::newRow("on the background, across the camera's frame")
        << QPoint(632, 440) << QPoint(-40, -25) << 0 << true;
    QTest::newRow("on the camera's label") << QPoint(20, 20) << QPoint() << 1 << true;
    QTest::newRow("on the arrow, no camera") << QPoint(480, 190) << QPoint() << 1 << false;
  }
  void strokeRepaintShowsTheObjects() {
    QFETCH(QPoint, dab);
    QFETCH(QPoint, pan);
    QFETCH(int, layer);
    QFETCH(bool, camera);
    Sketch *s = sketch();
    if (!camera) s->setCamera(nullptr);
    s->addLayer(new Layer(false));
    s->setCurrentLayerIndex(layer);
    // A head narrower than the label's accented letters.
    Arrow *arrow = s->addArrow(QPointF(400, 180), QPointF(600, 180));
    arrow->setArrowCornerOffset(QPointF(-40, -22));
    arrow->text = QStringLiteral("\u00c9\u00c5\u00c9");
    Text *shot = s->addText(QPointF(40, 300));
    shot->setHtml("<p>Shot 1</p>");
    shot->updateTextRect();
    Text *tall = s->addText(QPointF(100, 380));
    tall->setHtml("<p>One</p><p>Two</p><p>Three</p>");
    tall->setRect(QRectF(100, 380, 60, 12));
    OverlayTool pencil("PencilTool", TTool::RasterType);
    tools()->bind("Overlay", &pencil);
    tools()->setTool(QStringLiteral("Overlay"));
    m_area->resize(640, 480); // window pixels are world pixels
    m_area->panQt(pan);
    QCOMPARE(m_area->getMatrix(), QTransform::fromTranslate(pan.x(), pan.y()));

    const QRect touched(dab - QPoint(12, 12), QSize(24, 24));
    const QRect shownArea = m_area->getMatrix().mapRect(touched).adjusted(-1, -1, 1, 1);
    m_area->startDrawing();
    {
      QImage img = s->getCurrentImage();
      QPainter p(&img);
      p.fillRect(touched, QColor(90, 10, 140, 180));
    }
    m_area->updateDrawing(touched, 1.0, false);
    QVERIFY(m_area->rect().contains(shownArea));
    const QImage during = m_area->grab(shownArea).toImage();
    m_area->m_drawing = false;
    m_area->updateBackupAndWorkImages();
    const QImage after = m_area->grab(shownArea).toImage();
    tools()->setTool(QStringLiteral("Recording"));
    tools()->bind("Overlay", nullptr);
    QCOMPARE(during, after);
    // Over the stroke, not merely alike in both pictures: the arrow's fill shows.
    if (arrow->isPointInsideShape(dab)) {
      const QColor fill = arrow->getFillColor();
      bool shown = false;
      for (int y = 0; y < during.height() && !shown; ++y)
        for (int x = 0; x < during.width() && !shown; ++x)
          shown = during.pixelColor(x, y) == fill;
      QVERIFY(shown);
    }
  }

  // --- Painting

  // The fixture sketch: a red corner on the background, a blue square on a layer that moves
  // 100 pixels right between its placements, an arrow, a text box and the panel's camera.
  void drawFixture() {
    Sketch *s = sketch();
    {
      QImage bg = s->getImage(0);
      QPainter p(&bg);
      p.fillRect(QRect(0, 0, 100, 100), Qt::red);
    }
    auto *layer = new Layer(false);
    s->addLayer(layer);
    {
      QImage img = layer->getImage();
      QPainter p(&img);
      p.fillRect(QRect(200, 200, 40, 40), Qt::blue);
    }
    layer->updatePixmapBBox();
    layer->move(QPointF(100, 0), Layer::EndMatrix);
    layer->setCurrentMatrixPos(Layer::EndMatrix);
    s->setCurrentLayerIndex(1);
    s->addArrow(new Arrow(QPointF(400, 50), QPointF(600, 50)));
    Text *text = s->addText(QPointF(40, 300));
    text->setHtml("<p>Shot 1</p>");
    text->updateTextRect();
  }

  void paintsTheSketch_data() {
    QTest::addColumn<QString>("toolName");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture");
    QTest::newRow("raster tool: layer frame")
        << "PencilTool" << int(TTool::RasterType) << "sketcharea-raster.png";
    QTest::newRow("camera tool: handles and motion")
        << "CameraTool" << int(TTool::ObjectType) << "sketcharea-camera.png";
  }
  void paintsTheSketch() {
    QFETCH(QString, toolName);
    QFETCH(int, type);
    QFETCH(QString, picture);
    drawFixture();
    OverlayTool tool(toolName.toStdString(), type);
    tools()->bind("Overlay", &tool);
    tools()->setTool(QStringLiteral("Overlay"));
    const QImage shown = m_area->grab().toImage();
    tools()->setTool(QStringLiteral("Recording"));
    tools()->bind("Overlay", nullptr);

    // Window pixels are half the world's.
    QCOMPARE(shown.pixelColor(25, 25), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(160, 110), QColor(Qt::blue)); // the end placement: x 300..340
    QCOMPARE(shown.pixelColor(110, 125), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(265, 190), QColor(Qt::green));
    const QString path = dataDir + "/" + picture;
    if (qEnvironmentVariableIsSet("PLOTVANE_WRITE_PICTURES")) {
      QVERIFY(shown.save(path));
      QSKIP("reference picture written");
    }
    const QImage reference(path);
    QVERIFY2(!reference.isNull(), qPrintable(path));
    const int differing = differingPixels(shown, reference);
    QVERIFY2(differing <= shown.width() * shown.height() / 200,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
  }

  // A zoomed view shows part of the canvas, drawn straight from the layers.
  void paintsPartOfTheCanvas() {
    drawFixture();
    m_area->zoomQt(QPoint(0, 0), 2); // window pixels are world pixels
    QImage shown = m_area->grab().toImage();
    QCOMPARE(shown.pixelColor(50, 50), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(310, 220), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(250, 220), QColor(Qt::white));
    sketch()->getLayer(1)->setHidden(true);
    shown = m_area->grab().toImage();
    QCOMPARE(shown.pixelColor(310, 220), QColor(Qt::white));
    // Beyond the canvas the ground shows.
    m_area->panQt(QPoint(100, 0));
    QCOMPARE(m_area->grab().toImage().pixelColor(50, 50), QColor(190, 190, 190));
  }

  // The tool's overlay shows only over the current panel and never during a stroke; without a
  // sketch the canvas is plain grey.
  void overlayOnlyOnTheCurrentPanel() {
    OverlayTool tool("CameraTool", TTool::ObjectType);
    tools()->bind("Overlay", &tool);
    tools()->setTool(QStringLiteral("Overlay"));
    const QPoint overlay(265, 190);
    QCOMPARE(m_area->grab().toImage().pixelColor(overlay), QColor(Qt::green));
    m_area->m_drawing = true;
    QCOMPARE(m_area->grab().toImage().pixelColor(overlay), QColor(Qt::white));
    m_area->m_drawing = false;
    TApp::instance()->getPanelHandle()->setPanel(m_scene->getPanel(1));
    QCOMPARE(m_area->grab().toImage().pixelColor(overlay), QColor(Qt::white));
    m_area->setSketch(nullptr);
    QCOMPARE(m_area->grab().toImage().pixelColor(overlay), QColor(190, 190, 190));
    tools()->setTool(QStringLiteral("Recording"));
    tools()->bind("Overlay", nullptr);
  }

  // --- Cursors

  void refusalCursors_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("picture");
    QTest::newRow("usable") << false << false << "";
    QTest::newRow("hidden") << true << false << "nodraw_visibility";
    QTest::newRow("locked") << false << true << "nodraw_lock";
    QTest::newRow("hidden and locked") << true << true << "nodraw_lock";
  }
  void refusalCursors() {
    QFETCH(bool, hidden);
    QFETCH(bool, locked);
    QFETCH(QString, picture);
    Layer *layer = sketch()->getCurrentLayer();
    layer->setHidden(hidden);
    layer->setLocked(locked);
    m_area->updateCursor(QCursor(Qt::CrossCursor));
    if (picture.isEmpty()) {
      QCOMPARE(m_area->cursor().shape(), Qt::CrossCursor);
    } else {
      const QImage expected(":Resources/" + picture + ".png");
      QCOMPARE(
          m_area->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
          expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
      QCOMPARE(m_area->cursor().hotSpot(), QPoint(expected.width() / 2, expected.height() / 2));
    }
    sketch()->setCurrentLayerIndex(5);
    m_area->updateCursor(QCursor(Qt::CrossCursor));
    QCOMPARE(m_area->cursor().shape(), Qt::ForbiddenCursor);
  }

  // --- Layers

  // Leaving the raster tools crops the current layer back to its drawn box.
  void leavingRasterToolsCropsTheLayer() {
    RecordingTool pencil("PencilTool", TTool::RasterType);
    TTool *realPencil = tools()->getTool(QStringLiteral("Pencil"));
    tools()->bind("Pencil", &pencil);
    tools()->setTool(QStringLiteral("Pencil"));
    auto *layer = new Layer(false);
    sketch()->addLayer(layer);
    sketch()->setCurrentLayerIndex(1);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_area->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(m_area.get(), &enter);
    QCOMPARE(layer->getSize(), QSize(640, 480));
    {
      QImage img = layer->getImage();
      QPainter p(&img);
      p.fillRect(QRect(10, 20, 30, 40), Qt::black);
    }
    tools()->setTool(QStringLiteral("Recording"));
    QCOMPARE(layer->getSize(), QSize(30, 40));
    QCOMPARE(layer->getTopLeftCorner(), QPoint(10, 20));
    tools()->bind("Pencil", realPencil);
  }

  // The layer selection ends up holding exactly the layer; the same index of another sketch is
  // another layer.
  void selectLayerHoldsExactlyOneLayer() {
    sketch(0)->addLayer(new Layer(false));
    sketch(1)->addLayer(new Layer(false));
    LayerSelection *selection = TApp::instance()->getLayerSelection();
    QSignalSpy changed(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged);
    selection->selectOnly(sketch(0), sketch(0)->getLayer(1));
    QCOMPARE(TApp::instance()->getSelectionHandle()->getSelection(),
             static_cast<Selection *>(selection));
    QCOMPARE(selection->getIndices(), std::set<int>{1});
    QCOMPARE(selection->getSketch(), sketch(0));
    QCOMPARE(changed.size(), 1);
    selection->selectOnly(sketch(0), sketch(0)->getLayer(1));
    QCOMPARE(changed.size(), 1);
    selection->selectOnly(sketch(1), sketch(1)->getLayer(1));
    QCOMPARE(selection->getSketch(), sketch(1));
    QCOMPARE(selection->getIndices(), std::set<int>{1});
    selection->selectOnly(sketch(1), sketch(1)->getLayer(0));
    QCOMPARE(selection->getIndices(), std::set<int>{0});
  }

  // --- Picking

  void pickFindsTheTopObject() {
    Text *text = m_area->addText(QPointF(100, 100));
    text->setRect(QRectF(100, 100, 100, 60));
    sketch()->addArrow(new Arrow(QPointF(90, 130), QPointF(220, 130)));
    QCOMPARE(sketch()->getVectorObjectCount(), 3);
    QCOMPARE(m_area->pick(TPoint(150, 130)), 2);
    QCOMPARE(m_area->pick(TPoint(150, 105)), 1);
    QCOMPARE(m_area->pick(TPoint(2000, 2000)), -1);
    QCOMPARE(m_area->pick(TPoint(5, 470)), 0); // the camera covers the canvas
    // A tool without a viewer picks nothing, not the camera.
    RecordingTool tool;
    QCOMPARE(tool.pick(TPoint(150, 130)), -1);
    tool.setViewer(m_area.get());
    QCOMPARE(tool.pick(TPoint(150, 130)), 2);
  }

  void destroyedCanvasIsNoLongerLent() {
    press(m_area.get(), QPoint(1, 1));
    release(m_area.get(), QPoint(1, 1));
    QCOMPARE(m_tool->getViewer(), static_cast<TTool::Viewer *>(m_area.get()));
    m_area.reset();
    QCOMPARE(m_tool->getViewer(), nullptr);
  }

  // --- Dropped pictures

  void dropImportsAsOneStep() {
    const QString path = dataDir + "/import-300x200.png";
    const QImage before = sketch()->getCurrentImageCopy();
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_area.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_area.get(), &drop);
    QCOMPARE(m_stack->count(), 1);
    const QImage picture(path);
    const QImage after = sketch()->getCurrentImage();
    // Centred: ((640 - 300) / 2, (480 - 200) / 2).
    QCOMPARE(after.pixel(170, 140), picture.convertToFormat(after.format()).pixel(0, 0));
    QCOMPARE(after.pixel(169, 139), before.pixel(169, 139));
    m_stack->undo();
    QCOMPARE(sketch()->getCurrentImage(), before);
    delete data;
  }

  // Files that do not exist, so that no file another program left in /tmp is imported.
  void dragAcceptsOnlyLocalPictures_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("accepted");
    // Names in a folder of our own that hold no file, so the drop itself imports nothing.
    static const QTemporaryDir dir;
    const auto local = [](const char *name) { return QUrl::fromLocalFile(dir.filePath(name)); };
    QTest::newRow("png") << local("a.png") << true;
    QTest::newRow("tif") << local("a.tif") << true;
    QTest::newRow("JPG, suffix case counts") << local("a.JPG") << false;
    QTest::newRow("jpeg") << local("a.jpeg") << false;
    QTest::newRow("remote") << QUrl("https://example.com/a.png") << false;
  }
  void dragAcceptsOnlyLocalPictures() {
    QFETCH(QUrl, url);
    QFETCH(bool, accepted);
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(m_area.get(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_area.get(), &drop);
    QCOMPARE(m_stack->count(), 0);
  }

  void undecodablePictureIsRefusedWithAMessage() {
    const QImage before = sketch()->getCurrentImageCopy();
    m_area->importImage(dataDir + "/truncated.png");
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(sketch()->getCurrentImage(), before);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith("Cannot read file " + dataDir + "/truncated.png"),
             qPrintable(m_messages[0]));
  }
};

PLOTVANE_TEST_MAIN(TestSketchArea)
#include "test_sketcharea.moc"
