#include "document/plvdocument.h"

#include "document/companionfolder.h"
#include "document/fileops.h"
#include "document/plvnames.h"
#include "document/plvwriter.h"
#include "document/savetransaction.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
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

// Where the backup is made before it takes its name, so that a half-made copy never stands as
// the backup (which is never replaced afterwards).
QString backupDraft(const QString &fileName) {
  const QFileInfo backup(CompanionFolder::backupPath(fileName));
  return backup.absolutePath() + QStringLiteral("/.") + backup.fileName() + QStringLiteral(".new");
}

// The companion folder, its pictures and what a save makes beside them and the document are all
// named after the document: a name the file system cannot hold for any of them is refused before
// anything is written.
DocumentStatus checkNameLengths(Larkmere::StoryBoard *storyBoard, const QFileInfo &document) {
  const QString base = document.baseName();
  QStringList pictures;
  for (const auto &named : CompanionFolder::namedLayerEnds(storyBoard))
    pictures << base + named.second + QStringLiteral(".png");
  QStringList paths = SaveTransaction::pathsMade(CompanionFolder::folderPath(document),
                                                 document.absoluteFilePath(), pictures);
  paths << document.absoluteFilePath() << CompanionFolder::backupPath(document.absoluteFilePath())
        << backupDraft(document.absoluteFilePath());
  for (const QString &path : std::as_const(paths))
    if (!FileOps::fitsFileSystem(path))
      return DocumentStatus::cannotWrite(
          document.absoluteFilePath(),
          QObject::tr("The name is too long: the storyboard's folder and its pictures are named "
                      "after it. Choose a shorter name"));
  return DocumentStatus();
}

DocumentStatus makeBackup(const QString &fileName) {
  if (!QFileInfo(fileName).isFile()) return DocumentStatus();
  const QString backup = CompanionFolder::backupPath(fileName);
  if (CompanionFolder::entryExists(backup)) return DocumentStatus();
  const QString draft = backupDraft(fileName);
  QString why;
  if (!FileOps::copyFile(fileName, draft, &why) || !FileOps::rename(draft, backup, &why) ||
      !FileOps::syncFolder(QFileInfo(backup).absolutePath(), &why)) {
    FileOps::remove(draft, nullptr);
    return DocumentStatus::cannotWrite(backup, why);
  }
  return DocumentStatus();
}
} // namespace

DocumentStatus recover(const QString &fileName) {
  if (fileName.isEmpty()) return DocumentStatus();
  const QFileInfo info(fileName);
  FileOps::remove(backupDraft(info.absoluteFilePath()), nullptr);
  if (!CompanionFolder::isPlainName(info.baseName())) return DocumentStatus();
  QString failed, why;
  if (!SaveTransaction::recover(CompanionFolder::folderPath(info), info.absoluteFilePath(),
                                &failed, &why))
    return DocumentStatus::cannotWrite(failed, why);
  return DocumentStatus();
}

DocumentStatus save(Larkmere::StoryBoard *storyBoard, const QString &fileName, bool inPlace,
                    const SharedFolderQuestion &askSharedFolder, DocumentProgress *progress) {
  if (!storyBoard || fileName.isEmpty())
    return DocumentStatus::cannotWrite(fileName, QObject::tr("Nothing to write"));
  const QFileInfo info(fileName);
  if (DocumentStatus fits = checkNameLengths(storyBoard, info); !fits.ok()) return fits;
  // A save of this document cut short is finished or taken back before anything else: the
  // backup and the renaming start from the document as it really is.
  if (DocumentStatus recovered = recover(fileName); !recovered.ok()) return recovered;
  if (info.isDir())
    return DocumentStatus::cannotWrite(fileName,
                                       QObject::tr("A folder of that name is in the way"));
  // The writer takes back whatever it did when it goes without having completed the save.
  PlvWriter writer(storyBoard, info);
  writer.setProgress(progress);
  if (!writer.status().ok()) return writer.status();
  const QStringList users = documentsLosingPictures(writer, info, inPlace);
  if (!users.isEmpty() && askSharedFolder && !askSharedFolder(users))
    return DocumentStatus::declined();
  if (DocumentStatus backup = makeBackup(fileName); !backup.ok()) return backup;

  if (inPlace) {
    if (DocumentStatus renamed = writer.renumber(); !renamed.ok()) return renamed;
  }
  return writer.writeDocument(inPlace);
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
