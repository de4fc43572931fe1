// The page canvas: a full repaint of a page with 50 frames, and one drag step of a move (the
// frames moved and the page repainted), beside a bare QPainter loop drawing the same paper,
// rectangles and texts into a picture of the same size.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "layout/layoutitemdragtool.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"
#include "model/storyboard.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/printlayout.h"

#include <QUndoStack>

#include <cstdio>
#include <memory>

namespace {

// Ten rows of five frames: sketches, captions, text and panel fields.
void fillLayout(PrintLayout *layout) {
  for (int i = 0; i < 50; ++i) {
    const QPointF c(80 + (i % 5) * 150, 60 + (i / 5) * 105);
    LayoutItem *item = nullptr;
    switch (i % 4) {
    case 0: item = new SketchItem(); break;
    case 1: {
      auto *note = new NoteItem();
      note->setNoteNumber(1 + i % 3);
      item = note;
      break;
    }
    case 2: item = new TextItem(); break;
    default: item = new PanelBarItem(LayoutItem::PanelNote1Type); break;
    }
    item->setCenter(c);
    item->setWidth(130);
    item->setHeight(90);
    if (item->getType() == LayoutItem::TextType) item->setText(QStringLiteral("Scene %1").arg(i));
    layout->addItem(item);
  }
}

// The same rectangles and labels drawn directly.
void bareLoop(QImage &image, PrintLayout *layout, const QSizeF &paper) {
  image.fill(Qt::darkGray);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(QPointF(0, 0), paper));
  const QFontMetrics fm(p.font());
  for (LayoutItem *item : std::as_const(layout->m_items)) {
    const QRectF r = item->getRect();
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, fm.elidedText(QStringLiteral("Frame"), Qt::ElideRight, 120));
  }
}

} // namespace

int main(int argc, char **argv) {
  BenchApplication app(argc, argv);
  QUndoStack stack;
  TApp::instance()->setUndoStack(&stack);
  auto *sb = new Larkmere::StoryBoard();
  sb->setCameraSize(QSize(160, 120));
  for (int i = 0; i < 3; ++i)
    sb->addTextCaption(i, QStringLiteral("Caption %1").arg(i + 1));
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);

  PageViewer viewer(nullptr);
  viewer.resize(900, 1200);
  // Shown, so the viewport takes the canvas's size.
  viewer.show();
  QCoreApplication::processEvents();
  fillLayout(viewer.getPrintLayout());
  for (int i = 0; i < 50; i += 7)
    viewer.getSelection()->selectItem(i, viewer.getPrintLayout(), true);
  QImage image(viewer.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const QSizeF paper = viewer.getPrintLayout()->m_paperSize;

  auto repaint = [&] { viewer.viewport()->render(&image); };
  const double canvasMs = medianMs(repaint, 30);
  const double bareMs = medianMs([&] { bareLoop(image, viewer.getPrintLayout(), paper); }, 30);

  std::unique_ptr<LayoutItemDragTool> tool(
      LayoutItemDragTool::makeMoveItemTool(&viewer, viewer.getSelection()->selectedItems(false)));
  tool->onClick(QPoint(0, 0));
  int step = 0;
  const double dragMs = medianMs(
      [&] {
        ++step;
        tool->onDrag(QPoint(step % 2, step % 3));
        repaint();
      },
      30);

  std::printf("page canvas, 50 frames, %dx%d viewport\n", image.width(), image.height());
  std::printf("  full repaint:      %8.2f ms   bare QPainter: %8.2f ms   ratio %.2f\n", canvasMs,
              bareMs, canvasMs / bareMs);
  std::printf("  one drag step:     %8.2f ms   bare QPainter: %8.2f ms   ratio %.2f\n", dragMs,
              bareMs, dragMs / bareMs);
  tool.reset();
  TApp::instance()->setUndoStack(nullptr);
  return 0;
}
