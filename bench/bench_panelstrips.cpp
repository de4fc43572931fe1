// The timeline's timing bands over a 1000-panel storyboard, every panel with a thumbnail, a
// moving camera and three animated layers: the time to repaint the panel, camera and three
// animation strips per scroll step (a tenth of the view) at scales 0.04, 1 and 1.8, and per zoom
// step through the whole zoom range, beside a plain QPainter drawing the same blocks, lines, bars,
// scene numbers, markers and pictures, measured in the same run. Goals: under 16.7 ms a step (60
// frames a second) and within 1.5x of the plain drawing.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timeline.h"
#include "timeline/timelinetestseam.h"

#include <QScrollBar>

#include <cstdio>

namespace {
constexpr int kPanels = 1000, kPanelsPerScene = 10, kLayers = 3, kWidth = 1600;

Layer *movingLayer(int startOffset) {
  auto *layer = new Layer(QSize(16, 16), false);
  Placement end;
  end.pos = QPointF(30, 0);
  end.updateMatrix();
  layer->setPlacement(end, Layer::EndMatrix);
  layer->startOffset = startOffset;
  layer->easeIn = startOffset + 4;
  layer->endOffset = 2;
  layer->easeOut = 8;
  return layer;
}

void buildStoryBoard() {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setFPS(24);
  // Small sketches: the thumbnails are given, not drawn, so only the bands are measured.
  handle->setCanvasSize(QSize(64, 36));
  for (int s = 0; s < kPanels / kPanelsPerScene; ++s) {
    auto *scene = new Larkmere::Scene(true);
    for (int p = 0; p < kPanelsPerScene; ++p) {
      auto *panel = new Larkmere::Panel(scene, true);
      panel->setTime(48);
      Sketch *sketch = panel->getSketch();
      auto *camera = new Camera();
      camera->hasStart = camera->hasEnd = true;
      camera->startOffset = 4;
      camera->easeIn = 10;
      camera->easeOut = 12;
      camera->endOffset = 6;
      sketch->setCamera(camera);
      for (int k = 0; k < kLayers; ++k)
        sketch->addLayer(movingLayer(2 * k));
    }
    sb->insertSceneEntry(s, scene);
  }
  sb->renumberScenes();
  sb->update();
}

QImage thumbnail(int i) {
  QImage image(TimeLine::thumbnailSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromHsv(i * 37 % 360, 90, 230));
  return image;
}

struct Bands {
  QList<QWidget *> strips;
  QList<int> tops;
  int height = 0;
};

Bands bandsOf(TimeLine &t) {
  Bands b;
  b.strips << t.getPanelStrip() << t.getCameraStrip();
  for (int k = 0; k < kLayers; ++k)
    b.strips << t.getAnimationStrip(k);
  for (QWidget *w : b.strips) {
    b.tops << b.height;
    b.height += w->height();
  }
  return b;
}

void renderBands(const Bands &b, QImage &image) {
  for (int k = 0; k < b.strips.size(); ++k)
    b.strips[k]->render(&image, QPoint(0, b.tops[k]));
}

// A motion bar as the bands draw it: the bar, two ease phases and their handle lines.
void plainMotion(QPainter &p, int y, int h, int xa, int xi, int xo, int xb, const QColor &bar) {
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  p.drawPolygon(QPolygon({QPoint(xa, y + h - 1), QPoint(xa, y + h / 2), QPoint(xa + 6, y),
                          QPoint(xb - 6, y), QPoint(xb, y + h / 2), QPoint(xb, y + h - 1)}));
  p.setBrush(QColor(210, 210, 210));
  p.drawPolygon(QPolygon({QPoint(xa, y + h - 1), QPoint(xa, y + h / 2), QPoint(xa + 6, y),
                          QPoint(xi - 1, y), QPoint(xi - 1, y + h - 1)}));
  p.drawPolygon(QPolygon({QPoint(xo + 2, y + h - 1), QPoint(xo + 2, y), QPoint(xb - 6, y),
                          QPoint(xb, y + h / 2), QPoint(xb, y + h - 1)}));
  p.setPen(Qt::black);
  for (int x : {xi - 1, xi + 1, xo - 1, xo + 1})
    p.drawLine(x, y, x, y + h - 2);
  p.setPen(Qt::white);
  p.drawLine(xi, y, xi, y + h - 2);
  p.drawLine(xo, y, xo, y + h - 2);
}

// What the bands draw, by plain QPainter calls from values computed in place: each visible
// panel's block, edge line, scene number and thumbnail, and its camera and layer bars.
void plainBands(const TimeLine &t, const Bands &b, const QList<QImage> &thumbnails, QImage &image) {
  QPainter p(&image);
  const double s = t.getScaleFactor();
  const qint64 origin = t.transformedPos(0);
  for (int k = 0; k < b.strips.size(); ++k)
    p.fillRect(0, b.tops[k], kWidth, b.strips[k]->height(), QColor(140, 140, 140));
  QFont font = p.font();
  font.setPointSize(8);
  p.setFont(font);
  const int ph = b.strips[0]->height();
  for (int i = 0; i < kPanels; ++i) {
    const qint64 x0 = qint64(i * 480 * s) - origin, x1 = qint64((i + 1) * 480 * s) - origin;
    if (x1 < 0) continue;
    if (x0 > kWidth) break;
    const int l = int(std::max<qint64>(x0, -20)), r = int(std::min<qint64>(x1, kWidth + 20));
    p.fillRect(l, 0, r - l, ph - 1, QColor(200, 200, 180));
    p.setPen(Qt::black);
    for (int k = 0; k < b.strips.size(); ++k)
      p.drawLine(l, b.tops[k], l, b.tops[k] + b.strips[k]->height() - 1);
    // The scene number as the panel strip shows it, elided when it does not fit.
    QString text = QStringLiteral(" %1 ").arg(i / kPanelsPerScene + 1);
    if (p.fontMetrics().horizontalAdvance(text) > x1 - x0)
      text = p.fontMetrics().elidedText(text, Qt::ElideRight, int(x1 - x0));
    if (p.fontMetrics().horizontalAdvance(text) < x1 - x0) p.drawText(l + 4, ph - 5, text);
    if (x1 - x0 > 80) {
      const QImage &image = thumbnails[i];
      const int ix = int(x0 + (x1 - x0 - image.width()) / 2), iy = (ph - image.height()) / 2;
      p.drawImage(ix, iy, image);
      p.setPen(QColor(150, 150, 150));
      p.setBrush(Qt::NoBrush);
      p.drawRect(ix, iy - 1, image.width() - 1, image.height());
    }
    auto px = [&](int frame) { return int(qint64((i * 48 + frame) * 10 * s) - origin); };
    for (int k = 1; k < b.strips.size(); ++k)
      plainMotion(p, b.tops[k], b.strips[k]->height(), px(4), px(10), px(36), px(42),
                  QColor(120, 150, 200));
  }
  // Each band's bottom line and the current frame's marker across it.
  const int marker = int(qint64(t.getCurrentFrame() * 10 * s) - origin);
  for (int k = 0; k < b.strips.size(); ++k) {
    const int top = b.tops[k], h = b.strips[k]->height();
    // Filled, as the strips do: a one-pixel rectangle costs a fraction of a line this long.
    p.fillRect(0, top + h - (k == 0 ? 2 : 1), kWidth, 1,
               k == 0 ? QColor(60, 60, 60) : QColor(Qt::black));
    if (marker < -1 || marker > kWidth) continue;
    p.setPen(QColor(60, 60, 60));
    p.drawLine(marker - 1, top, marker - 1, top + h + 1);
    p.drawLine(marker + 1, top, marker + 1, top + h + 1);
    p.setPen(Qt::white);
    p.drawLine(marker, top, marker, top + h + 1);
  }
}

struct Step {
  double ours = 0, plain = 0;
};

template <class Move>
Step perStep(TimeLine &t, const Bands &b, const QList<QImage> &thumbnails, QImage &image, int steps,
             Move move) {
  std::vector<double> ours, plain;
  for (int i = 0; i < steps; ++i) {
    move(i);
    QElapsedTimer a;
    a.start();
    renderBands(b, image);
    ours.push_back(a.nsecsElapsed() / 1e6);
    QElapsedTimer c;
    c.start();
    plainBands(t, b, thumbnails, image);
    plain.push_back(c.nsecsElapsed() / 1e6);
  }
  std::sort(ours.begin(), ours.end());
  std::sort(plain.begin(), plain.end());
  return {ours[ours.size() / 2], plain[plain.size() / 2]};
}

void print(const char *what, double scale, const Step &s) {
  std::printf("  %-5s at scale %4.2f: strips %6.2f ms, plain QPainter %6.2f ms   ratio %.2f"
              "   (goals < 16.7 ms, <= 1.5)\n",
              what, scale, s.ours, s.plain, s.ours / s.plain);
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  buildStoryBoard();
  for (int k = 0; k < kLayers; ++k)
    TApp::instance()->setAnimationStripVisible(k, true);
  TimeLine t;
  t.resize(kWidth, t.height());
  t.show();
  t.reset(true);
  t.updateHeight();
  QApplication::processEvents();
  QList<QImage> thumbnails;
  for (int i = 0; i < kPanels; ++i) {
    thumbnails << thumbnail(i);
    TimeLineTestSeam::replacePanelImage(t, i, thumbnails.last());
  }
  const Bands b = bandsOf(t);
  QImage image(kWidth, b.height, QImage::Format_ARGB32_Premultiplied);
  std::printf("panel, camera and %d animation strips of %d panels, %d px wide, median per step:\n",
              kLayers, kPanels, kWidth);
  const int middle = kPanels * 48 / 2;
  // Scales 0.04, 1 and 1.8.
  for (int zoom : {TimeLine::MinZoom, 0, TimeLine::MaxZoom}) {
    t.setZoomFactor(zoom, middle);
    QApplication::processEvents();
    const int start = t.getScrollValue();
    const int step = std::max(1, int(kWidth / t.getScaleFactor() / 10));
    const Step s = perStep(t, b, thumbnails, image, 40,
                           [&](int i) { t.horizontalScrollBar()->setValue(start + i * step); });
    print("scroll", t.getScaleFactor(), s);
  }
  const Step z = perStep(t, b, thumbnails, image, TimeLine::MaxZoom - TimeLine::MinZoom + 1,
                         [&](int i) { t.setZoomFactor(TimeLine::MinZoom + i, middle); });
  std::printf("  zoom step %d..%d:        strips %6.2f ms, plain QPainter %6.2f ms   ratio %.2f"
              "   (goals < 16.7 ms, <= 1.5)\n",
              TimeLine::MinZoom, TimeLine::MaxZoom, z.ours, z.plain, z.ours / z.plain);
  return 0;
}
