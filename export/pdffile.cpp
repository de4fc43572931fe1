/*
 * Writes a PDF into a temporary file and lets it replace the target only after its end marker is
 * found and its data synced. write() runs these steps in order, and the first that fails gives the
 * reason in the returned status.
 */
#include "export/pdffile.h"

#include "document/fileops.h"

#include <QFile>
#include <QObject>

#include <algorithm>

namespace PdfFile {
namespace {

// A PDF whose writer stopped early (a full disk) has no trailer.
bool looksComplete(const QString &path, QString *error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  const qint64 size = file.size();
  // Only the last 1024 bytes are searched: a file of 5000 is read from 3976, a shorter one from
  // its start.
  if (size > 0 && file.seek(std::max<qint64>(0, size - 1024)) && file.readAll().contains("%%EOF"))
    return true;
  *error = QObject::tr("The document was not written completely");
  return false;
}

DocumentStatus failed(const QString &path, const QString &reason) {
  return DocumentStatus::cannotWrite(path, reason);
}

} // namespace

DocumentStatus write(const QString &path, QPrinter::PrinterMode mode, const Draw &draw) {
  FileOps::BesideFile temp(path);
  if (!temp.isValid()) return failed(path, temp.errorString());
  {
    // The block ends the printer's life before the file is checked, so that its output is finished
    // by then.
    QPrinter out(mode);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(temp.fileName());
    if (!draw(out)) return failed(path, QObject::tr("The document could not be drawn"));
  }
  QString error;
  // The order matters: each step runs only if the one before succeeded, so an incomplete or
  // unsynced file is not renamed.
  if (!looksComplete(temp.fileName(), &error) || !FileOps::syncFile(temp.fileName(), &error) ||
      !temp.commit(&error))
    return failed(path, error);
  return DocumentStatus();
}

} // namespace PdfFile
