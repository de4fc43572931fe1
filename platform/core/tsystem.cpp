/*
 * File-system helpers over Qt that report failure through their result, and the process-wide stuff
 * folders. For saving, touchParentDir makes the folder, writeAll pushes the bytes and
 * commitSaveFile puts the finished file in place. The two folders are statics guarded by one mutex
 * and are handed out as copies.
 */
#include "tsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

// For an empty or missing path the early returns keep the defaults: not existing, size 0 and an
// invalid date.
TFileStatus::TFileStatus(const TFilePath &path) {
  if (path.isEmpty()) return;
  const QFileInfo info(path.getQString());
  m_exists = info.exists();
  if (!m_exists) return;
  m_isDir = info.isDir();
  m_writable = info.isWritable();
  m_size = info.size();
  m_modified = info.lastModified();
}

namespace TSystem {

bool mkDir(const TFilePath &dir) {
  if (dir.isEmpty()) return false;
  return QDir().mkpath(dir.getQString());
}

// A folder that is already gone counts as a failure.
bool rmDirTree(const TFilePath &dir) {
  if (dir.isEmpty()) return false;
  QDir d(dir.getQString());
  if (!d.exists()) return false;
  return d.removeRecursively();
}

bool rmDir(const TFilePath &dir) {
  if (dir.isEmpty()) return false;
  return QDir().rmdir(dir.getQString());
}

bool deleteFile(const TFilePath &file) {
  if (file.isEmpty()) return false;
  const QFileInfo info(file.getQString());
  if (info.isDir()) return false;
  return QFile::remove(file.getQString());
}

bool renameFile(const TFilePath &dst, const TFilePath &src, bool overwrite) {
  if (dst.isEmpty() || src.isEmpty()) return false;
  // Must come before the removal below, which would otherwise delete the source itself.
  if (dst == src) return QFileInfo::exists(src.getQString());
  const QFileInfo srcInfo(src.getQString());
  // Checked before the destination is touched, so a missing source does not cost the existing
  // destination.
  if (!srcInfo.exists() || srcInfo.isDir()) return false;
  if (QFileInfo::exists(dst.getQString())) {
    if (!overwrite || QFileInfo(dst.getQString()).isDir()) return false;
    // QFile::rename does not overwrite, so the old destination has to go first.
    if (!QFile::remove(dst.getQString())) return false;
  }
  return QFile::rename(src.getQString(), dst.getQString());
}

bool copyFile(const TFilePath &dst, const TFilePath &src) {
  // Equal paths are refused because removing the destination would delete the source.
  if (dst.isEmpty() || src.isEmpty() || dst == src) return false;
  if (QFileInfo(src.getQString()).isDir()) return false;
  if (QFileInfo::exists(dst.getQString()) && !QFile::remove(dst.getQString())) return false;
  return QFile::copy(src.getQString(), dst.getQString());
}

bool writeAll(QIODevice &device, const QByteArray &bytes) {
  const char *data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    // If 10 bytes are left and the device takes 4, the next round offers the remaining 6. A result
    // of 0 counts as failure, since the loop would otherwise never end.
    const qint64 n = device.write(data, left);
    if (n <= 0) return false;
    data += n;
    left -= n;
  }
  return true;
}

bool commitSaveFile(QSaveFile &file, QString *why) {
  // The flush comes first so that an error in writing buffered bytes shows up in error() before
  // the commit.
  if (file.flush() && file.error() == QFileDevice::NoError && file.commit()) return true;
  if (why) *why = file.errorString();
  file.cancelWriting();
  return false;
}

bool touchParentDir(const TFilePath &file) {
  const TFilePath parent = file.getParentDir();
  return parent.isEmpty() || mkDir(parent);
}

// Entries are appended in name order; whatever the list already held stays.
bool readDirectory(QList<TFilePath> &entries, const TFilePath &dir, bool, bool onlyFiles,
                   bool getHiddenFiles) {
  if (dir.isEmpty()) return false;
  QDir d(dir.getQString());
  if (!d.exists() || !d.isReadable()) return false;
  QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Files;
  if (!onlyFiles) filters |= QDir::Dirs;
  if (getHiddenFiles) filters |= QDir::Hidden;
  const QStringList names = d.entryList(filters, QDir::Name);
  for (const QString &name : names)
    entries.append(dir + TFilePath(name));
  return true;
}

qint64 getProcessId() { return QCoreApplication::applicationPid(); }

} // namespace TSystem

namespace {
QMutex stuffMutex;
// Returns a reference to the shared value, so callers hold stuffMutex for as long as they use it.
TFilePath &stuffDir() {
  static TFilePath dir;
  return dir;
}
TFilePath &writableStuffDir() {
  static TFilePath dir;
  return dir;
}
} // namespace

namespace TEnv {
TFilePath getStuffDir() {
  QMutexLocker lock(&stuffMutex);
  return stuffDir();
}
void setStuffDir(const TFilePath &dir) {
  QMutexLocker lock(&stuffMutex);
  stuffDir() = dir;
}
TFilePath getConfigDir() { return getStuffDir() + TFilePath("config"); }
TFilePath getWritableStuffDir() {
  QMutexLocker lock(&stuffMutex);
  // Calls stuffDir() directly: getStuffDir() would lock the same non-recursive mutex again and
  // deadlock.
  return writableStuffDir().isEmpty() ? stuffDir() : writableStuffDir();
}
void setWritableStuffDir(const TFilePath &dir) {
  QMutexLocker lock(&stuffMutex);
  writableStuffDir() = dir;
}
} // namespace TEnv
