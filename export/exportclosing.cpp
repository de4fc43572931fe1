/*
 * Builds the text that closes an export. The message puts the no-viewer warning first, then where
 * the files went, then the notices, which addLeftOutSounds can extend.
 */
#include "export/exportclosing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The path as the user finds it: absolute, cleaned, in the system's separators.
QString shownPath(const QString &path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString where(const ExportClosing &c) {
  if (c.files.isEmpty())
    return QCoreApplication::translate("ExportCmd", "It was written to %1.", "WARNING")
        .arg(shownPath(c.written));
  // Both paths go into one arg call, so a "%2" inside the first path is not taken for a
  // placeholder.
  return QCoreApplication::translate("ExportCmd", "It was written to %1, its files to %2.",
                                     "WARNING")
      .arg(shownPath(c.written), shownPath(c.files));
}

} // namespace

QString ExportClosing::message() const {
  // Notices bring the location line back even when the viewer shows the file.
  if (shown && notices.isEmpty()) return QString();
  QStringList lines;
  if (!noViewer.isEmpty()) lines << noViewer;
  lines << where(*this) << notices;
  return lines.join(QLatin1Char('\n'));
}

void ExportClosing::addLeftOutSounds(const QStringList &files) {
  if (files.isEmpty()) return;
  notices << QCoreApplication::translate("ExportCmd", "These sound files are missing, so their "
                                                      "clips were left out:\n%1")
                 .arg(files.join(QLatin1Char('\n')));
}
