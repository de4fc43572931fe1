#pragma once

#include "document/documentstatus.h"

#include <functional>

class PageSetup;
class PrintLayout;
class QPrinter;
class QWidget;

// Printing a storyboard with a page layout, to a printer or to a PDF file, on the GUI thread.
namespace PagePrinter {

// Output printer settings: paper and orientation from the page setup, resolution from the
// storyboard's high-resolution flag (set when the printer is made), full page.
void copyPageSetup(QPrinter &out, const QPrinter &setup);
// What the print dialog chose on the setup printer, for the output printer: the printer (or
// print-to-file target), copies, collation, duplex and colour mode.
void copyDialogChoices(QPrinter &out, const QPrinter &chosen);
// Page units to output device pixels: the smaller of the paper ratios. A layout without a
// paper size takes the printer's paper.
double printScale(const QPrinter &out, const PrintLayout *layout);

// Draws pages first to last (1-based, both included) on the printer, calling progress with
// each 0-based page done. False when the painter does not begin.
bool printPages(QPrinter &out, PrintLayout *layout, int first, int last,
                const std::function<void(int)> &progress = {});

// Writes every page into a PDF at path: beside it first, renamed over it once the file is
// complete and synced. A failure leaves any old file and no temporary.
DocumentStatus writePdf(const QString &path, PrintLayout *layout, const QPrinter &setup,
                        const std::function<void(int)> &progress = {});

// The window's commands. Nothing without a storyboard with panels.
// The print dialog on the setup printer, then the chosen pages on the chosen printer.
void print(QWidget *parent, PrintLayout *layout, QPrinter &setup);
// A PDF file asked for, written under a window-modal progress dialog and opened; a failure is
// told in a message.
void printToPdf(QWidget *parent, PrintLayout *layout, const QPrinter &setup);
// Seen by tests: the output printer, set up, just before its pages are drawn.
using PrinterHook = std::function<void(const QPrinter &out)>;
PrinterHook setPrinterHook(PrinterHook hook);

} // namespace PagePrinter
