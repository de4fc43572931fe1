/*
 * Prints a range of scenes to PDF: pagesOf picks the pages, pageScale fits them to the paper, and
 * write hands PdfFile a callback that draws them one by one through SheetRenderer::drawPage.
 * Progress is reported after each scene, even one without pages.
 */
#include "sheet/sheetpdf.h"

#include "export/pdffile.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "sheet/sheetpages.h"
#include "sheet/sheetrenderer.h"

#include <QObject>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace SheetPdf {

QList<XSheetPage *> pagesOf(const Larkmere::StoryBoard *sb, int from, int to, int framesPerPage) {
  QList<XSheetPage *> pages;
  if (!sb) return pages;
  for (int s = std::max(0, from); s <= to && s < sb->getSceneCount(); ++s) {
    const Larkmere::Scene *scene = sb->getScene(s);
    // The smaller count wins: pages past the scene's end are left out, and a scene needing 3 pages
    // but holding 2 gives 2.
    const int count =
        std::min(scene->getXSheetPageCount(), SheetPages::pagesNeeded(scene, framesPerPage));
    for (int i = 0; i < count; ++i)
      pages.append(scene->getXSheetPage(i));
  }
  return pages;
}

double pageScale(const QPrinter &out, const SheetRenderer &renderer) {
  const QRect paper = out.paperRect(QPrinter::DevicePixel).toRect();
  // The tighter side decides: ratios of 2.0 across and 1.5 down give 1.5, so that both sides fit.
  return std::min(paper.width() / renderer.pageWidth, paper.height() / renderer.pageHeight);
}

DocumentStatus write(const QString &path, const Larkmere::StoryBoard *sb, int from, int to,
                     const SheetRenderer &renderer, const std::function<void(int)> &progress) {
  if (!sb) return DocumentStatus::invalid(QObject::tr("There is no storyboard to print."));
  const int framesPerPage = renderer.framesPerPage;
  if (pagesOf(sb, from, to, framesPerPage).isEmpty())
    return DocumentStatus::invalid(QObject::tr("The scenes chosen have no frames to print."));
  const QPrinter::PrinterMode mode =
      sb->getPrintHighRes() ? QPrinter::HighResolution : QPrinter::ScreenResolution;
  return PdfFile::write(path, mode, [&](QPrinter &out) {
    // The paper settings come before begin and pageScale, as the scale is worked out from the
    // paper rectangle.
    out.setFullPage(true);
    out.setPageSize(QPageSize(QPageSize::A3));
    QPainter painter;
    if (!painter.begin(&out)) return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double scale = pageScale(out, renderer);
    bool first = true;
    for (int s = from; s <= to; ++s) {
      // Breaks go between pages only, so scenes without frames leave no blank page.
      for (XSheetPage *page : pagesOf(sb, s, s, framesPerPage)) {
        // The printer already stands on its first page after begin, so newPage is called only from
        // the second on.
        if (!first && !out.newPage()) {
          painter.end();
          return false;
        }
        first = false;
        renderer.drawPage(&painter, page, scale);
      }
      if (progress) progress(s);
    }
    return painter.end();
  });
}

} // namespace SheetPdf
