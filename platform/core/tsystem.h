#pragma once

#include "tfilepath.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>

class QSaveFile;

// What is known of a path on disk, read once at construction.
class TFileStatus {
public:
  explicit TFileStatus(const TFilePath &path);
  bool doesExist() const { return m_exists; }
  bool isDirectory() const { return m_isDir; }
  bool isWritable() const { return m_writable; }
  qint64 getSize() const { return m_size; }
  QDateTime getLastModificationTime() const { return m_modified; }

private:
  bool m_exists = false, m_isDir = false, m_writable = false;
  qint64 m_size = 0;
  QDateTime m_modified;
};

// File-system helpers. Each returns whether it succeeded; none throws.
namespace TSystem {
// Creates the folder and any missing parents; true when it exists afterwards.
bool mkDir(const TFilePath &dir);
// Removes the folder with everything in it.
bool rmDirTree(const TFilePath &dir);
// Removes an empty folder.
bool rmDir(const TFilePath &dir);
bool deleteFile(const TFilePath &file);
// Moves a file; an existing destination is replaced when overwrite is set.
bool renameFile(const TFilePath &dst, const TFilePath &src, bool overwrite = true);
// Copies a file; an existing destination is replaced.
bool copyFile(const TFilePath &dst, const TFilePath &src);
// Writes all the bytes to the device; a write that stops short (a disk filling up) is carried on
// until it fails outright, which is when the device says why (its errorString()).
bool writeAll(QIODevice &device, const QByteArray &bytes);
// Flushes and commits a save file only if no write failed: Qt can commit a truncated file after
// "No space left on device". A failure cancels the file, leaving the previous one in place; the
// reason is the device's own.
bool commitSaveFile(QSaveFile &file, QString *why = nullptr);
// Creates the parent folder of a file path when it is missing.
bool touchParentDir(const TFilePath &file);
// The entries of a folder (full paths), hidden ones left out; false when it cannot be read.
bool readDirectory(QList<TFilePath> &entries, const TFilePath &dir, bool groupFrames = true,
                   bool onlyFiles = false, bool getHiddenFiles = false);
qint64 getProcessId();
} // namespace TSystem

// The program's "stuff" folder, set once at start-up, and the folder its own files are written
// in: the stuff folder itself, or one of the user's when the stuff folder cannot be written.
namespace TEnv {
TFilePath getStuffDir();
void setStuffDir(const TFilePath &dir);
TFilePath getConfigDir();
// The stuff folder unless another was set.
TFilePath getWritableStuffDir();
void setWritableStuffDir(const TFilePath &dir);
} // namespace TEnv
