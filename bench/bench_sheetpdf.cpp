// The exposure-sheet PDF: seconds and bytes per page for a storyboard of 300 sheet pages (three
// scenes of 10000 frames) with 0, 5 and 10 thumbnails a page, in screen and high resolution,
// each beside a bare QPdfWriter loop that draws the same lines, row texts, page drawing and
// thumbnail pictures at the same resolution, in the same run. An argument sets another page
// count (a multiple of 3).

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "sheet/sheetpdf.h"
#include "xsheet/xsheetviewer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <cstdio>

namespace {

// Three scenes of the pages given, their panels `panelFrames` long; the pages' thumbnails made
// (none for 0) and a stroke on every page drawing.
Larkmere::StoryBoard *makeStoryBoard(int pages, int panelFrames, bool thumbnails) {
  TApp *app = TApp::instance();
  auto *sb = new Larkmere::StoryBoard();
  app->getStoryBoardHandle()->setStoryBoard(sb);
  app->getStoryBoardHandle()->setCanvasSize(QSize(64, 36));
  app->setThumbnailSize(30);
  for (int s = 0; s < 3; ++s) {
    auto *scene = new Larkmere::Scene(true);
    for (int f = 0; f < pages / 3 * 100; f += panelFrames)
      (new Larkmere::Panel(scene, true))->setTime(panelFrames);
    sb->insertSceneEntry(s, scene);
  }
  sb->renumberScenes();
  sb->update();
  sb->updateXSheetPages(100);
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < sb->getScene(s)->getXSheetPageCount(); ++i) {
      XSheetPage *page = sb->getScene(s)->getXSheetPage(i);
      page->createXSheetLayer();
      QImage image = page->getSketch()->getCurrentLayer()->getImage();
      QPainter(&image).fillRect(40, 40 + i, 200, 8, Qt::black);
      if (thumbnails) page->generateThumbnails();
    }
  return sb;
}

// The baseline's page: the sheet's lines and texts, the drawing and the thumbnail pictures.
void drawPlainPage(QPainter &p, double scale, const QImage &drawing, const QImage &thumb,
                   int thumbs, int page) {
  p.save();
  p.scale(scale, scale);
  p.setPen(Qt::black);
  p.drawRect(QRectF(0, 0, 1122.24, 1586.88));
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(14);
  p.setFont(font);
  p.drawText(50, 46, QStringLiteral("Production:"));
  p.drawText(50, 66, QStringLiteral("Title:"));
  p.drawText(50, 86, QStringLiteral("Episode:"));
  font.setPixelSize(8);
  p.setFont(font);
  for (int r = 0; r < 100; ++r) {
    const int y = 256 + 13 * r;
    p.setPen((r + 1) % 10 ? QColor(200, 200, 200) : Qt::black);
    p.drawLine(17, y, 1106, y);
    p.setPen(Qt::black);
    p.drawText(390, y - 3, QString::number((r + 1) % 10));
    p.drawText(970, y - 3, QString::number(page * 100 + r + 1));
  }
  for (int x :
       {16, 381, 406, 526, 566, 606, 646, 686, 726, 766, 806, 846, 876, 906, 936, 966, 991, 1106})
    p.drawLine(x, 230, x, 1543);
  p.drawImage(QPointF(16.32, 243), drawing);
  p.restore();
  for (int t = 0; t < thumbs; ++t)
    p.drawImage(QPointF(16.32 * scale, (243 + 130 * t) * scale), thumb);
}

struct Figures {
  double seconds = 0;
  double bytesPerPage = 0;
};

Figures plainLoop(const QString &path, int pages, int thumbs, int dpi, const QSize &thumbSize) {
  QElapsedTimer timer;
  timer.start();
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A3));
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double scale = std::min(writer.width() / 1122.24, writer.height() / 1586.88);
    QImage drawing(365, 1300, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    for (int i = 0; i < pages; ++i) {
      if (i) writer.newPage();
      QPainter(&drawing).fillRect(40, 40 + i % 100, 200, 8, Qt::black);
      // A freshly made picture a thumbnail, as the sheet renders each at the output size.
      QImage thumb(thumbSize * scale, QImage::Format_RGB32);
      thumb.fill(QColor(255, 255, 255 - i % 50));
      drawPlainPage(p, scale, drawing, thumb, thumbs, i % 100);
    }
  }
  return {timer.nsecsElapsed() / 1e9, QFileInfo(path).size() / double(pages)};
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(3, QString(argv[1]).toInt() / 3 * 3) : 300;
  XSheetViewer viewer;
  TApp::instance()->setXSheetViewer(&viewer);
  QTemporaryDir dir;
  std::printf("exposure-sheet PDF, %d A3 pages: seconds, bytes a page; plain QPdfWriter loop\n",
              pages);
  for (int thumbs : {0, 5, 10}) {
    Larkmere::StoryBoard *sb = makeStoryBoard(pages, thumbs ? 100 / thumbs : 100, thumbs > 0);
    QSize thumbSize(109, 61);
    if (XSheetPage *page = sb->getScene(0)->getXSheetPage(0))
      if (page->getVectorObjectCount() > 0)
        thumbSize = page->getVectorObject(0)->boundingRect().size().toSize();
    for (bool high : {false, true}) {
      sb->setPrintHighRes(high);
      const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
      QElapsedTimer timer;
      timer.start();
      const DocumentStatus status = SheetPdf::write(path, sb, 0, 2, viewer);
      const double seconds = timer.nsecsElapsed() / 1e9;
      const double bytes = QFileInfo(path).size() / double(pages);
      if (!status.ok()) std::printf("  failed: %s\n", qPrintable(status.message()));
      const int dpi =
          QPrinter(high ? QPrinter::HighResolution : QPrinter::ScreenResolution).resolution();
      const Figures plain =
          plainLoop(dir.filePath(QStringLiteral("plain.pdf")), pages, thumbs, dpi, thumbSize);
      std::printf("  %2d thumbnails, %4d dpi: %7.2f s %9.0f B | plain %7.2f s %9.0f B | ratio "
                  "%.2f time, %.2f size\n",
                  thumbs, dpi, seconds, bytes, plain.seconds, plain.bytesPerPage,
                  seconds / plain.seconds, bytes / plain.bytesPerPage);
      std::fflush(stdout);
    }
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }
  TApp::instance()->setXSheetViewer(nullptr);
  return 0;
}
