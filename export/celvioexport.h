#pragma once

#include "document/documentstatus.h"
#include "export/movieexport.h"
#include "tfilepath.h"

#include <QList>
#include <QString>

#include <functional>

class CelvioScene;
class ExportReporter;
class SoundMix;
class TProject;

namespace Larkmere {
class Scene;
class StoryBoard;
} // namespace Larkmere

// What a Celvio export reads of the application: the caller fills it from the preferences.
struct CelvioExportSettings {
  // "ExportObject": the background pictures carry the panel's arrows, texts and camera.
  bool includeObjects = false;
  // The storyboard's mixed sound; null: none.
  SoundMix *mix = nullptr;
};

// The files of one Celvio project export: F the chosen folder, P the project name, S the scene
// name.
struct CelvioProjectPaths {
  TFilePath projectFolder; // F/P
  TFilePath projectFile;   // F/P/P_prj.xml
  TFilePath scenesFolder;  // F/P/scenes
  QString sceneName;       // S
  CelvioProjectPaths(const QString &folder, const QString &projectName, const QString &sceneName);
  // The scenes folder's S_NNN.cvo for storyboard scene number N (from 1), NNN padded to three.
  TFilePath sceneFile(int number) const;
};

// The answer to "Celvio scene %1 already exists.\nDo you want to replace it?".
enum class CelvioReplace { Yes, YesToAll, No, NoToAll };

namespace ExportCmd {

// Converts a storyboard scene into the Celvio scene and saves it at the path (extension
// included): one PNG level per panel layer, exposed on the panel's rows, the motion as keys, the
// sound as a WAV level. Files that could not be written are added to the failures; a level whose
// picture failed is left out of the scene.
void exportScene(CelvioScene *scene, Larkmere::StoryBoard *sb, Larkmere::Scene *sbScene,
                 const QString &path, const CelvioExportSettings &settings,
                 QList<DocumentStatus> *failures);
// The mix of the frames from up to, not including, to as a sound level in the first free column
// from row 0, written as name.wav (or the next free name) into the project's extras folder. A
// silent or missing mix adds nothing.
void addSoundTrackToScene(CelvioScene *scene, const QString &name, int from, int to, SoundMix *mix,
                          QList<DocumentStatus> *failures);

// The new project's folders, or the reference project's: false with the text for the user
// ("It is not possible to load the reference project file.\n%1.") when the reference names an
// existing ".xml" file that cannot be read as a project. A reference folder outside the project
// folder is kept only when it exists.
bool setUpCelvioProject(TProject *project, const CelvioProjectPaths &paths,
                        const QString &reference, QString *message);
// True when the text names an existing file whose suffix is exactly "xml".
bool isReferenceProject(const QString &reference);

// Writes the project file and storyboard scenes from to to (0-based, both included) under a
// progress that can be cancelled between scenes. Existing scene files are replaced as answered.
// The project and scenes folders are made in the chosen folder, which must be there. Files that
// could not be written are reported once at the end ("Cannot write file %1:\n%2."); once done,
// the closing names the project folder.
ExportResult exportCelvioProject(Larkmere::StoryBoard *sb, TProject *project,
                                 const CelvioProjectPaths &paths, int from, int to,
                                 const CelvioExportSettings &settings, ExportReporter &report,
                                 const std::function<CelvioReplace(const QString &)> &ask);

} // namespace ExportCmd
