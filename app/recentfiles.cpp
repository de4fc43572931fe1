#include "app/recentfiles.h"

#include <QSettings>

namespace RecentFiles {

QStringList read(const QString &key) {
  const QVariant v = QSettings().value(key);
  QStringList stored;
  // A list of one entry comes back from the store as a single text.
  if (v.typeId() == QMetaType::QStringList)
    stored = v.toStringList();
  else if (v.typeId() == QMetaType::QString)
    stored << v.toString();
  QStringList list;
  for (const QString &path : std::as_const(stored)) {
    if (list.size() == MaxCount) break;
    if (!path.isEmpty() && !list.contains(path)) list << path;
  }
  return list;
}

void add(const QString &key, const QString &path) {
  QStringList list = read(key);
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > MaxCount)
    list.removeLast();
  QSettings().setValue(key, list);
}

} // namespace RecentFiles
