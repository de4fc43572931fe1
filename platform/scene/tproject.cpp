/*
 * Reads and writes a project's folder table as XML and turns its folder entries into absolute
 * paths. load() and save() wrap read() and toXml() and adopt the new project path only after they
 * succeed, since decode() resolves relative folders against that path. Saving goes through
 * saveFileBytes(), which replaces a file only once all bytes are written. The scene properties
 * take no part in the XML.
 */
#include "tproject.h"

#include "tsystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

const QString TProject::Extras = QStringLiteral("extras");
const QString TProject::Drawings = QStringLiteral("drawings");
const QString TProject::Scenes = QStringLiteral("scenes");
const QString TProject::ScenePathAlias = QStringLiteral("$scenepath");

namespace {
bool fail(QString *error, const QString &why) {
  if (error) *error = why;
  return false;
}

QString tr(const char *text) { return QCoreApplication::translate("TProject", text); }

const int MaxFolders = 64;
const int MaxPathLength = 4096;
} // namespace

TProject::TProject() : m_properties(std::make_unique<TSceneProperties>()) {}
TProject::~TProject() = default;

void TProject::setFolder(const QString &name, const TFilePath &path) { m_folders[name] = path; }

// Substitutes the alias before testing for an absolute path, so the test sees the final text. In
// project folder /p, "drawings/$scenepath" with alias "a/b" gives /p/drawings/a/b; an empty folder
// gives /p itself.
TFilePath TProject::decode(const TFilePath &folder, const QString &scenePathAlias) const {
  QString text = folder.getQString();
  text.replace(ScenePathAlias, scenePathAlias);
  if (QDir::isAbsolutePath(text)) return TFilePath(QDir::cleanPath(text));
  return TFilePath(QDir::cleanPath(getProjectFolder().getQString() + QLatin1Char('/') + text));
}

QByteArray TProject::toXml() const {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("celvioProject"));
  w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  w.writeStartElement(QStringLiteral("folders"));
  for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
    w.writeEmptyElement(QStringLiteral("folder"));
    w.writeAttribute(QStringLiteral("name"), it.key());
    w.writeAttribute(QStringLiteral("path"), it.value().getQString());
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

bool TProject::read(QIODevice &device, QString *error) {
  QXmlStreamReader r(&device);
  // Folders collect here and replace m_folders only at the end, so a failure part way leaves the
  // project as it was. A repeated name keeps its last path.
  QMap<QString, TFilePath> folders;
  bool isProject = false;
  while (r.readNextStartElement()) {
    // The first start element is the root; the loop then goes round again to read its children.
    if (!isProject) {
      if (r.name() != QLatin1String("celvioProject")) return fail(error, tr("Not a project file"));
      isProject = true;
      continue;
    }
    if (r.name() != QLatin1String("folders")) {
      r.skipCurrentElement();
      continue;
    }
    while (r.readNextStartElement()) {
      if (r.name() == QLatin1String("folder")) {
        const QString name = r.attributes().value(QStringLiteral("name")).toString();
        const QString path = r.attributes().value(QStringLiteral("path")).toString();
        if (name.isEmpty() || path.isEmpty() || path.size() > MaxPathLength ||
            path.contains(QChar(0)) || folders.size() >= MaxFolders)
          return fail(error, tr("The folder %1 is not valid").arg(name.left(64)));
        folders[name] = TFilePath(path);
      }
      // Moves to this element's end; otherwise the next call would stop at that end tag and the
      // loop would miss the folders after it.
      r.skipCurrentElement();
    }
  }
  // Malformed XML also ends the loops above, so only this check tells it from a normal end.
  if (r.hasError()) return fail(error, r.errorString());
  if (!isProject) return fail(error, tr("Not a project file"));
  m_folders = folders;
  return true;
}

bool TProject::load(const TFilePath &path, QString *error) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return fail(error, file.errorString());
  if (!read(file, error)) return false;
  m_path = path;
  return true;
}

bool TProject::save(const TFilePath &path, QString *error) {
  if (!saveFileBytes(path, toXml(), error)) return false;
  m_path = path;
  return true;
}

QString NameModifier::getNext() {
  const int index = m_index++;
  return index == 0 ? m_name : m_name + QLatin1Char('_') + QString::number(index);
}

bool saveFileBytes(const TFilePath &path, const QByteArray &bytes, QString *error) {
  QSaveFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail(error, file.errorString());
  if (!TSystem::writeAll(file, bytes)) {
    // Copied first, because cancelling puts its own error in the file.
    const QString why = file.errorString();
    file.cancelWriting();
    return fail(error, why);
  }
  return TSystem::commitSaveFile(file, error);
}
