// A 500-point paintbrush stroke of size 30 on a 1920x1080 layer, per move event and in total,
// beside a plain QPainter drawing the same polyline as round-capped antialiased line segments
// of width 30 onto a picture of the same size shown in a window that repaints what each segment
// touched, measured in the same run. At full opacity the
// brush paints the layer; at half opacity it paints the work pixmap, and every move event also
// recomposes the touched rectangle of the layer from its pre-stroke copy and the work pixmap, as
// the canvas does for its live display; every move event is followed by the canvas's repaint of
// what it touched. Goal: at most 2x the baseline and below 2 ms a move event, so that a 200 Hz
// pen never lags.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "app/panelhandle.h"
#include "tools/sketcharea.h"
#include "app/tool.h"

#include "tproperty.h"

#include <QPaintEvent>
#include <QUndoStack>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace {
const QSize canvas(1920, 1080);

// 500 pointer points along a wavy path across the canvas, about 3 pixels apart.
std::vector<QPointF> strokePath() {
  std::vector<QPointF> points;
  for (int i = 0; i < 500; ++i)
    points.emplace_back(100 + i * 3.2, 540 + 300 * std::sin(i * 0.02));
  return points;
}

// Times the move events (with their live display) apart from the whole stroke, which adds the
// press and the release with its undo record.
struct StrokeTimes {
  double moves = 0, total = 0;
};
StrokeTimes toolStroke(TTool *tool, SketchArea &viewer, const std::vector<QPointF> &path) {
  QElapsedTimer all, drags;
  all.start();
  tool->setViewer(&viewer);
  TMouseEvent e;
  tool->leftButtonDown(TPointD(path[0].x(), path[0].y()), e);
  drags.start();
  for (size_t i = 1; i < path.size(); ++i) {
    tool->leftButtonDrag(TPointD(path[i].x(), path[i].y()), e);
    QCoreApplication::processEvents(); // the live display
  }
  const qint64 dragNs = drags.nsecsElapsed();
  tool->leftButtonUp(TPointD(path.back().x(), path.back().y()), e);
  return {dragNs / 1e6, all.nsecsElapsed() / 1e6};
}

// The baseline's window: it shows its picture and repaints what a segment touched.
class PlainView : public QWidget {
public:
  QImage image{canvas, QImage::Format_ARGB32_Premultiplied};

protected:
  void paintEvent(QPaintEvent *e) override {
    QPainter p(this);
    p.fillRect(e->rect(), Qt::white);
    p.drawImage(e->rect(), image, e->rect());
  }
};

void plainStroke(PlainView &view, const std::vector<QPointF> &path) {
  for (size_t i = 1; i < path.size(); ++i) {
    QPainter p(&view.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 30, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(path[i - 1], path[i]);
    p.end();
    view.update(QRectF(path[i - 1], path[i]).normalized().adjusted(-16, -16, 16, 16).toRect());
    QCoreApplication::processEvents();
  }
}
} // namespace

int main(int argc, char **argv) {
  BenchApplication app(argc, argv);
  TApp *tapp = TApp::instance();
  QUndoStack stack;
  tapp->setUndoStack(&stack);
  tapp->setCanvasSize(canvas);
  tapp->setCameraSize(canvas);
  auto *sb = new Larkmere::StoryBoard();
  sb->setCanvasSize(canvas);
  tapp->getStoryBoardHandle()->setStoryBoard(sb);
  auto *scene = new Larkmere::Scene(false);
  sb->insertSceneEntry(0, scene);
  sb->update();
  Sketch *sketch = scene->getPanel(0)->getSketch();
  sketch->addLayer(new Layer(false));
  sketch->setCurrentLayerIndex(1);
  tapp->getPanelHandle()->setPanel(scene->getPanel(0));

  tapp->getToolHandle()->setTool(QStringLiteral("PaintBrush"));
  TTool *brush = tapp->getToolHandle()->getTool();
  TPropertyGroup *props = brush->getProperties(0);
  static_cast<TDoubleProperty *>(props->getProperty(0))->setValue(30);
  const std::vector<QPointF> path = strokePath();
  const int moveCount = int(path.size()) - 1;
  const int runs = 7;

  PlainView plain;
  plain.image.fill(Qt::transparent);
  plain.resize(canvas);
  plain.show();
  QCoreApplication::processEvents();
  const double base = medianMs([&] { plainStroke(plain, path); }, runs);
  std::printf("plain QPainter segments:        %8.2f ms total, %6.3f ms a move event\n", base,
              base / moveCount);
  // The first pass runs in a fresh heap: glibc hands the freed undo images at the top of the heap
  // back to the kernel, and the next records fault their pages in again (costly on virtual
  // machines). Once the heap holds other blocks above them, as in a program that has been
  // drawing a while, the second pass shows the steady cost.
  int pass = 0;
  bool measured = measuredWork({{"the plain segments", base}});
  for (double opacity : {100.0, 50.0, 100.0, 50.0}) {
    const char *when = pass++ < 2 ? "fresh heap" : "steady    ";
    static_cast<TDoubleProperty *>(props->getProperty(1))->setValue(opacity);
    brush->onPropertyChanged("Opacity:");
    SketchArea viewer;
    viewer.setSketch(sketch);
    viewer.resize(canvas);
    viewer.show();
    QCoreApplication::processEvents();
    // The baseline is timed again between the brush's strokes: a busy moment of the machine then
    // slows both sides alike instead of only the one it falls on.
    std::vector<double> moveMs, totalMs, plainMs;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t0;
      t0.start();
      plainStroke(plain, path);
      plainMs.push_back(t0.nsecsElapsed() / 1e6);
      const StrokeTimes t = toolStroke(brush, viewer, path);
      moveMs.push_back(t.moves);
      totalMs.push_back(t.total);
      stack.clear();
    }
    for (std::vector<double> *v : {&moveMs, &totalMs, &plainMs})
      std::sort(v->begin(), v->end());
    const double moves = moveMs[runs / 2], total = totalMs[runs / 2], beside = plainMs[runs / 2];
    std::printf("paintbrush at %3.0f%%, %s: %8.2f ms total, %6.3f ms a move event, %.2fx "
                "(plain segments beside it %.2f ms)\n",
                opacity, when, total, moves / moveCount, total / beside, beside);
    measured &= measuredWork({{"the paintbrush's move events", moves}, {"the plain segments", beside}});
    // The strokes must show on the canvas, or the figures time a brush that paints nothing.
    const QImage shown = viewer.grab().toImage();
    const QPoint on = viewer.getMatrix().map(path[path.size() / 2]).toPoint();
    if (shown.pixel(on) == shown.pixel(viewer.getMatrix().map(QPointF(2, 2)).toPoint())) {
      std::printf("  the paintbrush's strokes do not show on the canvas\n");
      measured = false;
    }
  }
  tapp->getToolHandle()->setTool(nullptr);
  tapp->getPanelHandle()->setPanel(nullptr);
  tapp->getStoryBoardHandle()->setStoryBoard(nullptr);
  tapp->setUndoStack(nullptr);
  return measured ? 0 : 1;
}
