#include "export/pdffile.h"

#include "document/fileops.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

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
  if (size > 0 && file.seek(std::max<qint64>(0, size - 1024)) && file.readAll().contains("%%EOF"))
    return true;
  *error = QObject::tr("The document was not written completely");
  return false;
}

DocumentStatus failed(const QString &path, const QString &temp, const QString &reason) {
  QString ignored;
  if (!temp.isEmpty()) FileOps::remove(temp, &ignored);
  return DocumentStatus::cannotWrite(path, reason);
}

} // namespace

DocumentStatus write(const QString &path, QPrinter::PrinterMode mode, const Draw &draw) {
  const QFileInfo target(path);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return failed(path, QString(), temp.errorString());
  temp.setAutoRemove(false);
  const QString tempPath = temp.fileName();
  temp.close();

  QPrinter out(mode);
  out.setOutputFormat(QPrinter::PdfFormat);
  out.setOutputFileName(tempPath);
  if (!draw(out)) return failed(path, tempPath, QObject::tr("The document could not be drawn"));
  QString error;
  if (!looksComplete(tempPath, &error) || !FileOps::syncFile(tempPath, &error) ||
      !FileOps::rename(tempPath, path, &error))
    return failed(path, tempPath, error);
  FileOps::syncFolder(target.absolutePath(), &error);
  return DocumentStatus();
}

} // namespace PdfFile
