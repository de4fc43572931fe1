/*
 * Gathers the device's bytes in memory under a size limit, then cuts them into lines and fields,
 * so that a read error or an oversized device is found before either list grows. The constructor
 * opens the file and leaves the rest to read().
 */
#include "export/magpieinfo.h"

#include <QFile>
#include <QObject>
#include <QTextStream>

MagpieInfo::MagpieInfo(const QString &fileName) : m_fileName(fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    m_status = DocumentStatus::cannotRead(fileName, file.errorString());
    return;
  }
  read(file);
}

bool MagpieInfo::read(QIODevice &device) {
  const QString name = m_fileName.isEmpty() ? QObject::tr("(unnamed)") : m_fileName;
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const qint64 n = device.read(buffer, sizeof buffer);
    if (n < 0) {
      m_status = DocumentStatus::cannotRead(name, device.errorString());
      return false;
    }
    if (n == 0) break;
    // Tested before the append, so bytes never grows past MaxFileSize; a file of exactly that size
    // is still accepted.
    if (bytes.size() + n > MaxFileSize) {
      m_status = DocumentStatus::cannotRead(name, QObject::tr("The file is too large"));
      return false;
    }
    bytes.append(buffer, n);
  }
  QTextStream in(bytes);
  QString line;
  while (in.readLineInto(&line)) {
    if (line == QLatin1String("Celvio") || !line.contains(QLatin1Char('|'))) continue;
    const QStringList fields = line.split(QLatin1Char('|'));
    // A line cut short names no phoneme and comment: nothing past its end is read.
    if (fields.size() < 3) continue;
    // A line "7|ah|open" adds "ah" and "open"; a fourth field would be ignored.
    m_phonemes << fields[1];
    m_comments << fields[2];
  }
  m_status = DocumentStatus();
  return true;
}
