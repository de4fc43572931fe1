/*
 * Chooses the folders the program works in and clears its image cache at exit. initCelvioLib takes
 * the bundle's stuff folder if a probe file can be made there, else the user's own folders, and
 * names the cache folder after the process id. That name later lets removeCacheFolders tell
 * leftovers from folders still in use. setApplicationNames has to run first, because
 * QStandardPaths builds the user folders from those names.
 */
#include "startup/startup.h"

#include "app/appinfo.h"

#include "timagecache.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

#include <sys/types.h>

namespace Startup {

QString settingsApplicationName() {
  return QString::fromLatin1(AppInfo::applicationName) + QLatin1Char(' ') +
         QString::fromLatin1(AppInfo::applicationVersion);
}

void setApplicationNames() {
  QCoreApplication::setOrganizationName(QStringLiteral("Larkmere"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("larkmere.example"));
  QCoreApplication::setApplicationName(settingsApplicationName());
  QCoreApplication::setApplicationVersion(QString::fromLatin1(AppInfo::releaseVersion));
}

QString bundleFolder() {
  const QString root = qEnvironmentVariable(AppInfo::rootVarName);
  if (!root.isEmpty()) return QDir(root).absolutePath();
  // absolutePath also folds the "..", so a program in /opt/plot/bin gives /opt/plot.
  return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

TFilePath stuffFolder(const QString &bundle) {
  return TFilePath(bundle) + QString(settingsApplicationName() + QStringLiteral(" stuff"));
}

bool isWritableFolder(const TFilePath &dir) {
  if (dir.isEmpty() || !TSystem::mkDir(dir)) return false;
  // Permissions say too little (a root user passes them all): try a file.
  QTemporaryFile probe(dir.getQString() + QStringLiteral("/.write-test-XXXXXX"));
  // The probe file is deleted when it goes out of scope, so the test leaves only the folder.
  return probe.open();
}

QString languageFolderName(const QString &language) {
  // The name becomes part of a path, where a separator or a dot name would lead out of the
  // language folder.
  if (language.isEmpty() || language == QLatin1String(".") || language == QLatin1String("..") ||
      language.contains(QLatin1Char('/')) || language.contains(QLatin1Char('\\')))
    return QString();
  return language;
}

bool loadTranslator(QTranslator &translator, const QString &name, const QString &folder) {
  // No search delimiters: only the name itself, with or without ".qm".
  return translator.load(name, folder, QStringLiteral(""));
}

QString readStyleSheet(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QByteArray bytes = file.readAll();
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  return QString::fromUtf8(bytes);
}

// An id beyond pid_t's range would be cut by the cast below and could name a different process.
bool isProcessRunning(qint64 pid) {
  // 0 and negative ids would address process groups.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  // Signal 0 delivers nothing; it only checks that the process exists and may be signalled.
  if (::kill(pid_t(pid), 0) == 0) return true;
  return errno == EPERM; // running, but not ours to signal
}

void removeCacheFolders(const TFilePath &cacheRoot, qint64 ownPid) {
  QDir root(cacheRoot.getQString());
  // An empty path has to stop here, since QDir reads it as the working directory.
  if (cacheRoot.isEmpty() || !root.exists()) return;
  const QFileInfoList entries =
      root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo &entry : entries) {
    // A link is never followed: what it points at is not ours.
    if (entry.isSymLink() || !entry.isDir()) continue;
    bool ok = false;
    const qint64 pid = entry.fileName().toLongLong(&ok);
    // Only the plain form of a number counts: "0123" parses as 123 but does not read back the
    // same, so it stays.
    if (!ok || QString::number(pid) != entry.fileName()) continue;
    // The own process still runs at this point, hence the separate test. A leftover whose id now
    // belongs to another process stays until a later exit.
    if (pid == ownPid || !isProcessRunning(pid))
      TSystem::rmDirTree(TFilePath(entry.absoluteFilePath()));
  }
  if (root.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    TSystem::rmDir(cacheRoot);
}

} // namespace Startup

namespace {
// Runs as an exit handler, where an escaping exception would end the process through
// std::terminate, so errors are dropped.
void removeCacheDir() {
  try {
    const TFilePath cacheRoot = TImageCache::instance()->getRootDir().getParentDir();
    TImageCache::instance()->clear(false);
    Startup::removeCacheFolders(cacheRoot, TSystem::getProcessId());
  } catch (...) {
  }
}

TFilePath userFolder(QStandardPaths::StandardLocation location) {
  return TFilePath(QStandardPaths::writableLocation(location));
}
} // namespace

QString initCelvioLib() {
  const TFilePath stuff = Startup::stuffFolder(Startup::bundleFolder());
  TEnv::setStuffDir(stuff);
  const bool ownStuff = Startup::isWritableFolder(stuff);
  const TFilePath writable = ownStuff ? stuff : userFolder(QStandardPaths::AppLocalDataLocation);
  TEnv::setWritableStuffDir(writable);
  // The resolution list is saved there; its folder must exist for that.
  if (!ownStuff) TSystem::mkDir(writable + TFilePath("config"));

  // With a writable stuff folder, process 4711 gets cache/4711 below it, otherwise cache/4711
  // below the user's cache location. The id keeps copies running side by side apart.
  const TFilePath cacheRoot =
      (ownStuff ? stuff : userFolder(QStandardPaths::CacheLocation)) + TFilePath("cache");
  const TFilePath cacheDir = cacheRoot + TFilePath(QString::number(TSystem::getProcessId()));
  // A failure here does not stop the set-up: the root and the exit handler are still set, and the
  // caller shows the text.
  QString error;
  // A folder left by an earlier process with the same id is reused.
  if (!TFileStatus(cacheDir).doesExist() && !TSystem::mkDir(cacheDir))
    error = QCoreApplication::translate("Startup", "Cannot create the image cache folder %1.")
                .arg(QDir::toNativeSeparators(cacheDir.getQString()));
  // The cache outlives the exit handler registered after it.
  TImageCache::instance()->setRootDir(cacheDir);
  std::atexit(removeCacheDir);
  return error;
}
