#pragma once

#include "document/documentstatus.h"

#include <QString>
#include <QStringList>

class QIODevice;

// A lip-sync file of the Magpie program for Celvio (".mpx"): one mouth position a line, its
// fields parted by "|": a frame (unused: lines are exposed one per frame in file order), the
// phoneme and a comment. A line "Celvio" is a header, wherever it stands; other lines without
// three fields carry nothing.
class MagpieInfo {
public:
  // Larger files are refused rather than read into memory.
  static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

  MagpieInfo() = default;
  // Reads the file; status() tells whether it could be.
  explicit MagpieInfo(const QString &fileName);

  // Reads the data lines of an open device, after any read before. False, with the status
  // telling why, when the device is too large or cannot be read; nothing is kept then.
  bool read(QIODevice &device);

  const QString &getFileName() const { return m_fileName; }
  const DocumentStatus &status() const { return m_status; }
  // Both lists have one entry per data line, in file order.
  const QStringList &phonemes() const { return m_phonemes; }
  const QStringList &comments() const { return m_comments; }
  int lineCount() const { return int(m_phonemes.size()); }

private:
  QString m_fileName;
  DocumentStatus m_status;
  QStringList m_phonemes;
  QStringList m_comments;
};
