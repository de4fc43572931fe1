#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// One save's changes to a companion folder and its document, made whole or not at all, also when
// the process is killed or the power fails part way.
//
// Nothing the previous document needs is touched while the save is prepared: new pictures, the
// new document and the new names of moved pictures (second names of the same files) are made in
// a staging folder inside the companion folder, and synced. The commit then gives every file it
// replaces or removes a second name in the staging folder too, writes a journal of the changes
// and syncs it: from that moment the save is made. It then moves the new files into place and
// the new document over the old. A save cut short is finished from its journal, or taken back
// when it failed in place, by the next open or save of the document (recover()); one cut short
// before its journal was written left the previous files as they were, and only its staging
// folder is removed.
class SaveTransaction {
public:
  // The companion folder and the document in it is for (may be empty: pictures only).
  SaveTransaction(const QString &folder, const QString &documentPath);
  // A transaction not committed is taken back.
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction &) = delete;
  SaveTransaction &operator=(const SaveTransaction &) = delete;

  // Finishes or takes back an earlier save of the document that was cut short, then makes a
  // fresh staging folder. The companion folder must exist.
  bool begin(QString *failedPath, QString *error);

  // The path the new content of a file directly in the companion folder is written to; the file
  // gets it on commit. Thread-safe once registered: call on one thread, write on any.
  QString stage(const QString &finalPath);
  // The file becomes the final path's content on commit; the file itself stays unless removed.
  bool stageLink(const QString &from, const QString &finalPath, QString *error);
  // The file is not there after the commit, unless new content is staged for it.
  void remove(const QString &finalPath);
  // The new document's bytes, synced; it replaces the document on commit.
  bool stageDocument(const QByteArray &bytes, QString *error);

  // Whether the commit gives the path new content or removes it.
  bool changes(const QString &finalPath) const;
  bool hasNewContent(const QString &finalPath) const;

  // Makes every change; false with the file and the reason when one failed, everything then
  // taken back.
  bool commit(QString *failedPath, QString *error);
  // Removes everything staged; the previous files were never touched.
  void rollback();

  // Every path a save of the document makes for the files of the companion folder named (plain
  // names): the files themselves and what it makes beside them and beside the document.
  static QStringList pathsMade(const QString &folder, const QString &documentPath,
                               const QStringList &names);

  // Finishes (journal written) or takes back (failed in place) an interrupted save of the
  // document, and removes what it left. True when nothing remains to be done.
  static bool recover(const QString &folder, const QString &documentPath, QString *failedPath,
                      QString *error);

private:
  struct Entry {
    bool newContent = false;
    bool remove = false;
  };
  QString entryName(const QString &finalPath) const;

  QString m_folder;
  QString m_document;
  QString m_staging;
  bool m_begun = false;
  bool m_done = false;
  bool m_documentStaged = false;
  QMap<QString, Entry> m_entries; // by plain name in the companion folder
};
