#include "testmain.h"

#include "canvasfixture.h"

#include "model/layer.h"
#include "tools/viewtools.h"

#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace {
// A stroke's edge repainted through a rotated view samples the layers from another origin than
// a whole repaint: its antialiased pixels may land this many levels apart. Leftovers of the frame
// or an overlay differ by far more.
constexpr int Tolerance = 16;

// Pixels where the two pictures differ by more than the given amount in a channel.
int differing(const QImage &a, const QImage &b, int tolerance, QRect *where = nullptr) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return x.width() * x.height() + 1;
  int n = 0;
  QRect box;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance) {
        ++n;
        box |= QRect(i, j, 1, 1);
      }
    }
  if (where) *where = box;
  return n;
}
} // namespace

// What the canvas's partial repaints leave on the screen is compared with a whole repaint of the
// same state after each step: the offscreen platform's screen grab reads the window's backing
// store, which holds what every repaint so far drew.
class TestCanvasRepaint : public QObject {
  Q_OBJECT

  CanvasFixture f;
  Layer *m_layer = nullptr;
  qint64 m_now = 0;

  // The layer moved with the layer edit tool, so that its frame crosses the canvas.
  void moveLayer() {
    f.setTool("Edit");
    f.drag({QPointF(150, 140), QPointF(170, 150), QPointF(190, 160)});
    f.setTool("PaintBrush");
  }

  void addLayer(const QRect &block, const QColor &colour) {
    m_layer = new Layer(false);
    f.sketch()->addLayer(m_layer);
    f.sketch()->setCurrentLayerIndex(f.sketch()->getLayerCount() - 1);
    QImage image = m_layer->getImage();
    QPainter p(&image);
    p.fillRect(block, colour);
    p.end();
    m_layer->updatePixmapBBox();
  }

  // The window's pixels where the canvas is, as the repaints so far left them.
  QImage onScreen(QWidget *widget) {
    const QPixmap all = f.host.screen()->grabWindow(f.host.winId());
    return all.copy(QRect(widget->mapTo(&f.host, QPoint(0, 0)), widget->size())).toImage();
  }

  // Repaints still due are waited for, the frames after a quick repaint (they come after a pause)
  // and the updates posted: what differs then is left on the screen for good.
  int settledDifference(SketchArea *canvas, QRect *where = nullptr) {
    if (!QTest::qWaitFor([canvas] { return !canvas->isOverlayDue(); })) return -1;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return differing(onScreen(canvas), canvas->grab().toImage(), Tolerance, where);
  }

  void compare(const char *step) {
    QRect where;
    const int n = settledDifference(f.area.get(), &where);
    QVERIFY2(n == 0, qPrintable(QStringLiteral("%1: %2 pixels differ in (%3,%4 %5x%6)")
                                    .arg(step)
                                    .arg(n)
                                    .arg(where.x())
                                    .arg(where.y())
                                    .arg(where.width())
                                    .arg(where.height())));
  }

  void wheel(const QPointF &world, int delta) {
    const QPointF pos(CanvasFixture::win(world));
    QWheelEvent e(pos, f.area->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.area.get(), &e);
  }

  // Window-space drag for the view tools (world points at the start view are not where the
  // pointer is once the view changed).
  void winDrag(const QList<QPoint> &points) {
    auto send = [&](QEvent::Type type, const QPoint &pos, Qt::MouseButton b, Qt::MouseButtons bs) {
      QMouseEvent e(type, QPointF(pos), f.area->mapToGlobal(QPointF(pos)), b, bs, Qt::NoModifier);
      QApplication::sendEvent(f.area.get(), &e);
    };
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < points.size(); ++i) {
      m_now += 100;
      send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
  }

private slots:
  void initTestCase() {
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    ToolStopWatch::setClock([this] { return m_now; });
  }
  void init() {
    m_now = 0;
    f.build();
    addLayer(QRect(100, 100, 100, 80), Qt::black);
    f.setTool("PaintBrush");
    QTest::qWait(50);
  }
  void cleanup() { f.teardown(); }
  void cleanupTestCase() { ToolStopWatch::setClock({}); }

  // A pan or zoom repaints quickly without the layer frame; the frame comes back once the view
  // stands still.
  void viewChangeBringsTheFrameBack_data() {
    QTest::addColumn<bool>("wheel");
    QTest::newRow("wheel zoom") << true;
    QTest::newRow("middle-button pan") << false;
  }
  void viewChangeBringsTheFrameBack() {
    QFETCH(bool, wheel);
    moveLayer();
    compare("before");
    if (wheel) {
      this->wheel(QPointF(320, 240), -240);
    } else {
      f.send(QEvent::MouseButtonPress, QPointF(300, 300), Qt::MiddleButton, Qt::MiddleButton);
      f.send(QEvent::MouseMove, QPointF(330, 315), Qt::NoButton, Qt::MiddleButton);
      f.send(QEvent::MouseButtonRelease, QPointF(330, 315), Qt::MiddleButton, Qt::NoButton);
    }
    compare("after");
  }

  // The frame shown is the current layer's, also right after another layer became current.
  void layerChangeMovesTheFrame() {
    moveLayer();
    f.area->rotate(TPointD(320, 240), 25);
    compare("rotated");
    f.sketch()->setCurrentLayerIndex(0);
    compare("background current");
    f.sketch()->setCurrentLayerIndex(1);
    compare("moved layer current");
  }

  // Each kind of tool shows its own frame: the selection frames the background layer too.
  void toolSwitchRepaints() {
    f.sketch()->setCurrentLayerIndex(0);
    compare("brush");
    f.setTool("Selection");
    compare("selection");
    f.sketch()->setCurrentLayerIndex(1);
    f.setTool("PaintBrush");
    compare("brush again");
  }

  // A stroke repaints its area without the frame; the frame is drawn there again at its end.
  void strokeEndRedrawsTheFrame() {
    moveLayer();
    wheel(QPointF(320, 240), -120);
    f.area->rotate(TPointD(320, 240), -15);
    QTest::qWait(120);
    // Across the moved layer's left edge at world x 40; the fixture takes points of the start
    // view, where a window pixel is half a unit.
    const QPointF a = f.area->worldToWin(QPointF(20, 200)) / CanvasFixture::Zoom;
    const QPointF b = f.area->worldToWin(QPointF(70, 215)) / CanvasFixture::Zoom;
    // Each piece repaints before the next, as under a hand's pace.
    f.press(a);
    for (double t : {0.25, 0.5, 0.75, 1.0}) {
      f.moveTo(a + (b - a) * t);
      QTest::qWait(20);
    }
    f.release(b);
    compare("stroke");
  }

  // Only the current panel's canvas shows the tool's overlay: a panel switch takes it along.
  void panelSwitchTakesTheOverlayAlong() {
    SketchArea other(&f.host);
    other.setSketch(f.sketch(1));
    other.setGeometry(0, 980, 160, 120);
    other.show();
    f.area->resize(640, 480);
    auto compareOther = [&](const char *step) {
      const int n = settledDifference(&other);
      QVERIFY2(n == 0, qPrintable(QStringLiteral("%1: %2 pixels differ").arg(step).arg(n)));
    };
    f.setTool("Selection");
    f.drag({QPointF(50, 50), QPointF(100, 90), QPointF(130, 115)});
    compare("selected");
    TApp::instance()->getPanelHandle()->setPanel(f.scene->getPanel(1));
    compare("other panel current");
    compareOther("other panel current");
    f.setTool("Rotate");
    TApp::instance()->getPanelHandle()->setPanel(f.scene->getPanel(0));
    compare("first panel current");
    compareOther("first panel current");
    other.setSketch(nullptr);
  }

  // A canvas much smaller than its view: a repaint of a piece at the canvas's edge shows the
  // edge as a whole repaint does, without a fringe blended from outside the canvas.
  void edgePieceMatchesWholeRepaint() {
    f.teardown();
    f.build(0, QSize(64, 48));
    f.area->setShowVectorObjects(false);
    f.area->update();
    f.setTool("PaintBrush");
    compare("whole");
    // What a tool invalidates near the top-left corner, 20 window pixels a canvas unit.
    f.area->update(QRect(0, 0, 300, 200));
    compare("corner piece");
    f.area->update(QRect(1000, 700, 280, 260));
    compare("opposite corner piece");
  }

  // A user's sequence over a zoomed and rotated view: after every step the screen shows what a
  // whole repaint shows.
  void mixedSequence() {
    moveLayer();
    compare("start");
    f.drag({QPointF(300, 200), QPointF(320, 210), QPointF(340, 230)});
    compare("stroke");
    wheel(QPointF(320, 240), 240);
    compare("zoom in");
    f.area->rotate(TPointD(320, 240), 30);
    compare("rotate");
    f.hover(QPointF(100, 100));
    compare("hover");
    f.drag({QPointF(200, 200), QPointF(220, 210), QPointF(240, 230)});
    compare("second stroke");
    f.setTool("Selection");
    compare("selection tool");
    f.drag({QPointF(150, 150), QPointF(200, 190), QPointF(260, 230)});
    compare("selected");
    f.drag({QPointF(200, 190), QPointF(220, 200), QPointF(240, 220)});
    compare("selection moved");
    f.setTool("Pan");
    winDrag({QPoint(400, 400), QPoint(420, 410), QPoint(450, 430)});
    compare("pan tool");
    f.setTool("Rotate");
    winDrag({QPoint(900, 400), QPoint(910, 450), QPoint(920, 500)});
    compare("rotate tool");
    f.setTool("Zoom");
    winDrag({QPoint(600, 400), QPoint(600, 420), QPoint(600, 450)});
    compare("zoom tool");
    f.setTool("Arrow");
    f.drag({QPointF(100, 300), QPointF(150, 320), QPointF(200, 350)});
    compare("arrow");
    f.setTool("Camera");
    f.drag({QPointF(200, 150), QPointF(300, 220), QPointF(400, 300)});
    compare("camera box");
    f.setTool("PaintBrush");
    compare("brush again");
    f.drag({QPointF(250, 200), QPointF(260, 210), QPointF(270, 230)});
    compare("third stroke");
    // A quick pencil stroke: its last piece, drawn at the release, shows in full.
    f.setTool("Pencil");
    f.drag({QPointF(150, 260), QPointF(170, 262), QPointF(330, 300)});
    compare("pencil stroke");
  }
};

PLOTVANE_TEST_MAIN(TestCanvasRepaint)
#include "test_canvasrepaint.moc"
