/*
 * Builds icons from pictures in the resources and draws colour swatches in code. The icon
 * functions load each picture through builtInPicture() and register it only when it is not null,
 * so that QIcon can fall back on the others.
 */
#include "lkicons.h"

#include <QPainter>

QPixmap builtInPicture(const QString &fileName) {
  return QPixmap(QStringLiteral(":/Resources/") + fileName);
}

QIcon createQIcon(const char *name, const QString &ext) {
  const QString base = QString::fromLatin1(name);
  const QPixmap off = builtInPicture(base + QStringLiteral("_off") + ext);
  const QPixmap on = builtInPicture(base + QStringLiteral("_on") + ext);
  QIcon icon;
  if (!off.isNull()) {
    icon.addPixmap(off, QIcon::Normal, QIcon::Off);
    // Registered for the disabled mode as well, so that Qt shows the picture as it is instead of
    // deriving a greyed one.
    icon.addPixmap(off, QIcon::Disabled, QIcon::Off);
  }
  if (!on.isNull()) {
    // The active state shows the "on" picture under the pointer as well as when checked.
    icon.addPixmap(on, QIcon::Active, QIcon::Off);
    icon.addPixmap(on, QIcon::Normal, QIcon::On);
    icon.addPixmap(on, QIcon::Active, QIcon::On);
  }
  return icon;
}

QIcon createQIconClikOver(const char *name, const QString &ext) {
  const QString base = QString::fromLatin1(name);
  const QPixmap normal = builtInPicture(base + ext);
  const QPixmap click = builtInPicture(base + QStringLiteral("_click") + ext);
  const QPixmap over = builtInPicture(base + QStringLiteral("_over") + ext);
  QIcon icon;
  if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
  if (!over.isNull()) icon.addPixmap(over, QIcon::Active, QIcon::Off);
  // Buttons show their pressed look through the selected mode.
  if (!click.isNull()) icon.addPixmap(click, QIcon::Selected, QIcon::Off);
  return icon;
}

QIcon createColorIcon(const QColor &color) {
  QPixmap swatch(16, 16);
  swatch.fill(Qt::transparent);
  QPainter p(&swatch);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(color);
  // The one-pixel outline covers pixels 1 to 14 both ways, which leaves a transparent pixel on
  // each side of the 16.
  p.drawRect(QRect(1, 1, 13, 13));
  p.end();
  return QIcon(swatch);
}
