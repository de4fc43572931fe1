#pragma once

#include "traster.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Layer;
namespace Larkmere {
class StoryBoard;
}

// The folder beside a storyboard document that holds its layer pictures and audio copies. The
// document names those files by their plain names only; the folder is always the one named by the
// document's base name (its file name up to the first "."), so a document moved or renamed
// together with its folder keeps its files.
namespace CompanionFolder {

QString folderPath(const QFileInfo &document);

// A name that can only mean a file directly inside the folder: not empty, no folder separator,
// not "." or "..", no control character. Anything else could reach outside the folder.
bool isPlainName(const QString &name);

// The path of a stored name inside the folder; empty when the name is not a plain name.
QString filePath(const QFileInfo &document, const QString &name);

// Gives every layer of the storyboard its target picture path: prefix + "_S_P_L.png" for panel
// layers, prefix + "_SN_S_P_N.png" for sketch notes and prefix + "_xsheet_S_G.png" for the
// drawings of exposure-sheet pages (all counted from 1). A layer whose saved picture has another
// suffix loses its saved path and is marked modified, so that it is written again as PNG; a layer
// whose file does not decode keeps it, so that its bytes are carried over as they are.
void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix);

// The layers the naming step names, in its order: each panel's layers and sketch-note layer,
// then the drawing of each exposure-sheet page of one layer, scene by scene.
QList<Layer *> namedLayers(Larkmere::StoryBoard *storyBoard);

// The backup kept of a document: its own ".plv" suffix replaced by ".bak"; a document of any
// other suffix gets ".bak" appended. Folders in the path are never touched.
QString backupPath(const QString &documentPath);

// Whether anything is at the path, a dangling link included: nothing may be renamed or written
// over it unnoticed.
bool entryExists(const QString &path);

// One absolute, cleaned form of a path, to compare paths that name files the same way.
QString normalPath(const QString &path);
// Whether two paths name one file: equal forms, or both existing and resolving to one file.
bool isSameFile(const QString &a, const QString &b);

// Writes a layer picture; true on success, else the reason in error. Runs on worker threads, one
// call per file, several at once.
using PictureWriter =
    std::function<bool(const QString &path, const TRasterP &raster, QString *error)>;
// Moves a file within a folder; the destination does not exist. Runs on the GUI thread.
using FileRenamer = std::function<bool(const QString &from, const QString &to, QString *error)>;

// Replace how pictures are written and files renamed, so that tests can make either fail. An
// empty function restores the real one; the previous function is returned.
PictureWriter setPictureWriter(PictureWriter writer);
FileRenamer setFileRenamer(FileRenamer renamer);
bool writePicture(const QString &path, const TRasterP &raster, QString *error);

// The changes one save makes inside a companion folder, recorded so that a save that fails can
// take them all back. Only entries directly inside the folder are renamed or set aside (the
// folder's path resolved, the name a plain one), and nothing is written over: a file in the way
// is first set aside under a hidden name, deleted by commit() and put back by rollback().
class FolderChanges {
public:
  explicit FolderChanges(const QString &folder);
  FolderChanges(const FolderChanges &) = delete;
  FolderChanges &operator=(const FolderChanges &) = delete;

  const QString &folder() const { return m_folder; }
  // Makes the folder when it is missing; a folder made here goes again on rollback when empty.
  bool makeFolder(QString *error);
  // Whether the path's entry lies directly in the folder.
  bool contains(const QString &path) const;

  // Told of every move of a file's content, rollback included, so that readers of the file can
  // follow it.
  void setMoveListener(std::function<void(const QString &from, const QString &to)> listener) {
    m_onMoved = std::move(listener);
  }

  // Moves the file out of the way.
  bool setAside(const QString &path, QString *error);
  // Renames a file within the folder; a file already at the destination is set aside first.
  bool rename(const QString &from, const QString &to, QString *error);
  // Copies a file from anywhere to a new file in the folder; the destination must not exist.
  bool copy(const QString &from, const QString &to, QString *error);
  // A file this save makes (or may have begun to make) in the folder: removed on rollback.
  void created(const QString &path);

  // Where the content first found at the path lies now; the path itself when it never moved.
  QString currentLocation(const QString &original) const;
  // Whether the content first found at the path has been set aside.
  bool isSetAside(const QString &original) const;
  // Keeps a set-aside file on commit (a layer still reads it); returns where it lies.
  QString keep(const QString &original);

  // Deletes the set-aside files not kept: the save is complete.
  void commit();
  // Undoes every change, the last first: new files removed, moved files put back.
  void rollback();

private:
  // Drops the record of the changes (after a commit or a rollback).
  void forget();
  struct Move {
    QString from, to;
  };
  enum class Op { Moved, Created };
  struct Entry {
    Op op;
    QString from, to;
  };
  bool move(const QString &from, const QString &to, QString *error);
  QString freeHiddenName(const QString &name) const;

  QString m_folder;
  QString m_canonicalFolder;
  bool m_madeFolder = false;
  std::vector<Entry> m_log;
  // Content moves: original path -> where it lies now, and back.
  QHash<QString, QString> m_location;
  QHash<QString, QString> m_original;
  // Originals set aside, with the hidden path they lie at; and the ones kept on commit.
  QMap<QString, QString> m_setAside;
  QSet<QString> m_kept;
  std::function<void(const QString &, const QString &)> m_onMoved;
};

// The renames a save under the document's own name still has to make: old path to new path and
// back, both in path order.
class Renumber {
public:
  Renumber() = default;
  // Records a rename; equal paths are ignored, a later entry of the same key replaces the earlier.
  void addEntry(const QString &from, const QString &to);
  bool isEmpty() const { return m_forward.isEmpty(); }
  const QMap<QString, QString> &entries() const { return m_forward; }

  // Carries out every recorded rename so that no file is renamed onto before its own file has
  // moved on: chains are renamed from their end, and a cycle goes through a temporary "swap.dat"
  // beside its first file. Empties the maps. False at the first rename that fails, with the path
  // and the reason; what was done stays recorded in the changes, for their rollback.
  bool renumberAll(FolderChanges &changes, QString *failedPath, QString *error);

private:
  QMap<QString, QString> m_forward;
  QMap<QString, QString> m_backward;
};

} // namespace CompanionFolder
