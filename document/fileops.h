#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The file operations a save is made of, each checked to its end: data written, flushed, synced
// to the disk and the file closed, every result looked at. A save goes through these functions
// only, so that tests can make any single step fail, or stop the process there.
namespace FileOps {

enum class Step { Write, Flush, Sync, Close, Rename, Link, Remove, MakeFolder };

// Asked before every step with the file the step acts on; false makes the step fail with the
// reason it gives. Runs on the thread doing the step (pictures are written on worker threads).
using StepHook = std::function<bool(Step step, const QString &path, QString *error)>;
// Installs a hook (an empty one removes it); returns the previous one.
StepHook setStepHook(StepHook hook);

// Writes a new file (replacing any file of that name) with the bytes, synced to the disk.
// A file left incomplete by a failure is removed.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);
// Writes the bytes beside the path (a BesideFile) and puts them in its place: the file at the
// path is then complete, or as it was before.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error);
// Copies a file to a new one the same way, in pieces, so a large file is never held whole.
bool copyFile(const QString &from, const QString &to, QString *error);
// Gives the file a second name in the same file system (a hard link: no data is copied, and the
// file stays where it was); where the file system has no links, a synced copy. The new name must
// be free.
bool linkOrCopy(const QString &from, const QString &to, QString *error);
// Renames a file, replacing an entry of the new name in one step (never a moment without one).
// A file put in the place of another takes that file's mode: a replaced file keeps who may read
// and write it.
bool rename(const QString &from, const QString &to, QString *error);
// Removes a file; a file that is not there is no failure.
bool remove(const QString &path, QString *error);
// Makes the folder in its parent, which must be there; a folder there already is no failure. The
// system's reason when it cannot be made (a file of its name included: "File exists").
bool makeFolder(const QString &path, QString *error);
// Makes a file written by another writer durable: synced to the disk and closed, checked.
bool syncFile(const QString &path, QString *error);
// Makes the folder's entries (files made, renamed or removed in it) durable.
bool syncFolder(const QString &folder, QString *error);

// Whether the file system can hold the path: its name and the whole path within the lengths it
// takes (asked of the nearest folder of the path that exists).
bool fitsFileSystem(const QString &path);

// A new empty file beside a target, under a hidden name of its own (".<target's name>.XXXXXX"
// and the suffix), to be written and then put in the target's place with commit(). It is made
// as any new file of the user is (0666 less the umask), not private as temporary files are; a
// target it replaces gives it its own mode. Making it is a Write step on its own name. Removed
// when it goes, unless committed.
class BesideFile {
public:
  explicit BesideFile(const QString &target, const QString &suffix = QString());
  ~BesideFile();
  BesideFile(const BesideFile &) = delete;
  BesideFile &operator=(const BesideFile &) = delete;

  // False when the file could not be made; errorString() then says why.
  bool isValid() const { return !m_path.isEmpty(); }
  const QString &errorString() const { return m_error; }
  const QString &fileName() const { return m_path; }
  // Renames the file over the target and makes the folder's entry durable. The file's data must
  // already be synced.
  bool commit(QString *error);

private:
  QString m_target;
  QString m_path;
  QString m_error;
};

} // namespace FileOps
