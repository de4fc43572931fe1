// The sketch canvas at 1920x1080 (a 1920x1080 sketch shown at its own size, with its camera and
// the paintbrush current): one repaint of the touched rectangle during a stroke, and one full
// repaint, each beside a plain widget that paints the same area of a ready picture with one
// QPainter call, measured in the same run. The stroke repaint should stay within 1.5 times the
// plain one, and a full repaint well within a 60 Hz frame (16.7 ms).

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "tools/sketcharea.h"

#include <QPaintEvent>
#include <QWidget>

#include <cstdio>

namespace {
// The baseline: a widget that shows a picture and nothing else.
class PlainView : public QWidget {
public:
  explicit PlainView(QImage picture) : m_picture(std::move(picture)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent *e) override {
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), m_picture, e->rect());
  }

private:
  QImage m_picture;
};

// A pencil-like dab: a filled circle of the colour into the layer, as raster tools paint.
void dab(Layer *layer, const QPoint &c, int r) {
  QImage img = layer->getImage();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  p.drawEllipse(c, r, r);
}

// Counts the paint events a widget gets: a repaint that paints nothing (a window not exposed
// there) would time nothing.
class PaintCounter : public QObject {
public:
  int count = 0;

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  TApp *tapp = TApp::instance();
  tapp->setCanvasSize(QSize(1920, 1080));
  StoryBoardHandle *handle = tapp->getStoryBoardHandle();
  handle->setStoryBoard(new Larkmere::StoryBoard());
  handle->setCanvasSize(QSize(1920, 1080));
  handle->setCameraSize(QSize(1920, 1080));

  TSmartPointerT<Larkmere::Panel> panel(new Larkmere::Panel(nullptr, true));
  Sketch *sketch = panel->getSketch();
  {
    QImage bg = sketch->getImage(0);
    paintSketchStrokes(bg, 1);
  }
  for (int i = 1; i < 3; ++i) {
    auto *layer = new Layer(false);
    QImage image = layer->getImage();
    paintSketchStrokes(image, i + 1);
    sketch->addLayer(layer);
  }
  sketch->setCurrentLayerIndex(2);

  SketchArea area;
  area.resize(1920, 1080);
  area.setSketch(sketch);
  area.show();
  PlainView plain(sketch->getOverallImage(false, false, Qt::white, 1.0, false));
  plain.resize(area.size());
  plain.show();
  QApplication::processEvents();
  // Figures of another size, or of a scaled view, would be another benchmark's.
  if (area.size() != QSize(1920, 1080) || plain.size() != area.size() ||
      !area.getMatrix().isIdentity()) {
    std::printf("canvas not at 1920x1080 shown at its own size (%dx%d)\n", area.width(),
                area.height());
    return 1;
  }

  // A stroke across the canvas: each step a dab of radius 12, then the canvas brings the layer
  // up to date and repaints what the dab touched. The paintbrush is the current tool, as in a
  // stroke, so that the canvas shows the sketch's objects over the stroke.
  tapp->getToolHandle()->setTool(QStringLiteral("PaintBrush"));
  area.startDrawing();
  Layer *layer = sketch->getCurrentLayer();
  PaintCounter areaPaints, plainPaints;
  area.installEventFilter(&areaPaints);
  plain.installEventFilter(&plainPaints);
  // Only the canvas's part is timed: the dab is the tool's.
  std::vector<double> canvasUs, plainUs;
  for (int step = 0; step < 401; ++step) {
    const QPoint c(100 + (step * 7) % 1700, 200 + (step * 3) % 700);
    const QRect touched(c - QPoint(13, 13), QSize(27, 27));
    dab(layer, c, 12);
    QElapsedTimer timer;
    timer.start();
    area.updateDrawing(touched, 1.0, false);
    area.repaint(area.getMatrix().mapRect(touched).adjusted(-1, -1, 1, 1));
    canvasUs.push_back(timer.nsecsElapsed() / 1e3);
    timer.restart();
    plain.repaint(touched.adjusted(-1, -1, 1, 1));
    plainUs.push_back(timer.nsecsElapsed() / 1e3);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  if (areaPaints.count != int(canvasUs.size()) || plainPaints.count != int(plainUs.size())) {
    std::printf("a stroke step's repaint painted nothing (%d and %d paints for %zu steps)\n",
                areaPaints.count, plainPaints.count, canvasUs.size());
    return 1;
  }
  const double strokeMs = median(canvasUs), plainStrokeMs = median(plainUs);
  area.m_drawing = false;
  area.updateBackupAndWorkImages();

  const double fullMs = medianMs([&] { area.repaint(); }, 41);
  const double plainFullMs = medianMs([&] { plain.repaint(); }, 41);

  std::printf("Sketch canvas at 1920x1080, three layers (median)\n");
  std::printf("  stroke step: plain widget repaint of the dab  %8.1f us\n", plainStrokeMs);
  std::printf("  stroke step: canvas update and repaint        %8.1f us  ratio %.2f\n", strokeMs,
              strokeMs / plainStrokeMs);
  std::printf("  full repaint: plain widget                    %8.2f ms\n", plainFullMs);
  std::printf("  full repaint: canvas                          %8.2f ms  ratio %.2f  (%.0f per "
              "second)\n",
              fullMs, fullMs / plainFullMs, 1000.0 / fullMs);
  tapp->getToolHandle()->setTool(nullptr);
  area.setSketch(nullptr);
  panel.reset();
  handle->setStoryBoard(nullptr);
  return 0;
}
