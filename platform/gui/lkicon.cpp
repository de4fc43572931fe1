/*
 * Names two resource files, one for the unchecked and one for the checked state, and leaves
 * loading to QIcon.
 */
#include "lkicon.h"

#include <QString>

QIcon createQIcon(const char *name) {
  const QString base = QStringLiteral(":/Resources/%1").arg(QLatin1String(name));
  QIcon icon;
  icon.addFile(base + QStringLiteral("_off.png"), QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(base + QStringLiteral("_on.png"), QSize(), QIcon::Normal, QIcon::On);
  return icon;
}
