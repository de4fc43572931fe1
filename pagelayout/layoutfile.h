#pragma once

#include "document/documentstatus.h"
#include "pagelayout/layoutwriter.h"

#include <QTransform>

class PageSetup;
class PrintLayout;
class QIODevice;
class QPrinter;

// Page-layout documents (".pgl") on disk, whole or not at all.
namespace LayoutFile {

// Reads a document into scratch objects; only when all of it reads does it replace the layout's
// frames and geometry, the page setup's printer settings and the view matrix (when the document
// holds one). A failure leaves all of them as they were. Notices of what was left out come back
// with success.
DocumentStatus load(const QString &path, PrintLayout *layout, PageSetup &setup,
                    QTransform *viewMatrix);
DocumentStatus read(QIODevice *device, const QFileInfo &file, PrintLayout *layout, PageSetup &setup,
                    QTransform *viewMatrix);

// Writes the pictures first, each as a new file in the picture folder, then the document beside
// its name, synced and renamed over the old one. A failure names the file and the reason, leaves
// the old document as it was and removes what this save wrote.
DocumentStatus save(const QString &path, PrintLayout *layout, const QTransform &viewMatrix,
                    const QPrinter &printer, const LayoutWriter::Progress &progress = {});

} // namespace LayoutFile
