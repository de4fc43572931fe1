#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace fixture {

// Copies a document and its companion folder (the folder of its base name beside it) into a
// folder, so that opening and saving write nothing beside the fixture. Returns the copy's path,
// or an empty string when a file cannot be copied.
inline QString copyDocument(const QString &document, const QString &into) {
  const QFileInfo info(document);
  const QDir target(into);
  const QString copy = target.filePath(info.fileName());
  if (!QFile::copy(info.absoluteFilePath(), copy)) return QString();
  const QDir folder(info.absolutePath() + "/" + info.completeBaseName());
  if (!folder.exists()) return copy;
  if (!target.mkpath(info.completeBaseName())) return QString();
  for (const QFileInfo &f : folder.entryInfoList(QDir::Files))
    if (!QFile::copy(f.absoluteFilePath(),
                     target.filePath(info.completeBaseName() + "/" + f.fileName())))
      return QString();
  return copy;
}

} // namespace fixture
