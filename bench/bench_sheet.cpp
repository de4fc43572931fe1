// The exposure-sheet view: a full repaint of a page and a stroke-sized repaint (40 x 40 window
// pixels), at zoom 1 and 2.5, each beside a plain widget whose one QPainter draws the same grid
// lines and row texts at the same zoom with no culling, measured in the same run.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "model/dialogue.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "xsheet/xsheetviewer.h"

#include <QPaintEvent>
#include <QWidget>

#include <cstdio>

namespace {
// The baseline: the sheet's lines and row numbers drawn plainly.
class PlainSheet : public QWidget {
public:
  double zoom = 1.0;

protected:
  void paintEvent(QPaintEvent *e) override {
    QPainter p(this);
    // The clip is set before the scaling, so it stays in window pixels. It limits what gets
    // painted, but the loops below still issue every line and text.
    p.setClipRect(e->rect());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(zoom, zoom);
    p.fillRect(QRectF(0, 0, 1122.24, 1586.88), Qt::white);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(8);
    p.setFont(font);
    for (int r = 0; r < 100; ++r) {
      const int y = 256 + 13 * r;
      // The remainder is 0 on each tenth row, so r = 9 draws a black line at y = 373 and the nine
      // before it are grey.
      p.setPen((r + 1) % 10 ? QColor(200, 200, 200) : Qt::black);
      p.drawLine(17, y, 1106, y);
      p.setPen(Qt::black);
      p.drawText(390, y - 3, QString::number((r + 1) % 10));
      p.drawText(970, y - 3, QString::number(r + 1));
    }
    for (int x :
         {16, 381, 406, 526, 566, 606, 646, 686, 726, 766, 806, 846, 876, 906, 936, 966, 991, 1106})
      p.drawLine(x, 230, x, 1543);
  }
};

// repaint() paints before it returns, whereas update() would only queue the work and leave it
// outside the timed call.
template <class W> double repaintMs(W *w, const QRect &rect) {
  return medianMs([&] { w->repaint(rect); }, 40);
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  TApp *tapp = TApp::instance();
  auto *sb = new Larkmere::StoryBoard();
  tapp->getStoryBoardHandle()->setStoryBoard(sb);
  for (int i = 0; i < 3; ++i)
    sb->addDialogue(new Dialogue());
  for (int f = 1; f <= 100; f += 3)
    sb->getDialogue(0)->addElement(f, "AH", "line");
  auto *scene = new Larkmere::Scene(true);
  // The panels add up to 150 frames, so at 100 frames a page the scene runs past page 0, the one
  // measured.
  for (int d : {12, 30, 40, 18, 50})
    (new Larkmere::Panel(scene, true))->setTime(d);
  sb->insertSceneEntry(0, scene);
  sb->update();

  XSheetViewer view;
  tapp->setXSheetViewer(&view);
  sb->updateXSheetPages(100);
  XSheetPage *page = scene->getXSheetPage(0);
  page->createXSheetLayer();
  view.resize(1200, 1000);
  view.show();
  view.setXSheetPage(page);
  PlainSheet plain;
  plain.resize(1200, 1000);
  plain.show();
  // Delivers the pending show, resize and first paint events now, so that they don't fall into the
  // first timing.
  QApplication::processEvents();

  // In window pixels at both zooms: at 2.5 it covers only 16 x 16 sheet units.
  const QRect stroke(200, 400, 40, 40);
  std::printf("exposure-sheet repaint (ms, median of 40)   ours    plain   ratio\n");
  for (double zoom : {1.0, 2.5}) {
    if (zoom != 1.0) view.zoom(QPoint(0, 0), zoom);
    plain.zoom = zoom;
    // A scroll area shows its contents on its viewport, so the repaint goes there and not to the
    // view itself.
    const double fullOurs = repaintMs(view.viewport(), view.viewport()->rect());
    const double fullPlain = repaintMs(&plain, plain.rect());
    const double strokeOurs = repaintMs(view.viewport(), stroke);
    const double strokePlain = repaintMs(&plain, stroke);
    std::printf("full page at zoom %.1f                  %7.3f  %7.3f  %6.2f\n", zoom, fullOurs,
                fullPlain, fullOurs / fullPlain);
    std::printf("stroke rectangle at zoom %.1f           %7.3f  %7.3f  %6.2f\n", zoom, strokeOurs,
                strokePlain, strokeOurs / strokePlain);
  }
  // The view is a local that dies on return, so the application must let go of its pointer first.
  tapp->setXSheetViewer(nullptr);
  return 0;
}
