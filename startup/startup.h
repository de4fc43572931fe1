#pragma once

#include "tfilepath.h"

#include <QString>

class QTranslator;

// Start-up and exit: the folders the program works in, its translations and style sheet, and
// the removal of its image-cache folder.
namespace Startup {

// "Plotvane 3.4": with the organisation "Larkmere", the scope of the settings store.
QString settingsApplicationName();
// Sets the organisation and application names that scope the settings store.
void setApplicationNames();

// The folder that holds the program's bin/ folder; the environment variable PLOTVANEROOT
// overrides it.
QString bundleFolder();
// The bundle folder's "Plotvane 3.4 stuff".
TFilePath stuffFolder(const QString &bundle);

// Whether files can be made in the folder, which is created when missing.
bool isWritableFolder(const TFilePath &dir);

// The "Language" preference as a folder name: empty unless it is a plain name inside the
// language folder.
QString languageFolderName(const QString &language);

// Loads the translation file "<name>.qm" (or "<name>") of the folder; false when there is none.
bool loadTranslator(QTranslator &translator, const QString &name, const QString &folder);

// The style sheet's text, up to a NUL byte; empty when the file cannot be read.
QString readStyleSheet(const QString &path);

// Whether a process with this id is running.
bool isProcessRunning(qint64 pid);
// Below the cache root, removes the folder of the given process and those named by the id of a
// process that no longer runs; the folders of running processes and anything not named by a
// process id stay. The cache root goes too when nothing is left in it.
void removeCacheFolders(const TFilePath &cacheRoot, qint64 ownPid);

} // namespace Startup

// Sets up the stuff folder, the folder the program writes its files in and this process's
// image-cache folder, and arranges for the cache folder to be removed when the process exits.
// A stuff folder that cannot be written (installed by another user) leaves the writing to the
// user's own data and cache folders. Returns the reason when the cache folder cannot be made,
// empty text otherwise.
QString initCelvioLib();
