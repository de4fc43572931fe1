#pragma once

// A file's bytes read whole, and written whole, for tests that compare or plant files.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Empty when the file cannot be read.
inline QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixture the test cannot plant is no test: it stops there.
inline void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}
