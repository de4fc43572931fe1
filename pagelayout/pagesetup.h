#pragma once

#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>

#include <memory>

class PrintLayout;
class QPrinter;

// The page setup of the layout editor: a screen-resolution, full-page printer holding the
// chosen paper and orientation, and the paper, printable area and its offset in page units
// (the screen's logical pixels, origin at the paper's top-left corner). The page canvas owns
// one.
class PageSetup {
public:
  PageSetup();
  ~PageSetup();

  QPrinter &printer() const { return *m_printer; }
  // Recomputes the geometry from the printer and copies it into the layout (when given).
  void viewportSetup(PrintLayout *layout);
  // The layout document's printer settings: orientation 0 portrait, 1 landscape; a resolution of
  // 0 or less, or above MaxResolution, keeps the printer's; the paper by its stored number
  // (storedPageSize), where Custom and unknown numbers keep the printer's paper.
  static constexpr int MaxResolution = 9600;
  void setPrinterSettings(int orientation, int resolution, int storedPageSizeNumber);
  // Layout documents number the paper sizes as the first printers of the format did (A4 0, B5
  // 1, Letter 2 ... Tabloid 29, Custom 30); sizes they did not know are stored as Custom.
  static int storedPageSize(QPageSize::PageSizeId id);
  int storedPageSize() const;
  // Every paper a layout document can name, in the order of their stored numbers (not Custom).
  static QList<QPageSize::PageSizeId> storedPageSizes();

  // Logical dots per inch of the screen page units follow.
  static QPointF screenDpi();

  QSizeF paperSize = QSizeF(-1, -1);
  QSizeF pageSize = QSizeF(-1, -1);
  QPointF pageTopLeft = QPointF(0, 0);

private:
  std::unique_ptr<QPrinter> m_printer;
};
