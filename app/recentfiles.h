#pragma once

#include <QString>
#include <QStringList>

// The lists of recently used files in the settings store ("recentFileList" for documents,
// "recentLayoutList" for page layouts): full paths, newest first, no duplicates, at most five.
namespace RecentFiles {

constexpr int MaxCount = 5;

// The stored list; entries that are not texts, empty ones and those past the fifth are left out.
QStringList read(const QString &key);
// Puts the path first, removing other entries equal to it, and writes the list back.
void add(const QString &key, const QString &path);

} // namespace RecentFiles
