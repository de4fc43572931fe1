/*
 * Implements a path value whose text is brought to one form on construction: "/" separators, no
 * doubled ones, none at the end except for the root. The constructors all lead to the QString one,
 * and the other methods rely on that form when they cut the text at its last slash or dot. Results
 * that are paths go through a constructor again.
 */
#include "tfilepath.h"

namespace {
QString normalized(QString p) {
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Collapse repeated separators, but keep a leading "//" out of the picture: Linux paths only.
  while (p.contains(QLatin1String("//")))
    p.replace(QLatin1String("//"), QLatin1String("/"));
  // Runs are collapsed by now, so at most one slash is left to cut. The size test keeps the root
  // "/" from becoming empty.
  if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}
} // namespace

TFilePath::TFilePath(const QString &path) : m_path(normalized(path)) {}
TFilePath::TFilePath(const char *utf8) : TFilePath(QString::fromUtf8(utf8 ? utf8 : "")) {}
TFilePath::TFilePath(const std::string &utf8) : TFilePath(QString::fromStdString(utf8)) {}
TFilePath::TFilePath(const std::wstring &path) : TFilePath(QString::fromStdWString(path)) {}
TFilePath::TFilePath(const wchar_t *path)
    : TFilePath(path ? QString::fromWCharArray(path) : QString()) {}

bool TFilePath::isAbsolute() const { return m_path.startsWith(QLatin1Char('/')); }

TFilePath TFilePath::operator+(const TFilePath &child) const {
  if (child.isEmpty()) return *this;
  if (isEmpty()) return child;
  QString c = child.m_path;
  // A child counts as relative even when written with a leading slash: "/a" + "/b" gives "/a/b".
  while (c.startsWith(QLatin1Char('/')))
    c.remove(0, 1);
  // Only the root still ends with a slash; adding another would double it.
  if (m_path.endsWith(QLatin1Char('/'))) return TFilePath(m_path + c);
  return TFilePath(m_path + QLatin1Char('/') + c);
}

QString TFilePath::getQName() const {
  const int slash = m_path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? m_path : m_path.mid(slash + 1);
}

std::wstring TFilePath::getWideName() const { return getQName().toStdWString(); }

QString TFilePath::getName() const {
  const QString name = getQName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place starts a hidden file's name, not a suffix: ".config" is all name, while
  // "a.tar.gz" gives "a.tar". getType() must use the same test, or the two would not add up to the
  // full name.
  return dot <= 0 ? name : name.left(dot);
}

QString TFilePath::getType() const {
  const QString name = getQName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot <= 0 ? QString() : name.mid(dot + 1);
}

TFilePath TFilePath::getParentDir() const {
  const int slash = m_path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return TFilePath();
  // The parent of "/a" is the root; left(0) would give an empty path.
  if (slash == 0) return TFilePath(QStringLiteral("/"));
  return TFilePath(m_path.left(slash));
}

TFilePath TFilePath::withType(const QString &type) const {
  const QString name = getName();
  const QString newName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
  const TFilePath parent = getParentDir();
  return parent.isEmpty() ? TFilePath(newName) : parent + TFilePath(newName);
}

std::string toString(const TFilePath &path) { return path.getQString().toStdString(); }
