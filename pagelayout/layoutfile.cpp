/*
 * Loads and saves page-layout documents so that the caller's objects change only on success. load
 * opens the path and hands the device to read, which parses into a scratch layout and page setup
 * and then carries the result over. save goes the other way: LayoutWriter fills a memory buffer,
 * and FileOps puts the finished bytes at the path. Both report through a DocumentStatus, whose
 * default value stands for success.
 */
#include "pagelayout/layoutfile.h"

#include "pagelayout/layoutreader.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include "document/fileops.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>

namespace LayoutFile {

namespace {

// The printer settings a document stores, taken from one page setup to another.
void copyPrinterSettings(PageSetup &to, const PageSetup &from) {
  to.setPrinterSettings(int(from.printer().pageLayout().orientation()), from.printer().resolution(),
                        from.storedPageSize());
}

void copyGeometry(PrintLayout *to, const PrintLayout *from) {
  to->m_pageSize = from->m_pageSize;
  to->m_paperSize = from->m_paperSize;
  to->m_pageTopLeft = from->m_pageTopLeft;
}

} // namespace

DocumentStatus read(QIODevice *device, const QFileInfo &file, PrintLayout *layout, PageSetup &setup,
                    QTransform *viewMatrix) {
  TSmartPointerT<PrintLayout> scratch(new PrintLayout());
  PageSetup scratchSetup;
  // The scratch setup starts from the caller's printer settings, so a setting the reader does not
  // touch goes back unchanged.
  copyPrinterSettings(scratchSetup, setup);
  scratchSetup.viewportSetup(nullptr);
  copyGeometry(scratch.getPointer(), layout);

  LayoutReader reader(scratch.getPointer(), &scratchSetup, file);
  if (!reader.read(device)) {
    // This one error is reported without a position; the others carry the reader's line and
    // column.
    if (reader.errorString() == LayoutReader::notALayoutText())
      return DocumentStatus::invalid(reader.errorString());
    return DocumentStatus::invalidAt(file.filePath(), reader.errorString(), reader.lineNumber(),
                                     reader.columnNumber());
  }
  // Up to here the caller's objects are untouched, and after this point no step returns a failure.
  layout->reset();
  // The items go over while the scratch layout still holds them, so its reset has to come after
  // this loop.
  for (LayoutItem *item : std::as_const(scratch->m_items))
    layout->addItem(item);
  scratch->reset();
  copyGeometry(layout, scratch.getPointer());
  copyPrinterSettings(setup, scratchSetup);
  setup.viewportSetup(nullptr);
  if (viewMatrix && reader.hasViewMatrix()) *viewMatrix = reader.viewMatrix();
  DocumentStatus status;
  status.notices = reader.notices();
  return status;
}

DocumentStatus load(const QString &path, PrintLayout *layout, PageSetup &setup,
                    QTransform *viewMatrix) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return DocumentStatus::cannotRead(path, file.errorString());
  return read(&file, QFileInfo(path), layout, setup, viewMatrix);
}

DocumentStatus save(const QString &path, PrintLayout *layout, const QTransform &viewMatrix,
                    const QPrinter &printer, const LayoutWriter::Progress &progress) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  LayoutWriter writer(layout, viewMatrix, printer, QFileInfo(path));
  writer.setProgress(progress);
  QString file = path, why;
  // Written to memory first, so a failure here comes before anything has replaced the document.
  bool ok = writer.writeFile(&buffer);
  if (!ok) {
    file = writer.errorFile();
    why = writer.errorReason();
  } else {
    // file still holds the document's path here, so a failed replacement is reported against the
    // document itself.
    ok = FileOps::replaceFile(path, bytes, &why);
  }
  if (ok) return DocumentStatus();
  // Pictures of a save that did not complete are named by no document.
  for (const QString &picture : writer.writtenPictures())
    FileOps::remove(picture, nullptr);
  return DocumentStatus::cannotWrite(file.isEmpty() ? path : file, why);
}

} // namespace LayoutFile
