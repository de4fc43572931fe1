#include "document/savetransaction.h"

#include "document/companionfolder.h"
#include "document/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
const QString kNew = QStringLiteral(".new");
const QString kOld = QStringLiteral(".old");
const QByteArray kHeader = "plotvane save journal 1";
const QByteArray kEnd = "end";

QString tr(const char *text) { return QCoreApplication::translate("SaveTransaction", text); }

// Where one save keeps what it prepares: a hidden folder of its own inside the companion folder,
// named after the document, so that documents sharing the folder never meet there.
QString stagingPath(const QString &folder, const QString &document) {
  const QString name = QFileInfo(document).fileName();
  return folder + QStringLiteral("/.saving") + (name.isEmpty() ? QString() : '-' + name);
}
QString journalPath(const QString &staging) { return staging + QStringLiteral("/journal"); }
QString abortedPath(const QString &staging) { return staging + QStringLiteral("/journal.abort"); }
// The new document and the old one's second name lie beside it: a rename never leaves its
// file system.
QString besideDocument(const QString &document, const QString &suffix) {
  const QFileInfo info(document);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}

// One change of the journal: a file of the companion folder, or the document (empty name).
struct Change {
  QString name;
  bool newContent = false;
  bool remove = false;
  bool hadOld = false;
};

struct Paths {
  QString target, staged, old;
};

Paths pathsOf(const Change &c, const QString &folder, const QString &staging,
              const QString &document) {
  if (c.name.isEmpty())
    return {document, besideDocument(document, kNew), besideDocument(document, kOld)};
  return {folder + '/' + c.name, staging + '/' + c.name + kNew, staging + '/' + c.name + kOld};
}

QByteArray journalText(const std::vector<Change> &changes) {
  QByteArray text = kHeader + '\n';
  for (const Change &c : changes) {
    QByteArray flags;
    if (c.newContent) flags += 'n';
    if (c.remove) flags += 'r';
    if (c.hadOld) flags += 'o';
    text += (c.name.isEmpty() ? QByteArray("D\t") : QByteArray("P\t")) + flags + '\t' +
            c.name.toUtf8() + '\n';
  }
  return text + kEnd + '\n';
}

bool parseJournal(const QByteArray &text, std::vector<Change> *changes) {
  const QList<QByteArray> lines = text.split('\n');
  if (lines.size() < 3 || lines.first() != kHeader || lines[lines.size() - 2] != kEnd ||
      !lines.last().isEmpty())
    return false;
  for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].split('\t');
    if (fields.size() != 3) return false;
    Change c;
    c.name = QString::fromUtf8(fields[2]);
    c.newContent = fields[1].contains('n');
    c.remove = fields[1].contains('r');
    c.hadOld = fields[1].contains('o');
    // Only plain names: a journal never reaches outside the folder.
    if (fields[0] == "P" ? !CompanionFolder::isPlainName(c.name)
                         : fields[0] != "D" || !c.name.isEmpty())
      return false;
    changes->push_back(c);
  }
  return true;
}

bool fail(QString *failedPath, const QString &path, QString *error, const QString &why) {
  if (failedPath) *failedPath = path;
  if (error) *error = why;
  return false;
}

// Puts the new files in place. Done again from the journal after a crash, so each step is one
// that can be repeated.
bool forward(const std::vector<Change> &changes, const QString &folder, const QString &staging,
             const QString &document, QString *failedPath, QString *error) {
  QString why;
  for (const Change &c : changes) {
    const Paths p = pathsOf(c, folder, staging, document);
    if (c.newContent) {
      if (CompanionFolder::entryExists(p.staged) && !FileOps::rename(p.staged, p.target, &why))
        return fail(failedPath, p.target, error, why);
    } else if (c.remove && !FileOps::remove(p.target, &why)) {
      return fail(failedPath, p.target, error, why);
    }
  }
  return true;
}

// Puts the previous files back; as repeatable as forward().
bool backward(const std::vector<Change> &changes, const QString &folder, const QString &staging,
              const QString &document, QString *failedPath, QString *error) {
  QString why;
  bool ok = true;
  for (const Change &c : changes) {
    const Paths p = pathsOf(c, folder, staging, document);
    if (c.hadOld) {
      if (CompanionFolder::entryExists(p.old) && !FileOps::rename(p.old, p.target, &why))
        ok = ok && fail(failedPath, p.target, error, why);
    } else if (c.newContent && !CompanionFolder::entryExists(p.staged)) {
      // The file was not there before this save.
      if (!FileOps::remove(p.target, &why)) ok = ok && fail(failedPath, p.target, error, why);
    }
  }
  return ok;
}

// Removes what a save left in its staging folder and beside the document; the journal goes
// last, so that a cleaning cut short is done again.
void cleanUp(const QString &staging, const QString &document) {
  QString ignored;
  const QFileInfo info(staging);
  if (!staging.isEmpty() && info.isDir() && !info.isSymLink()) {
    const QDir dir(staging);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries)
      if (!name.startsWith(QStringLiteral("journal")))
        FileOps::remove(dir.filePath(name), &ignored);
    for (const QString &name : entries)
      if (name.startsWith(QStringLiteral("journal"))) FileOps::remove(dir.filePath(name), &ignored);
    QDir().rmdir(staging);
  }
  if (!document.isEmpty()) {
    FileOps::remove(besideDocument(document, kNew), &ignored);
    FileOps::remove(besideDocument(document, kOld), &ignored);
  }
}

bool syncAll(const QString &folder, const QString &document, QString *failedPath,
             QString *error) {
  QString why;
  if (!FileOps::syncFolder(folder, &why)) return fail(failedPath, folder, error, why);
  if (!document.isEmpty()) {
    const QString parent = QFileInfo(document).absolutePath();
    if (!FileOps::syncFolder(parent, &why)) return fail(failedPath, parent, error, why);
  }
  return true;
}
} // namespace

SaveTransaction::SaveTransaction(const QString &folder, const QString &documentPath)
    : m_folder(QDir::cleanPath(folder)),
      m_document(documentPath.isEmpty() ? QString()
                                        : QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath())),
      m_staging(stagingPath(m_folder, m_document)) {}

SaveTransaction::~SaveTransaction() { rollback(); }

bool SaveTransaction::begin(QString *failedPath, QString *error) {
  if (m_begun) return true;
  if (!recover(m_folder, m_document, failedPath, error)) return false;
  if (!QDir().mkdir(m_staging))
    return fail(failedPath, m_staging, error, tr("The folder cannot be made"));
  m_begun = true;
  return true;
}

QString SaveTransaction::entryName(const QString &finalPath) const {
  return QFileInfo(finalPath).fileName();
}

QString SaveTransaction::stage(const QString &finalPath) {
  const QString name = entryName(finalPath);
  Entry &e = m_entries[name];
  e.newContent = true;
  e.remove = false;
  return m_staging + '/' + name + kNew;
}

bool SaveTransaction::stageLink(const QString &from, const QString &finalPath, QString *error) {
  return FileOps::linkOrCopy(from, stage(finalPath), error);
}

void SaveTransaction::remove(const QString &finalPath) {
  Entry &e = m_entries[entryName(finalPath)];
  if (!e.newContent) e.remove = true;
}

bool SaveTransaction::stageDocument(const QByteArray &bytes, QString *error) {
  m_documentStaged = FileOps::writeFile(besideDocument(m_document, kNew), bytes, error);
  return m_documentStaged;
}

bool SaveTransaction::changes(const QString &finalPath) const {
  const auto it = m_entries.constFind(entryName(finalPath));
  return it != m_entries.cend() && (it->newContent || it->remove);
}

bool SaveTransaction::hasNewContent(const QString &finalPath) const {
  const auto it = m_entries.constFind(entryName(finalPath));
  return it != m_entries.cend() && it->newContent;
}

bool SaveTransaction::commit(QString *failedPath, QString *error) {
  if (m_done) return true;
  if (!m_begun && m_entries.isEmpty() && !m_documentStaged) {
    m_done = true;
    return true;
  }
  if (!m_begun && !begin(failedPath, error)) return false;
  std::vector<Change> changes;
  QString why;
  // Every file replaced or removed keeps a second name until the save is complete.
  const auto prepare = [&](Change c) {
    const Paths p = pathsOf(c, m_folder, m_staging, m_document);
    c.hadOld = CompanionFolder::entryExists(p.target);
    if (!c.newContent && !c.hadOld) return true;
    if (c.hadOld && !FileOps::linkOrCopy(p.target, p.old, &why))
      return fail(failedPath, p.target, error, why);
    changes.push_back(c);
    return true;
  };
  for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
    if ((it->newContent || it->remove) && !prepare({it.key(), it->newContent, it->remove, false})) {
      rollback();
      return false;
    }
  // The document is switched last.
  if (m_documentStaged && !prepare({QString(), true, false, false})) {
    rollback();
    return false;
  }
  const QString journal = journalPath(m_staging);
  if (!FileOps::syncFolder(m_staging, &why) ||
      !syncAll(m_folder, m_document, failedPath, error) ||
      !FileOps::writeFile(journal + kNew, journalText(changes), &why) ||
      !FileOps::rename(journal + kNew, journal, &why) || !FileOps::syncFolder(m_staging, &why)) {
    if (!why.isEmpty()) fail(failedPath, m_document.isEmpty() ? m_folder : m_document, error, why);
    rollback();
    return false;
  }
  // The save is made from here on: a crash is finished from the journal.
  if (!forward(changes, m_folder, m_staging, m_document, failedPath, error) ||
      !syncAll(m_folder, m_document, failedPath, error)) {
    // Failed in place: marked as taken back first, so a crash while putting the files back
    // goes on putting them back. Where even the mark cannot be made, the journal stands and the
    // next open or save finishes the save instead: either way the files end whole.
    QString ignored;
    m_done = true;
    if (!FileOps::rename(journal, abortedPath(m_staging), &ignored) ||
        !FileOps::syncFolder(m_staging, &ignored))
      return false;
    if (backward(changes, m_folder, m_staging, m_document, nullptr, nullptr) &&
        syncAll(m_folder, m_document, nullptr, nullptr))
      cleanUp(m_staging, m_document);
    return false;
  }
  m_done = true;
  cleanUp(m_staging, m_document);
  QString ignored;
  FileOps::syncFolder(m_folder, &ignored);
  return true;
}

void SaveTransaction::rollback() {
  if (m_done) return;
  m_done = true;
  if (m_begun || m_documentStaged) cleanUp(m_staging, m_documentStaged ? m_document : QString());
}

QStringList SaveTransaction::pathsMade(const QString &folder, const QString &documentPath,
                                       const QStringList &names) {
  const QString cleanFolder = QDir::cleanPath(folder);
  const QString document = QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
  const QString staging = stagingPath(cleanFolder, document);
  QStringList paths{besideDocument(document, kNew), besideDocument(document, kOld), staging,
                    journalPath(staging) + kNew, abortedPath(staging)};
  for (const QString &name : names)
    paths << cleanFolder + '/' + name << staging + '/' + name + kNew << staging + '/' + name + kOld;
  return paths;
}

bool SaveTransaction::recover(const QString &folderPath, const QString &documentPath,
                              QString *failedPath, QString *error) {
  const QString folder = QDir::cleanPath(folderPath);
  const QString document =
      documentPath.isEmpty() ? QString()
                             : QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
  const QString staging = stagingPath(folder, document);
  const bool leftovers =
      !document.isEmpty() && (CompanionFolder::entryExists(besideDocument(document, kNew)) ||
                              CompanionFolder::entryExists(besideDocument(document, kOld)));
  if (!CompanionFolder::entryExists(staging)) {
    if (leftovers) cleanUp(staging, document);
    return true;
  }
  // Only a real folder of ours is followed: anything else there is no save of this program's.
  const QFileInfo stagingInfo(staging);
  if (stagingInfo.isSymLink() || !stagingInfo.isDir()) {
    QString why;
    if (!FileOps::remove(staging, &why)) return fail(failedPath, staging, error, why);
    cleanUp(QString(), document);
    return true;
  }
  const QString journal = journalPath(staging);
  const QString aborted = abortedPath(staging);
  const bool finish = CompanionFolder::entryExists(journal);
  if (finish || CompanionFolder::entryExists(aborted)) {
    QFile file(finish ? journal : aborted);
    std::vector<Change> changes;
    if (!file.open(QIODevice::ReadOnly) || !parseJournal(file.readAll(), &changes))
      return fail(failedPath, file.fileName(), error,
                  tr("The record of an interrupted save cannot be read"));
    const bool done = finish ? forward(changes, folder, staging, document, failedPath, error)
                             : backward(changes, folder, staging, document, failedPath, error);
    if (!done || !syncAll(folder, document, failedPath, error)) return false;
  }
  cleanUp(staging, document);
  return true;
}
