#pragma once

#include "tfilepath.h"
#include "tsceneproperties.h"
#include "tsmartobject.h"

#include <QMap>
#include <QString>

class QIODevice;

// A project of the animation program: its file ("<name>_prj.xml" in the project folder), the
// folders its scenes keep their files in, and the properties new scenes take.
//
// A folder is a path relative to the project folder or an absolute one; "$scenepath" in it
// stands for the scene's path inside the scenes folder, without extension (CelvioScene).
class TProject final : public TSmartObject {
public:
  // Folder names, as the project file writes them.
  static const QString Extras;         // "extras": levels made outside the drawing program
  static const QString Drawings;       // "drawings"
  static const QString Scenes;         // "scenes"
  static const QString ScenePathAlias; // "$scenepath"

  TProject();
  ~TProject() override;

  void setFolder(const QString &name, const TFilePath &path);
  // The folder as set or read; empty when it has none.
  TFilePath getFolder(const QString &name) const { return m_folders.value(name); }
  QStringList getFolderNames() const { return m_folders.keys(); }

  // The project file; its folder is the project folder.
  const TFilePath &getProjectPath() const { return m_path; }
  void setProjectPath(const TFilePath &path) { m_path = path; }
  TFilePath getProjectFolder() const { return m_path.getParentDir(); }

  // A folder made absolute: relative ones are taken in the project folder, "$scenepath" is
  // replaced by the scene's path (as CelvioScene::getScenePathAlias gives it).
  TFilePath decode(const TFilePath &folder, const QString &scenePathAlias) const;

  TSceneProperties *getSceneProperties() const { return m_properties.get(); }

  // Reads a project file: its folders replace these, and it becomes the project path. False
  // with the reason when the file cannot be read or is not a project file; nothing changes then.
  bool load(const TFilePath &path, QString *error = nullptr);
  bool read(QIODevice &device, QString *error = nullptr);
  // Writes the project file beside the path and renames it over it once complete; the project
  // path becomes the path. False with the system's reason.
  bool save(const TFilePath &path, QString *error = nullptr);
  QByteArray toXml() const;

private:
  TFilePath m_path;
  QMap<QString, TFilePath> m_folders;
  std::unique_ptr<TSceneProperties> m_properties;
};
using TProjectP = TSmartPointerT<TProject>;

// The candidate names for a file that must not replace one already there: the name itself,
// then name_1, name_2 and so on.
class NameModifier {
public:
  explicit NameModifier(const QString &name) : m_name(name) {}
  QString getNext();

private:
  QString m_name;
  int m_index = 0;
};

// Writes bytes beside the path and renames them over it once flushed and checked. False with
// the system's reason; a failure leaves no file behind and any old one as it was.
bool saveFileBytes(const TFilePath &path, const QByteArray &bytes, QString *error);
