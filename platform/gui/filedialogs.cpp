/*
 * Each chooser asks the installed handler first and opens Qt's modal dialog only when there is
 * none.
 */
#include "filedialogs.h"

#include <QFileDialog>

namespace FileDialogs {
namespace {
// A function-local static is built on first use, so setHandler works even during static
// initialisation.
Handler &handler() {
  static Handler h;
  return h;
}
} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
  if (handler()) return handler()(Open, caption, folder, filter);
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
  if (handler()) return handler()(Save, caption, folder, filter);
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter) {
  // Skipping empty parts turns an empty answer into an empty list, as a cancelled dialog gives,
  // rather than a list with one empty path.
  if (handler())
    return handler()(OpenMany, caption, folder, filter)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

Handler setHandler(Handler h) {
  Handler old = std::move(handler());
  handler() = std::move(h);
  return old;
}

} // namespace FileDialogs
