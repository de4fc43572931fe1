#pragma once

#include "tfilepath.h"
#include "tproject.h"
#include "txsheet.h"

#include <QList>
#include <QString>

class QIODevice;
class TCamera;

// A scene of the animation program: its path, the project it belongs to, its properties, its
// exposure sheet and the levels the sheet shows. Saved as a ".cvo" file (docs/celvio-format.md).
class CelvioScene {
public:
  CelvioScene();
  ~CelvioScene();
  CelvioScene(const CelvioScene &) = delete;
  CelvioScene &operator=(const CelvioScene &) = delete;

  void setProject(TProject *project) { m_project = project; }
  TProject *getProject() const { return m_project.getPointer(); }
  TSceneProperties *getProperties() const { return m_properties.get(); }
  TXsheet *getXsheet() const { return m_xsheet.get(); }
  // The camera of camera object 0.
  TCamera *getCurrentCamera() const;

  // The scene's path without extension; names the folders that hold "$scenepath".
  void setScenePath(const TFilePath &path) { m_path = path; }
  const TFilePath &getScenePath() const { return m_path; }
  // What "$scenepath" stands for: the scene path inside the project's scenes folder, or the
  // scene's name when it lies elsewhere.
  QString getScenePathAlias() const;

  // "+<folder>/<file>" made absolute in the project's folder of that name; other paths as given.
  TFilePath decodeFilePath(const TFilePath &path) const;
  // The reverse for a file inside one of the project's folders; other paths as given.
  TFilePath codeFilePath(const TFilePath &path) const;

  // A level for a picture (".png") or sound (".wav") file at an absolute path, named after it
  // and kept by the scene under its coded path. Null for another type or an unreadable sound.
  TXshLevel *loadLevel(const TFilePath &path);
  const QList<TXshLevelP> &getLevels() const { return m_levels; }

  // Writes the scene file beside the path and renames it over it once complete. The exposure
  // sheet to write is always the scene's own (the second argument is for sub-sheets, which this
  // model has not). False with the system's reason.
  bool save(const TFilePath &path, TXsheet *subXsheet = nullptr, QString *error = nullptr);
  QByteArray toXml() const;
  // Reads a scene file into this empty scene. False with the reason for a file that is not a
  // well-formed scene file; the scene is then as it was.
  bool load(const TFilePath &path, QString *error = nullptr);
  bool read(QIODevice &device, QString *error = nullptr);

private:
  TProjectP m_project;
  TFilePath m_path;
  std::unique_ptr<TSceneProperties> m_properties;
  std::unique_ptr<TXsheet> m_xsheet;
  QList<TXshLevelP> m_levels;
};
