/*
 * Keeps the printer that holds the chosen paper, converts its pixel geometry into page units and
 * translates paper sizes to and from their stored numbers. setPrinterSettings changes the printer
 * alone, so viewportSetup has to run afterwards before the sizes here and in the layout match it.
 * One table serves both directions of the numbering: an entry's index is its stored number, so
 * reordering it would change the paper of existing documents.
 */
#include "pagelayout/pagesetup.h"

#include "pagelayout/printlayout.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>

PageSetup::PageSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
  m_printer->setFullPage(true);
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
PageSetup::~PageSetup() = default;

QPointF PageSetup::screenDpi() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen || screen->logicalDotsPerInchX() <= 0 || screen->logicalDotsPerInchY() <= 0)
    return QPointF(96, 96);
  return QPointF(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

void PageSetup::viewportSetup(PrintLayout *layout) {
  const QRect page = m_printer->pageRect(QPrinter::DevicePixel).toRect();
  const QRect paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
  const QPointF screen = screenDpi();
  // A printer that reports no resolution is taken as one at the screen's.
  const double px = m_printer->logicalDpiX() > 0 ? m_printer->logicalDpiX() : screen.x();
  const double py = m_printer->logicalDpiY() > 0 ? m_printer->logicalDpiY() : screen.y();
  // Printer pixels to screen pixels: a 600 dpi printer and a 96 dpi screen give 0.16, so 5100
  // pixels of paper width become 816 page units.
  const double fx = screen.x() / px, fy = screen.y() / py;
  paperSize = QSizeF(paper.width() * fx, paper.height() * fy);
  pageTopLeft = QPointF(page.left() * fx, page.top() * fy);
  pageSize = QSizeF(page.width() * fx, page.height() * fy);
  // The sizes of this object are refreshed even when no layout is given.
  if (!layout) return;
  layout->m_paperSize = paperSize;
  layout->m_pageTopLeft = pageTopLeft;
  layout->m_pageSize = pageSize;
}

namespace {
// In the order of their stored numbers.
constexpr QPageSize::PageSizeId kStoredPageSizes[] = {
    QPageSize::A4,      QPageSize::B5,  QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,      QPageSize::A1,  QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,      QPageSize::A7,  QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,      QPageSize::B10, QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,      QPageSize::B7,  QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
    QPageSize::Custom};
// Counts Custom, the last entry: 31 in all, so kStoredCount - 1 is the number of Custom, 30, and
// also how many real sizes come before it.
constexpr int kStoredCount = int(sizeof(kStoredPageSizes) / sizeof(kStoredPageSizes[0]));
} // namespace

int PageSetup::storedPageSize(QPageSize::PageSizeId id) {
  for (int i = 0; i < kStoredCount; ++i)
    if (kStoredPageSizes[i] == id) return i;
  return kStoredCount - 1;
}

QList<QPageSize::PageSizeId> PageSetup::storedPageSizes() {
  // The end pointer stops one entry short, which leaves Custom out.
  return QList<QPageSize::PageSizeId>(kStoredPageSizes, kStoredPageSizes + kStoredCount - 1);
}

int PageSetup::storedPageSize() const {
  return storedPageSize(m_printer->pageLayout().pageSize().id());
}

void PageSetup::setPrinterSettings(int orientation, int resolution, int storedPageSizeNumber) {
  // Values other than 1 count as portrait.
  m_printer->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Beyond any printer's resolution the page's pixel sizes would no longer fit an int.
  if (resolution > 0 && resolution <= MaxResolution) m_printer->setResolution(resolution);
  // The bound stops at 29, because Custom names no dimensions that could be set.
  if (storedPageSizeNumber >= 0 && storedPageSizeNumber < kStoredCount - 1)
    m_printer->setPageSize(QPageSize(kStoredPageSizes[storedPageSizeNumber]));
}
