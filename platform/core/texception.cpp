/*
 * Builds the translated messages for failed file reads and writes, cutting the reason's closing
 * stops because the message pattern brings its own.
 */
#include "texception.h"

#include <QCoreApplication>

QString withoutFullStop(const QString &text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char('.'))
    --end;
  return text.left(end);
}

QString cannotReadFileMessage(const QString &file, const QString &reason) {
  // The two-argument arg() fills both places in one pass, so a file name that contains "%2" stays
  // as it is.
  return QCoreApplication::translate("QObject", "Cannot read file %1:\n%2.")
      .arg(file, withoutFullStop(reason));
}

QString cannotWriteFileMessage(const QString &file, const QString &reason) {
  return QCoreApplication::translate("QObject", "Cannot write file %1:\n%2.")
      .arg(file, withoutFullStop(reason));
}
