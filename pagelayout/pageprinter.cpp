/*
 * Prints the storyboard's pages on a printer or into a PDF file. Both commands hold the user's
 * unfinished work first and only then look up the storyboard, and the token stays alive until they
 * return, so it covers the drawing. Each way then sets up a new output printer from the setup
 * printer, shows it to the hook and meets the other in printPages, where a single PageRenderer
 * draws the range. Page numbers are 1-based here and 0-based in the renderer and the progress
 * calls.
 */
#include "pagelayout/pageprinter.h"

#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/pagerenderer.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include "export/pdffile.h"
#include "model/storyboard.h"
#include "msgbox.h"
#include "progressbox.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace PagePrinter {
namespace {

PrinterHook g_printerHook;

// Null for a storyboard without panels too, so callers need one test. With a layout given, a
// storyboard from here has at least one page, which the clamping in print relies on.
Larkmere::StoryBoard *printableStoryBoard() {
  Larkmere::StoryBoard *sb = PageLayoutServices::instance()->storyBoard();
  return sb && sb->getPanelCount() > 0 ? sb : nullptr;
}

// The resolution mode is a constructor argument of QPrinter, so it is chosen before the output
// printer exists.
QPrinter::PrinterMode printerMode(const Larkmere::StoryBoard *sb) {
  return sb && sb->getPrintHighRes() ? QPrinter::HighResolution : QPrinter::ScreenResolution;
}

} // namespace

PrinterHook setPrinterHook(PrinterHook hook) {
  return std::exchange(g_printerHook, std::move(hook));
}

// With full page on, the painter's origin is the paper's corner, where page units start as well;
// with it off, frames would shift by the margins.
void copyPageSetup(QPrinter &out, const QPrinter &setup) {
  out.setFullPage(true);
  out.setPageOrientation(setup.pageLayout().orientation());
  out.setPageSize(setup.pageLayout().pageSize());
}

// The page range is not copied: print reads it from the setup printer and draws just those pages
// itself.
void copyDialogChoices(QPrinter &out, const QPrinter &chosen) {
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(chosen.outputFileName());
  } else if (!chosen.printerName().isEmpty()) {
    out.setPrinterName(chosen.printerName());
  }
  out.setCopyCount(chosen.copyCount());
  out.setCollateCopies(chosen.collateCopies());
  out.setDuplex(chosen.duplex());
  out.setColorMode(chosen.colorMode());
  out.setPageOrder(chosen.pageOrder());
}

// A paper of 816 x 1056 page units on a device of 5100 x 6600 pixels gives 6.25. When the two
// ratios differ, the smaller one keeps the whole page on the paper.
double printScale(const QPrinter &out, const PrintLayout *layout) {
  const QSizeF device = out.paperRect(QPrinter::DevicePixel).toRect().size();
  QSizeF paper = layout ? layout->m_paperSize : QSizeF();
  if (paper.width() <= 0 || paper.height() <= 0) {
    // No paper stored: the printer's own, in page units.
    const QSizeF inches = out.paperRect(QPrinter::Inch).size();
    const QPointF dpi = PageSetup::screenDpi();
    paper = QSizeF(inches.width() * dpi.x(), inches.height() * dpi.y());
  }
  if (paper.width() <= 0 || paper.height() <= 0) return 1.0;
  return std::min(device.width() / paper.width(), device.height() / paper.height());
}

bool printPages(QPrinter &out, PrintLayout *layout, int first, int last,
                const std::function<void(int)> &progress) {
  QPainter painter;
  if (!painter.begin(&out)) return false;
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double scale = printScale(out, layout);
  PageRenderer renderer(layout);
  for (int page = first; page <= last; ++page) {
    renderer.drawPage(&painter, page - 1, scale);
    // Beginning the painter has already opened the first page, so a new one is asked for only
    // between pages; asking after the last would add a blank sheet.
    if (page < last && !out.newPage()) {
      painter.end();
      return false;
    }
    if (progress) progress(page - 1);
  }
  return painter.end();
}

DocumentStatus writePdf(const QString &path, PrintLayout *layout, const QPrinter &setup,
                        const std::function<void(int)> &progress) {
  Larkmere::StoryBoard *sb = printableStoryBoard();
  const int pages = PageRenderer::pageCount(layout, sb);
  return PdfFile::write(path, printerMode(sb), [&](QPrinter &out) {
    copyPageSetup(out, setup);
    if (g_printerHook) g_printerHook(out);
    return printPages(out, layout, 1, pages, progress);
  });
}

void print(QWidget *parent, PrintLayout *layout, QPrinter &setup) {
  const std::shared_ptr<void> shown = PageLayoutServices::instance()->holdUnfinishedWork();
  Larkmere::StoryBoard *sb = printableStoryBoard();
  if (!sb || !layout) return;
  const int pages = PageRenderer::pageCount(layout, sb);
  if (!PrintSeams::runPrintDialog(setup, pages, parent)) return;
  QPrinter out(printerMode(sb));
  copyPageSetup(out, setup);
  copyDialogChoices(out, setup);
  int first = setup.fromPage(), last = setup.toPage();
  // QPrinter reports 0 and 0 when no range was chosen, which stands for the whole document.
  if (first == 0 && last == 0) {
    first = 1;
    last = pages;
  }
  // With 3 pages, a range of 2 to 9 becomes 2 to 3, and 7 to 9 becomes page 3 alone. The last page
  // is clamped against the first, so the range is never empty.
  first = std::clamp(first, 1, pages);
  last = std::clamp(last, first, pages);
  if (g_printerHook) g_printerHook(out);
  printPages(out, layout, first, last);
}

void printToPdf(QWidget *parent, PrintLayout *layout, const QPrinter &setup) {
  PageLayoutServices *services = PageLayoutServices::instance();
  const std::shared_ptr<void> shown = services->holdUnfinishedWork();
  Larkmere::StoryBoard *sb = printableStoryBoard();
  if (!sb || !layout) return;
  QString path =
      PrintSeams::askPdfFileName(parent, QObject::tr("Print to PDF"), services->outputsFolder(),
                                 QObject::tr("PDF Files (*.pdf)"));
  if (path.isEmpty()) return;
  // Remembered before writing, so the folder is kept even when the export fails.
  services->setOutputsFolder(QFileInfo(path).absolutePath());
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");

  const int pages = PageRenderer::pageCount(layout, sb);
  DocumentStatus status;
  {
    // The inner block destroys the progress dialog before a message or the viewer appears.
    ProgressBox progress(parent, services->applicationTitle(), QObject::tr("Printing..."), 0, pages,
                         QString(), 200);
    status = writePdf(path, layout, setup, [&progress](int page) { progress.setValue(page); });
  }
  if (!status.ok()) {
    MsgBox(LkWarning, status.message());
    return;
  }
  PrintSeams::showDocument(path, parent);
}

} // namespace PagePrinter
