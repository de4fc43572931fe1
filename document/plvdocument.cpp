#include "document/plvdocument.h"

#include "document/companionfolder.h"
#include "document/plvnames.h"
#include "document/plvwriter.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace PlvDocument {

namespace {
// The documents sharing the folder that show a picture the save would replace.
QStringList documentsLosingPictures(PlvWriter &writer, const QFileInfo &document, bool inPlace) {
  const QStringList others = documentsSharingFolder(document.absoluteFilePath());
  if (others.isEmpty()) return {};
  const QStringList replaced = writer.filesToReplace(inPlace);
  if (replaced.isEmpty()) return {};
  const QSet<QString> changed(replaced.cbegin(), replaced.cend());
  QStringList users;
  for (const QString &other : others) {
    const QStringList pictures = picturesOf(other);
    if (std::any_of(pictures.cbegin(), pictures.cend(),
                    [&](const QString &p) { return changed.contains(p); }))
      users << QFileInfo(other).fileName();
  }
  return users;
}

DocumentStatus makeBackup(const QString &fileName) {
  if (!QFileInfo(fileName).isFile()) return DocumentStatus();
  const QString backup = CompanionFolder::backupPath(fileName);
  if (CompanionFolder::entryExists(backup)) return DocumentStatus();
  QFile document(fileName);
  if (!document.copy(backup)) return DocumentStatus::cannotWrite(backup, document.errorString());
  return DocumentStatus();
}
} // namespace

DocumentStatus save(Larkmere::StoryBoard *storyBoard, const QString &fileName, bool inPlace,
                    const SharedFolderQuestion &askSharedFolder, DocumentProgress *progress) {
  if (!storyBoard || fileName.isEmpty())
    return DocumentStatus::cannotWrite(fileName, QObject::tr("Nothing to write"));
  const QFileInfo info(fileName);
  // The writer takes back whatever it did when it goes without having completed the save.
  PlvWriter writer(storyBoard, info);
  writer.setProgress(progress);
  if (!writer.status().ok()) return writer.status();
  const QStringList users = documentsLosingPictures(writer, info, inPlace);
  if (!users.isEmpty() && askSharedFolder && !askSharedFolder(users))
    return DocumentStatus::declined();
  if (DocumentStatus backup = makeBackup(fileName); !backup.ok()) return backup;

  // The document is replaced only once it is complete.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return DocumentStatus::cannotWrite(fileName, file.errorString());
  if (inPlace) {
    if (DocumentStatus renamed = writer.renumber(); !renamed.ok()) return renamed;
  }
  return writer.writeFile(&file, inPlace);
}

QStringList documentsSharingFolder(const QString &fileName) {
  const QFileInfo info(fileName);
  const QString prefix = info.baseName() + QLatin1Char('.');
  QStringList documents;
  QDirIterator it(info.absolutePath(), QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QFileInfo other(it.next());
    if (!other.fileName().startsWith(prefix) || other.suffix() == QLatin1String("bak")) continue;
    if (CompanionFolder::isSameFile(other.absoluteFilePath(), info.absoluteFilePath())) continue;
    QFile file(other.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader stream(&file);
    while (!stream.atEnd() && !stream.isStartElement())
      stream.readNext();
    if (stream.isStartElement() && stream.name() == PlvName::Storyboard)
      documents << other.absoluteFilePath();
  }
  documents.sort();
  return documents;
}

QStringList picturesOf(const QString &documentPath) {
  QFile file(documentPath);
  if (!file.open(QIODevice::ReadOnly)) return QStringList();
  const QFileInfo info(documentPath);
  QSet<QString> pictures;
  QXmlStreamReader stream(&file);
  while (!stream.atEnd()) {
    if (stream.readNext() != QXmlStreamReader::StartElement || stream.name() != PlvName::pixmap)
      continue;
    const QString path = CompanionFolder::filePath(info, stream.readElementText());
    if (!path.isEmpty()) pictures.insert(CompanionFolder::normalPath(path));
  }
  QStringList list(pictures.cbegin(), pictures.cend());
  list.sort();
  return list;
}

} // namespace PlvDocument
