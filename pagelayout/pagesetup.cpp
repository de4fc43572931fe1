#include "pagelayout/pagesetup.h"

#include "pagelayout/printlayout.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>

PageSetup::PageSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
  m_printer->setFullPage(true);
}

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
  const double fx = screen.x() / px, fy = screen.y() / py;
  paperSize = QSizeF(paper.width() * fx, paper.height() * fy);
  pageTopLeft = QPointF(page.left() * fx, page.top() * fy);
  pageSize = QSizeF(page.width() * fx, page.height() * fy);
  if (!layout) return;
  layout->m_paperSize = paperSize;
  layout->m_pageTopLeft = pageTopLeft;
  layout->m_pageSize = pageSize;
}

void PageSetup::setPrinterSettings(int orientation, int resolution, int pageSizeId) {
  m_printer->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (resolution > 0) m_printer->setResolution(resolution);
  if (pageSizeId >= 0 && pageSizeId <= int(QPageSize::LastPageSize))
    m_printer->setPageSize(QPageSize(QPageSize::PageSizeId(pageSizeId)));
}
