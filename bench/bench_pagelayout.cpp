// Page layouts: a 1000-panel storyboard written to PDF with 6 slots a page, and a 300-page
// storyboard printed through print() to a PDF-mode printer, each beside a bare QPdfWriter loop
// drawing the same pictures and text documents; and the memory the PDF run adds page by page.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/pageprinter.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <cstdio>

namespace {

// Builds one scene of the given number of panels and makes it the application's current
// storyboard. Each panel gets its own note and fill colour, so neighbouring panels differ in
// picture and text.
Larkmere::StoryBoard *makeStoryBoard(int panels) {
  auto *sb = new Larkmere::StoryBoard();
  sb->setCanvasSize(QSize(160, 120));
  sb->setCameraSize(QSize(160, 120));
  auto *scene = new Larkmere::Scene(true);
  for (int i = 0; i < panels; ++i) {
    auto *panel = new Larkmere::Panel(scene, true);
    panel->setTime(5);
    panel->setNote1(QStringLiteral("Note %1 & more").arg(i));
    QImage layer = panel->getSketch()->getLayer(0)->getImage();
    // The modulo keeps the hue within the 0 to 359 that fromHsv() accepts; panel 360 starts again
    // at hue 0.
    layer.fill(QColor::fromHsv(i % 360, 200, 220));
  }
  sb->insertSceneEntry(0, scene);
  sb->renumberScenes();
  sb->update();
  // writePdf() and print() are given no storyboard, so the one set here has to be in place before
  // either is timed.
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);
  return sb;
}

// Stacks the slots 170 units apart: with six, the last is centred at y = 100 + 5 * 170 = 950,
// clear of the page number at 1080. The reference taken here belongs to the caller, who must
// release() it.
PrintLayout *makeLayout(int slotCount) {
  auto *layout = new PrintLayout();
  layout->addRef();
  for (int s = 0; s < slotCount; ++s) {
    auto *sketch = new SketchItem();
    sketch->setCenter(QPointF(200, 100 + s * 170));
    layout->addItem(sketch);
    auto *note = new PanelBarItem(LayoutItem::PanelNote1Type);
    note->setCenter(QPointF(500, 100 + s * 170));
    note->setWidth(250);
    layout->addItem(note);
  }
  auto *page = new PageItem();
  page->setCenter(QPointF(400, 1080));
  layout->addItem(page);
  return layout;
}

// What the layout draws, without it: each slot's picture and note document, the page number.
void bareLoop(QPagedPaintDevice &device, Larkmere::StoryBoard *sb, PrintLayout *layout,
              int slotCount, double scale) {
  // One painter spans all the pages, so each text's transform is undone with save() and restore().
  QPainter p(&device);
  QTextDocument doc;
  // Rounds up: 1000 panels in 6 slots give 1005 / 6 = 167 pages, the last holding panels 996 to
  // 999.
  const int pages = (sb->getPanelCount() + slotCount - 1) / slotCount;
  for (int page = 0; page < pages; ++page) {
    for (int s = 0; s < slotCount && page * slotCount + s < sb->getPanelCount(); ++s) {
      Larkmere::Panel *panel = sb->getPanel(page * slotCount + s);
      const QRectF r = layout->getItemWithType(s, LayoutItem::SketchType)->getRect();
      const QRectF R(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
      // The factor is target width over canvas width, so a frame 320 wide on the 160 canvas would
      // ask for a picture at twice its size.
      const QImage picture = panel->getSketch()->getOverallImage(
          true, true, Qt::white, R.width() / sb->getCanvasSize().width(), true);
      p.drawImage(R.topLeft(), picture);
      p.drawRect(R);
      doc.setHtml(panel->getNote1().toHtmlEscaped());
      p.save();
      p.scale(scale, scale);
      // Repeats the note position from makeLayout(): centre 500 less half the width of 250, so
      // 375. Change the two together or the loops no longer draw alike.
      p.translate(500 - 125, 100 + s * 170 - 15);
      doc.drawContents(&p);
      p.restore();
    }
    doc.setHtml(QString::number(page + 1));
    p.save();
    p.scale(scale, scale);
    p.translate(400, 1080);
    doc.drawContents(&p);
    p.restore();
    // Skipped after the last page, which would otherwise be followed by a blank one.
    if (page + 1 < pages) device.newPage();
  }
}

void report(const char *what, double ours, double base) {
  std::printf("%-44s ours %9.1f ms   bare QPdfWriter %9.1f ms   ratio %.2f\n", what, ours, base,
              ours / base);
}

} // namespace

int main(int argc, char *argv[]) {
  // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  QTemporaryDir tmp;
  TEnv::setStuffDir(TFilePath(tmp.path()));
  AppSetup::install();
  PageSetup setup;
  setup.printer().setPageSize(QPageSize(QPageSize::A4));

  {
    Larkmere::StoryBoard *sb = makeStoryBoard(1000);
    PrintLayout *layout = makeLayout(6);
    setup.viewportSetup(layout);
    // Read once the storyboard and layout exist, so their memory is not counted as growth.
    const double rssBefore = statusBytes("VmRSS");
    std::vector<double> rss;
    const double ours = medianMs(
        [&] {
          // Each repetition starts afresh, so the figures printed below come from the last one,
          // and include whatever earlier repetitions left resident.
          rss.clear();
          PagePrinter::writePdf(tmp.filePath("ours.pdf"), layout, setup.printer(),
                                [&rss](int) { rss.push_back(statusBytes("VmRSS")); });
        },
        3);
    const double base = medianMs(
        [&] {
          QPdfWriter writer(tmp.filePath("bare.pdf"));
          writer.setPageSize(QPageSize(QPageSize::A4));
          // At 96 dots per inch and without margins, one layout unit is one device pixel from the
          // paper's corner, hence the scale of 1.0.
          writer.setResolution(96);
          writer.setPageMargins(QMarginsF());
          bareLoop(writer, sb, layout, 6, 1.0);
        },
        3);
    report("PDF, 1000 panels, 6 slots (167 pages)", ours, base);
    // Guards rss[9] and back() against a run that reported too few pages.
    if (rss.size() > 20)
      std::printf("memory over the pages: +%.1f MB after page 10, +%.1f MB after the last "
                  "(before the run %.1f MB)\n",
                  (rss[9] - rssBefore) / 1e6, (rss.back() - rssBefore) / 1e6, rssBefore / 1e6);
    layout->release();
  }
  {
    Larkmere::StoryBoard *sb = makeStoryBoard(300);
    PrintLayout *layout = makeLayout(1);
    setup.viewportSetup(layout);
    const QString target = tmp.filePath("printed.pdf");
    // Takes the dialog's place so the run needs no user. It holds target by reference, so print()
    // must not be called through it after this block ends.
    PrintSeams::setPrintDialog([&target](QPrinter &printer, int, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(target);
      return true;
    });
    const double ours = medianMs([&] { PagePrinter::print(nullptr, layout, setup.printer()); }, 3);
    const double base = medianMs(
        [&] {
          QPrinter printer(QPrinter::ScreenResolution);
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(tmp.filePath("bare-printed.pdf"));
          printer.setFullPage(true);
          printer.setPageSize(QPageSize(QPageSize::A4));
          bareLoop(printer, sb, layout, 1, 1.0);
        },
        3);
    report("print(), 300 pages, to a PDF-mode printer", ours, base);
    layout->release();
  }
  return 0;
}
