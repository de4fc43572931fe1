#pragma once

#include "document/documentstatus.h"

#include <QPrinter>

#include <functional>

// A PDF written through QPrinter the way every file of the program is written: into a temporary
// file beside the target, checked complete, synced, then renamed over the target. A failure
// leaves any old file as it was and no temporary.
namespace PdfFile {

// Draws on a PDF-mode printer of the given resolution whose output is the temporary file; the
// drawing sets the paper and returns whether its painter ended cleanly.
using Draw = std::function<bool(QPrinter &out)>;
DocumentStatus write(const QString &path, QPrinter::PrinterMode mode, const Draw &draw);

} // namespace PdfFile
