#pragma once

#include <QString>
#include <QStringList>

// The outcome of reading or writing a storyboard document, the one error value of the document
// layer: success, or which file failed and why. A read that succeeds may still carry notices for
// the user (names refused, pictures or sounds that could not be read). The document layer only
// reports; the application decides how to show it.
class DocumentStatus {
public:
  enum Code { Ok, CannotRead, CannotWrite, Invalid, Declined };

  DocumentStatus() = default;
  static DocumentStatus cannotRead(const QString &file, const QString &reason);
  static DocumentStatus cannotWrite(const QString &file, const QString &reason);
  // The file is no document this program can read; the reason says why.
  static DocumentStatus invalid(const QString &reason);
  // The same for a fault at a place in the file: the message names the file, the line and the
  // column.
  static DocumentStatus invalidAt(const QString &file, const QString &reason, qint64 line,
                                  qint64 column);
  // The user chose not to go on.
  static DocumentStatus declined();

  bool ok() const { return m_code == Ok; }
  Code code() const { return m_code; }
  const QString &file() const { return m_file; }
  const QString &reason() const { return m_reason; }
  // What the user is told: "Cannot read file %1:\n%2.", "Cannot write file %1:\n%2.", the reason
  // alone for a document that is not valid, nothing when all went well or the user declined.
  QString message() const;

  // What the user should hear after a read that succeeded, one paragraph each.
  QStringList notices;

private:
  DocumentStatus(Code code, const QString &file, const QString &reason);

  Code m_code = Ok;
  QString m_file;
  QString m_reason;
};

// Told how far a long read or write has come, so that the application can show it.
class DocumentProgress {
public:
  virtual ~DocumentProgress() = default;
  virtual void start(const QString &label, int maximum) = 0;
  virtual void setValue(int value) = 0;
};
