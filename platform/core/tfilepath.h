#pragma once

#include <QString>
#include <string>

// A file-system path value. Kept as Unicode text throughout; a backslash counts as a separator
// and is stored as "/".
class TFilePath {
public:
  TFilePath() = default;
  explicit TFilePath(const QString &path);
  explicit TFilePath(const char *utf8);
  explicit TFilePath(const std::string &utf8);
  explicit TFilePath(const std::wstring &path);
  explicit TFilePath(const wchar_t *path);

  bool isEmpty() const { return m_path.isEmpty(); }
  bool isAbsolute() const;

  // This path with a child part appended.
  TFilePath operator+(const TFilePath &child) const;
  TFilePath operator+(const QString &child) const { return *this + TFilePath(child); }
  TFilePath &operator+=(const TFilePath &child) { return *this = *this + child; }

  const QString &getQString() const { return m_path; }
  std::wstring getWideString() const { return m_path.toStdWString(); }
  // The last part, with its suffix.
  std::wstring getWideName() const;
  QString getQName() const;
  // The last part without its suffix.
  QString getName() const;
  // The suffix without the dot, as written.
  QString getType() const;
  TFilePath getParentDir() const;
  TFilePath withType(const QString &type) const;

  bool operator==(const TFilePath &o) const { return m_path == o.m_path; }
  bool operator!=(const TFilePath &o) const { return m_path != o.m_path; }
  bool operator<(const TFilePath &o) const { return m_path < o.m_path; }

private:
  QString m_path;
};

// UTF-8 text of the path.
std::string toString(const TFilePath &path);
