/*
 * Builds the outcome values of reading and writing a document and turns them into text for the
 * user. The static makers are the way to a failure value, as the constructor that takes a code is
 * private; message() then picks the wording by that code.
 */
#include "document/documentstatus.h"

#include "texception.h"

#include <QDir>
#include <QObject>

DocumentStatus::DocumentStatus(Code code, const QString &file, const QString &reason)
    : m_code(code), m_file(file), m_reason(reason) {}

DocumentStatus DocumentStatus::cannotRead(const QString &file, const QString &reason) {
  return DocumentStatus(CannotRead, QDir::toNativeSeparators(file), reason);
}

DocumentStatus DocumentStatus::cannotWrite(const QString &file, const QString &reason) {
  // An empty reason is replaced here so that the message does not end after the colon.
  return DocumentStatus(CannotWrite, QDir::toNativeSeparators(file),
                        reason.isEmpty() ? QObject::tr("Unknown error") : reason);
}

DocumentStatus DocumentStatus::invalid(const QString &reason) {
  return DocumentStatus(Invalid, QString(), reason);
}

DocumentStatus DocumentStatus::invalidAt(const QString &file, const QString &reason, qint64 line,
                                         qint64 column) {
  const QString where =
      file.isEmpty() ? QObject::tr("Line %1, column %2.").arg(line).arg(column)
                     : QObject::tr("%1, line %2, column %3.").arg(file).arg(line).arg(column);
  return DocumentStatus(Invalid, file, reason + QStringLiteral("\n\n") + where);
}

DocumentStatus DocumentStatus::declined() { return DocumentStatus(Declined, QString(), QString()); }

QString DocumentStatus::message() const {
  switch (m_code) {
  case CannotRead: return cannotReadFileMessage(m_file, m_reason);
  case CannotWrite: return cannotWriteFileMessage(m_file, m_reason);
  case Invalid: return m_reason;
  // Success and a declined save or load have nothing to tell, so both end in the empty string.
  case Ok:
  case Declined: break;
  }
  return QString();
}
