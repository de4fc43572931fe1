#pragma once

#include <QString>

// Base of the exceptions the core layer throws; the message is for the user.
class TException {
public:
  explicit TException(QString message = QString()) : m_message(std::move(message)) {}
  virtual ~TException() = default;
  const QString &getMessage() const { return m_message; }

private:
  QString m_message;
};

class TImageException : public TException {
public:
  using TException::TException;
};

class TSystemException : public TException {
public:
  using TException::TException;
};

// A reason as a message quotes it before a full stop of its own ("Cannot read file %1:\n%2."):
// the reason's closing full stops are dropped, so that the message ends with exactly one.
QString withoutFullStop(const QString &text);

// "Cannot read file %1:\n%2." and "Cannot write file %1:\n%2.", translated, with the reason's
// own full stops dropped: the one wording of every file failure the user is shown.
QString cannotReadFileMessage(const QString &file, const QString &reason);
QString cannotWriteFileMessage(const QString &file, const QString &reason);
