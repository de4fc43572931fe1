#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The file operations a save is made of, each checked to its end: data written, flushed, synced
// to the disk and the file closed, every result looked at. A save goes through these functions
// only, so that tests can make any single step fail, or stop the process there.
namespace FileOps {

enum class Step { Write, Flush, Sync, Close, Rename, Link, Remove };

// Asked before every step with the file the step acts on; false makes the step fail with the
// reason it gives. Runs on the thread doing the step (pictures are written on worker threads).
using StepHook = std::function<bool(Step step, const QString &path, QString *error)>;
// Installs a hook (an empty one removes it); returns the previous one.
StepHook setStepHook(StepHook hook);

// Writes a new file (replacing any file of that name) with the bytes, synced to the disk.
// A file left incomplete by a failure is removed.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);
// Copies a file to a new one the same way, in pieces, so a large file is never held whole.
bool copyFile(const QString &from, const QString &to, QString *error);
// Gives the file a second name in the same file system (a hard link: no data is copied, and the
// file stays where it was); where the file system has no links, a synced copy. The new name must
// be free.
bool linkOrCopy(const QString &from, const QString &to, QString *error);
// Renames a file, replacing an entry of the new name in one step (never a moment without one).
bool rename(const QString &from, const QString &to, QString *error);
// Removes a file; a file that is not there is no failure.
bool remove(const QString &path, QString *error);
// Makes a file written by another writer durable: synced to the disk and closed, checked.
bool syncFile(const QString &path, QString *error);
// Makes the folder's entries (files made, renamed or removed in it) durable.
bool syncFolder(const QString &folder, QString *error);

// Whether the file system can hold the path: its name and the whole path within the lengths it
// takes (asked of the nearest folder of the path that exists).
bool fitsFileSystem(const QString &path);

} // namespace FileOps
