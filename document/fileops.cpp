/*
 * Carries out the file steps of a save, reporting failure as false with a reason in an optional
 * string. Steps ask an installable hook for leave first, then call Qt or the system. Whole files
 * go through write, flush, sync and close, and one left incomplete is removed. To replace a file,
 * BesideFile makes a neighbour in the same folder, which is written and synced and then renamed
 * over the target by commit(). The hook is the only state shared between threads, and a mutex
 * guards it.
 */
#include "document/fileops.h"

#include "tsystem.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

namespace {
QMutex &hookMutex() {
  static QMutex m;
  return m;
}
StepHook &hookSlot() {
  static StepHook hook;
  return hook;
}

bool allowed(Step step, const QString &path, QString *error) {
  // The hook is copied under the lock and called outside it. Worker threads then do not wait for
  // each other's hooks, and a hook may itself call setStepHook() without a deadlock.
  StepHook hook;
  {
    QMutexLocker lock(&hookMutex());
    hook = hookSlot();
  }
  return !hook || hook(step, path, error);
}

// Has to be called right after the failing system call, since any call in between may change
// errno.
bool systemFailure(QString *error) {
  if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

bool fileFailure(QFile &file, QString *error) {
  if (error) *error = file.errorString();
  return false;
}

// Files are written unbuffered, so that a failed write is seen at once with the system's reason.
// Everything is then flushed, checked, synced and the file closed; the device's own error is
// looked at too, since a write that failed can still leave a file that closes without complaint.
bool finishWrite(QFile &file, QString *error) {
  const QString path = file.fileName();
  if (!allowed(Step::Flush, path, error)) return false;
  // flush() has to come before fsync(), which covers only data already handed to the system, not
  // what Qt still buffers.
  if (!file.flush() || file.error() != QFileDevice::NoError) return fileFailure(file, error);
  if (!allowed(Step::Sync, path, error)) return false;
  if (::fsync(file.handle()) != 0) return systemFailure(error);
  if (!allowed(Step::Close, path, error)) return false;
  file.close();
  if (file.error() != QFileDevice::NoError) return fileFailure(file, error);
  return true;
}

bool writeAll(QFile &file, const QByteArray &bytes, QString *error) {
  return TSystem::writeAll(file, bytes) || fileFailure(file, error);
}

// Removes what a failed write left; the failure itself is what is reported.
bool discard(QFile &file) {
  file.close();
  QFile::remove(file.fileName());
  return false;
}
} // namespace

StepHook setStepHook(StepHook hook) {
  QMutexLocker lock(&hookMutex());
  // After the swap the parameter holds the previous hook, which is what the caller gets back.
  std::swap(hookSlot(), hook);
  return hook;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error) {
  QFile file(path);
  if (!allowed(Step::Write, path, error)) return false;
  // If the hook refuses or opening fails, discard() is not called, so a file already at the path
  // stays. Once opening has truncated it, the old content is gone and a failure removes the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    return fileFailure(file, error);
  if (!writeAll(file, bytes, error) || !finishWrite(file, error)) return discard(file);
  return true;
}

bool replaceFile(const QString &path, const QByteArray &bytes, QString *error) {
  BesideFile temp(path);
  if (!temp.isValid()) {
    if (error) *error = temp.errorString();
    return false;
  }
  // commit() runs only after the data is synced; otherwise a crash could leave the new name on a
  // file without its content. On failure the target is untouched and the destructor clears away
  // the neighbour.
  return writeFile(temp.fileName(), bytes, error) && temp.commit(error);
}

bool copyFile(const QString &from, const QString &to, QString *error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return fileFailure(source, error);
  QFile file(to);
  if (!allowed(Step::Write, to, error)) return false;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    return fileFailure(file, error);
  // Pieces are 1 MiB (1048576 bytes), so a file of 2.5 MiB takes three rounds.
  constexpr qint64 piece = 1 << 20;
  while (!source.atEnd()) {
    const QByteArray bytes = source.read(piece);
    // An empty read alone is no failure; only together with an error does it end the copy, and
    // then the reason is taken from the source, not from the new file.
    if (bytes.isEmpty() && source.error() != QFileDevice::NoError) {
      fileFailure(source, error);
      return discard(file);
    }
    if (!writeAll(file, bytes, error)) return discard(file);
  }
  if (!finishWrite(file, error)) return discard(file);
  return true;
}

bool linkOrCopy(const QString &from, const QString &to, QString *error) {
  if (!allowed(Step::Link, to, error)) return false;
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  // The entry itself, a symbolic link included, gets the second name: nothing is followed.
  if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 0) == 0) return true;
  // Only these reasons lead to a copy: links not permitted or not supported, another file system,
  // or too many links on the file. Others, EEXIST above all, are reported, because copyFile()
  // would truncate the file that holds the name.
  if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK)
    return systemFailure(error);
  return copyFile(from, to, error);
}

bool rename(const QString &from, const QString &to, QString *error) {
  if (!allowed(Step::Rename, to, error)) return false;
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  struct stat replaced;
  // The mode is set before the rename, so the new file never appears under the target's name with
  // another mode. lstat() does not follow a link, so a link being replaced passes on no mode. The
  // mask drops the file type: 0100640 becomes 0640.
  if (::lstat(target.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
      ::chmod(source.constData(), replaced.st_mode & 07777) != 0)
    return systemFailure(error);
  if (std::rename(source.constData(), target.constData()) != 0) return systemFailure(error);
  return true;
}

bool remove(const QString &path, QString *error) {
  if (!allowed(Step::Remove, path, error)) return false;
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
    return systemFailure(error);
  return true;
}

bool makeFolder(const QString &path, QString *error) {
  if (!allowed(Step::MakeFolder, path, error)) return false;
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0777) == 0) return true;
  // stat() may overwrite errno, so the reason of mkdir() is kept and put back before it is
  // reported. As stat() follows links, a link to a folder counts as a folder.
  const int reason = errno;
  struct stat there;
  if (reason == EEXIST && ::stat(name.constData(), &there) == 0 && S_ISDIR(there.st_mode))
    return true;
  errno = reason;
  return systemFailure(error);
}

bool syncFile(const QString &path, QString *error) {
  QFile file(path);
  // ReadWrite keeps the content; WriteOnly by itself would empty the file.
  if (!file.open(QIODevice::ReadWrite)) return fileFailure(file, error);
  return finishWrite(file, error);
}

bool syncFolder(const QString &folder, QString *error) {
  if (!allowed(Step::Sync, folder, error)) return false;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return systemFailure(error);
  const bool ok = ::fsync(fd) == 0;
  // close() may change errno, so the result of fsync() is saved across it.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok || systemFailure(error);
}

bool fitsFileSystem(const QString &path) {
  const QFileInfo info(path);
  QString folder = info.absolutePath();
  // Climbs to the nearest existing folder, since pathconf() needs one to ask about. The second
  // test ends the loop at the root, whose parent is itself.
  while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
    folder = QFileInfo(folder).absolutePath();
  const QByteArray where = QFile::encodeName(folder);
  const long nameMax = ::pathconf(where.constData(), _PC_NAME_MAX);
  const long pathMax = ::pathconf(where.constData(), _PC_PATH_MAX);
  // Where the system names no limit, the common ones hold.
  const qsizetype name = QFile::encodeName(info.fileName()).size();
  // Lengths are counted in encoded bytes, not characters: in UTF-8 an "é" takes two. The path
  // limit includes the closing null byte, hence the strict comparison: with 4096, a path of 4095
  // bytes still fits.
  const qsizetype whole = QFile::encodeName(info.absoluteFilePath()).size();
  return name <= (nameMax > 0 ? nameMax : 255) && whole < (pathMax > 0 ? pathMax : 4096);
}

BesideFile::BesideFile(const QString &target, const QString &suffix)
    : m_target(QFileInfo(target).absoluteFilePath()) {
  const QFileInfo info(m_target);
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString unique;
    for (int i = 0; i < 6; ++i)
      unique += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    // For "/work/plan.plv" and the suffix ".tmp" this could be "/work/.plan.plv.aB3xYz.tmp".
    // Staying in the target's folder keeps both names in one file system, which rename() needs.
    const QString path = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                         QLatin1Char('.') + unique + suffix;
    if (!allowed(Step::Write, path, &m_error)) return;
    // Made as every new file of the user is: the umask decides, not a private 0600.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      m_path = path;
      return;
    }
    // Only a taken name is worth another try; a missing folder or a lack of permission would fail
    // again. O_EXCL makes sure that an existing file is never taken over.
    if (errno != EEXIST) break;
  }
  m_error = QString::fromLocal8Bit(std::strerror(errno));
}

BesideFile::~BesideFile() {
  // After a successful commit() the path is empty and nothing is removed; after a failed one it is
  // still set, so the file goes here.
  if (!m_path.isEmpty()) ::unlink(QFile::encodeName(m_path).constData());
}

bool BesideFile::commit(QString *error) {
  if (m_path.isEmpty()) {
    if (error) *error = m_error;
    return false;
  }
  if (!rename(m_path, m_target, error)) return false;
  m_path.clear();
  syncFolder(QFileInfo(m_target).absolutePath(), nullptr);
  return true;
}

} // namespace FileOps
