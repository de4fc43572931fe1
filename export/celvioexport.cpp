/*
 * Converts a range of storyboard scenes into a project with one scene file for each.
 * setUpCelvioProject gives the project its folders, and exportCelvioProject then saves it and
 * passes a new CelvioScene for each storyboard scene to exportScene. There, SceneConversion turns
 * the layers into PNG levels exposed in xsheet columns and adds layer and camera keys, after which
 * the mixed sound becomes a WAV level. Pictures and sounds go through freeExtrasPath, so existing
 * files are not written over. Problems are collected in one failure list, and any entry in it
 * makes the whole export fail.
 */
#include "export/celvioexport.h"

#include "document/fileops.h"
#include "export/celviokeys.h"
#include "export/exportcmd.h"
#include "export/exportreporter.h"
#include "export/soundmix.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "celvioscene.h"
#include "timageio.h"
#include "texception.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

QString tr(const char *text, const char *comment = nullptr) {
  return QCoreApplication::translate("ExportCmd", text, comment);
}

// The extras folder of a new project; when a project keeps another, the image folder made beside
// the scene file is removed again.
const QString DefaultExtras = QStringLiteral("scenes/$scenepath");

// Pads with zeros to three digits and does not cut longer numbers: 7 gives "007" and 1234 gives
// "1234".
QString padded(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

// A path in the project's extras folder for name.type that no file takes yet: the name, or
// name_1, name_2 and so on. Empty when the project has no extras folder.
TFilePath freeExtrasPath(CelvioScene *scene, const QString &name, const QString &type) {
  // The path is first written in the project's coded form and then decoded through the scene, so
  // the scene must have its project and scene path by now.
  const TFilePath coded(QLatin1Char('+') + TProject::Extras + QLatin1Char('/') + name +
                        QLatin1Char('.') + type);
  TFilePath path = scene->decodeFilePath(coded);
  // A path that comes back unchanged or relative was not resolved to a real folder, which is
  // reported to the caller as empty.
  if (path == coded || !path.isAbsolute()) return TFilePath();
  NameModifier names(name);
  // Drops the plain name, which the path above already uses, so the loop starts with the numbered
  // ones. With x.png and x_1.png taken, the result is x_2.png.
  names.getNext();
  while (TFileStatus(path).doesExist())
    path = path.getParentDir() + (names.getNext() + QLatin1Char('.') + type);
  return path;
}

// What one scene's conversion keeps while it walks the panels.
struct SceneConversion {
  CelvioScene *scene;
  Larkmere::StoryBoard *sb;
  // Held by reference, so the settings must outlive the conversion.
  const CelvioExportSettings &settings;
  QList<DocumentStatus> *failures;
  QString base;
  CelvioKeyUnits units;
  int n = 0; // non-background layers met so far in the scene

  void fail(const TFilePath &file, const QString &why) {
    if (failures) failures->append(DocumentStatus::cannotWrite(file.getQString(), why));
  }

  // Also counts the layer in n when it is not a background, and addLayer takes the column from n.
  // It must therefore run exactly once for each layer, before the column is chosen.
  QImage picture(Sketch *sketch, Layer *layer, int index) {
    const bool background = layer->isBackground();
    // Only a background at the bottom of the sketch is fetched through getBGImage, which is told
    // whether to include the objects; other layers give their own image.
    QImage image =
        index == 0 && background ? sketch->getBGImage(settings.includeObjects) : layer->getImage();
    if (background) return image;
    ++n;
    // The layer is set on a transparent sheet of the full canvas size, so its place is part of the
    // picture: a layer whose corner is at (300, 50) is drawn from that pixel on.
    QImage canvas(units.canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show around the layer without this.
    canvas.fill(0);
    // The painter is a temporary that ends with this statement, so the canvas is no longer being
    // painted on when it is returned.
    QPainter(&canvas).drawImage(layer->getTopLeftCorner(), image);
    return canvas;
  }

  // Writes the picture as a free name in the extras folder; the level showing it, or null.
  TXshSimpleLevel *writeLevel(const QString &name, const QImage &picture) {
    const TFilePath path = freeExtrasPath(scene, name, QStringLiteral("png"));
    if (path.isEmpty()) {
      fail(TFilePath(name + QStringLiteral(".png")), tr("The project has no extras folder"));
      return nullptr;
    }
    const TImageP image(new TRasterImage(ExportCmd::imageToRaster(picture)));
    QString why;
    TSystem::touchParentDir(path);
    if (!TImageWriter::save(path, image, &why)) {
      fail(path, why);
      return nullptr;
    }
    TXshLevel *level = scene->loadLevel(path);
    TXshSimpleLevel *simple = level ? level->getSimpleLevel() : nullptr;
    // Gives the level the picture already in memory, under the same frame id that addLayer puts
    // into the cells. The two ids must stay equal for the cells to show it.
    if (simple) simple->setFrame(TFrameId(-2), image, false);
    return simple;
  }

  // Rows run from s up to but not including e. Layer 0 goes to column 0 in each panel, while a
  // non-background layer above it gets a new column: two panels with a background and two layers
  // each use columns 0, 1, 2 and then 0, 3, 4.
  void addLayer(Sketch *sketch, int panelNumber, int index, int s, int e) {
    Layer *layer = sketch->getLayer(index);
    if (!layer) return;
    const QImage image = picture(sketch, layer, index);
    const int col = index == 0 ? 0 : n;
    // Joins the base, the panel number and the layer index: base "film_001", panel 2 and layer 0
    // give "film_001_002_0".
    const QString name =
        base + QLatin1Char('_') + padded(panelNumber) + QLatin1Char('_') + QString::number(index);
    TXshSimpleLevel *level = writeLevel(name, image);
    // The picture has been counted by now, so a failed level leaves its column empty and the later
    // layers keep their columns.
    if (!level) return;
    TXsheet *xsh = scene->getXsheet();
    for (int row = s; row < e; ++row)
      xsh->setCell(row, col, TXshCell(TXshLevelP(level), TFrameId(-2)));
    if (layer->hasAnimation())
      ExportCmd::addLayerKeys(xsh->getStageObject(TStageObjectId::ColumnId(col)), *layer, s, e,
                              units);
  }

  // Lays the panels end to end from row 0. Panels of 24 and 36 frames take rows 0 to 23 and 24 to
  // 59.
  void addPanels(Larkmere::Scene *sbScene) {
    TStageObject *camera = scene->getXsheet()->getStageObject(TStageObjectId::CameraId(0));
    int s = 0;
    for (int i = 0; i < sbScene->getPanelCount(); ++i) {
      Larkmere::Panel *panel = sbScene->getPanel(i);
      // A skipped panel takes no rows, but the file names still count it, because they use the
      // loop index.
      if (!panel || panel->getTime() <= 0) continue;
      const int e = s + panel->getTime();
      if (Sketch *sketch = panel->getSketch()) {
        for (int l = 0; l < sketch->getLayerCount(); ++l)
          addLayer(sketch, i + 1, l, s, e);
        if (Camera *c = sketch->getCamera()) ExportCmd::addCameraKeys(camera, *c, s, e, units);
      }
      // The start moves on even if the panel has no sketch, which leaves its rows empty and keeps
      // later panels in time with the sound.
      s = e;
    }
    ExportCmd::removePathPCKeyFrames(camera);
  }
};

// The scene camera takes the storyboard's camera in pixels, keeping its height in inches.
void setUpCamera(CelvioScene *scene, Larkmere::StoryBoard *sb) {
  // Only the width follows from the aspect ratio: a camera 9 high with a ratio of 16:9 becomes 16
  // wide. The height has to be read before setSize replaces it.
  TCamera *camera = scene->getCurrentCamera();
  const QSize size = sb->getCameraSize();
  camera->setRes(TDimension(size.width(), size.height()));
  const double height = camera->getSize().ly;
  camera->setSize(TDimensionD(sb->getCameraAspectRatio() * height, height), false, false);
  scene->getProperties()->getOutputProperties()->setFrameRate(sb->getFPS());
}

// Reads the resolution per inch from the scene camera, so setUpCamera must have run before. The
// factor k is canvas pixels per camera pixel along the fitted side: a canvas 2400 wide over a
// camera 1920 wide gives 1.25. A camera side of zero gives 1 instead of a division by zero.
CelvioKeyUnits keyUnits(CelvioScene *scene, Larkmere::StoryBoard *sb) {
  CelvioKeyUnits u;
  const QSize cam = sb->getCameraSize();
  u.canvas = sb->getCanvasSize();
  if (sb->getVerticalFit())
    u.k = cam.height() > 0 ? double(u.canvas.height()) / cam.height() : 1.0;
  else
    u.k = cam.width() > 0 ? double(u.canvas.width()) / cam.width() : 1.0;
  const TPointD dpi = scene->getCurrentCamera()->getDpi();
  u.dpiX = dpi.x;
  u.dpiY = dpi.y;
  return u;
}

bool insideFolder(const QString &path, const QString &folder) {
  const QString p = QDir::cleanPath(path), f = QDir::cleanPath(folder);
  // The added slash keeps a neighbour out: /work/film2 begins with /work/film but is not inside
  // it.
  return p == f || p.startsWith(f + QLatin1Char('/'));
}

} // namespace

// For folder /work and project "film" this gives /work/film, the file film_prj.xml in it and its
// scenes folder. The later paths are built from projectFolder, and members are initialised in the
// order of their declaration, so it has to be declared before them.
CelvioProjectPaths::CelvioProjectPaths(const QString &folder, const QString &projectName,
                                       const QString &scene)
    : projectFolder(TFilePath(folder) + projectName),
      projectFile(projectFolder + (projectFolder.getName() + QStringLiteral("_prj.xml"))),
      scenesFolder(projectFolder + QStringLiteral("scenes")), sceneName(scene) {}

// The number counts from 1, so callers with a scene index add one: scene name "film" and number 7
// give film_007.cvo.
TFilePath CelvioProjectPaths::sceneFile(int number) const {
  return scenesFolder + (sceneName + QLatin1Char('_') + padded(number) + QStringLiteral(".cvo"));
}

namespace ExportCmd {

void exportScene(CelvioScene *scene, Larkmere::StoryBoard *sb, Larkmere::Scene *sbScene,
                 const QString &path, const CelvioExportSettings &settings,
                 QList<DocumentStatus> *failures) {
  const QFileInfo info(path);
  const TFilePath folder(info.absolutePath());
  const QString base = info.baseName();
  // Set before any picture is written, because the default extras folder contains the scene path
  // and is resolved through the scene.
  scene->setScenePath(folder + base);
  setUpCamera(scene, sb);
  // The initialiser follows the order of the struct's fields, and keyUnits here relies on the
  // camera set up on the line before.
  SceneConversion run{scene, sb, settings, failures, base, keyUnits(scene, sb)};
  const TFilePath imageFolder = folder + base;
  // Stays false if the folder was already there or could not be made, which protects an existing
  // folder from the removal at the end.
  const bool madeImageFolder = !TFileStatus(imageFolder).doesExist() && TSystem::mkDir(imageFolder);
  run.addPanels(sbScene);
  const int f0 = sb->getSceneStartFrame(sbScene);
  // Comes after the panels, since the sound takes the first column they left free. The range is in
  // storyboard frames: a scene starting at 240 with 60 frames asks for 240 to 300.
  addSoundTrackToScene(scene, base, f0, f0 + sbScene->getFrameCount(), settings.mix, failures);
  scene->getXsheet()->updateFrameCount();
  QString why;
  if (!scene->save(TFilePath(path), nullptr, &why)) run.fail(TFilePath(path), why);
  // Only the folder this conversion made, and only while it is empty: it never held the user's.
  const TFilePath extras =
      scene->getProject() ? scene->getProject()->getFolder(TProject::Extras) : TFilePath();
  if (madeImageFolder && extras != TFilePath(DefaultExtras)) TSystem::rmDir(imageFolder);
}

void addSoundTrackToScene(CelvioScene *scene, const QString &name, int from, int to, SoundMix *mix,
                          QList<DocumentStatus> *failures) {
  const TSoundTrackP track = mix && to > from ? mix->getMixedSoundTrack(from, to) : TSoundTrackP();
  // No mix, an empty range or a track without samples leaves the scene without sound, and that is
  // not a failure.
  if (!track || track->getSampleCount() <= 0) return;
  double lo = 0, hi = 0;
  track->getMinMaxPressure(0, track->getSampleCount() - 1, 0, lo, hi);
  if (lo == 0 && hi == 0) return;
  const TFilePath path = freeExtrasPath(scene, name, QStringLiteral("wav"));
  // The preset reason serves the case of an empty path, where the save below is not tried; a
  // failed save puts its own reason here.
  QString why = tr("The project has no extras folder");
  TSystem::touchParentDir(path);
  if (path.isEmpty() || !TSoundTrackWriter::save(path, track, &why)) {
    if (failures)
      failures->append(DocumentStatus::cannotWrite(
          path.isEmpty() ? name + QStringLiteral(".wav") : path.getQString(), why));
    return;
  }
  TXsheet *xsh = scene->getXsheet();
  if (TXshLevel *level = scene->loadLevel(path))
    xsh->exposeLevel(0, xsh->getFirstFreeColumnIndex(), level, false);
  xsh->updateFrameCount();
}

// The ending is compared with case, so "film_prj.xml" is accepted and "film_prj.XML" is not. The
// file must also exist.
bool isReferenceProject(const QString &reference) {
  const QFileInfo info(reference);
  return !reference.isEmpty() && info.suffix() == QLatin1String("xml") && info.isFile();
}

// The default folders are set first and the reference project's folders are laid over them, so a
// missing or unsuitable reference still gives a usable project. On false, the defaults are in
// place and nothing has been taken from the reference; message may be null.
bool setUpCelvioProject(TProject *project, const CelvioProjectPaths &paths,
                        const QString &reference, QString *message) {
  project->setProjectPath(paths.projectFile);
  project->setFolder(TProject::Extras, TFilePath(DefaultExtras));
  project->setFolder(TProject::Drawings, TFilePath(DefaultExtras));
  project->setFolder(TProject::Scenes, TFilePath(QStringLiteral("scenes")));
  if (!isReferenceProject(reference)) return true;
  // The reference is loaded into a project of its own, so that only its folders are carried over
  // and the new project keeps its path.
  TProjectP loaded(new TProject);
  QString why;
  if (!loaded->load(TFilePath(QFileInfo(reference).absoluteFilePath()), &why)) {
    if (message)
      *message = tr("It is not possible to load the reference project file.\n%1.", "WARNING")
                     .arg(withoutFullStop(why));
    return false;
  }
  // A folder outside the new project is taken only where it is already there.
  for (const QString &name : loaded->getFolderNames()) {
    const TFilePath folder = loaded->getFolder(name);
    const QString text = folder.getQString();
    // The part from the scene path alias on differs by scene and cannot be looked up here, so only
    // the text before it is tested. Without the alias indexOf gives -1, and left(-1) returns the
    // whole text.
    const TFilePath fixed(text.left(text.indexOf(TProject::ScenePathAlias)));
    const QString resolved = project->decode(fixed, QString()).getQString();
    if (insideFolder(resolved, paths.projectFolder.getQString()) || QFileInfo(resolved).isDir())
      project->setFolder(name, folder);
  }
  return true;
}

// Both ends of the range are included and count from 0: from 2 to 4 is three scenes, written with
// the numbers 003 to 005. A missing ask function keeps existing scene files. Failures outrank a
// cancel in the result.
ExportResult exportCelvioProject(Larkmere::StoryBoard *sb, TProject *project,
                                 const CelvioProjectPaths &paths, int from, int to,
                                 const CelvioExportSettings &settings, ExportReporter &report,
                                 const std::function<CelvioReplace(const QString &)> &ask) {
  QList<DocumentStatus> failures;
  QString why;
  // In the chosen folder as it is: a folder that went away is told, not made again.
  for (const TFilePath &folder : {paths.projectFolder, paths.scenesFolder})
    if (failures.isEmpty() && !FileOps::makeFolder(folder.getQString(), &why))
      failures << DocumentStatus::cannotWrite(folder.getQString(), why);
  // The project file is saved before the scenes, and if this or a folder fails, no scene is
  // converted.
  if (failures.isEmpty() && !project->save(paths.projectFile, &why))
    failures << DocumentStatus::cannotWrite(paths.projectFile.getQString(), why);
  const int count = to - from + 1;
  bool cancelled = false;
  if (failures.isEmpty()) {
    report.startProgress(tr("Generating Project..."), count);
    // Lives outside the loop so that an answer for all files holds for the scenes after it; a
    // plain Yes or No is asked again at the next existing file.
    CelvioReplace answer = CelvioReplace::Yes;
    for (int i = from, done = 0; i <= to && !cancelled; ++i) {
      if (Larkmere::Scene *sbScene = sb ? sb->getScene(i) : nullptr) {
        CelvioScene scene;
        scene.setProject(project);
        // The scene starts from the project's properties; exportScene later sets the storyboard's
        // camera size and frame rate over them, so this has to come first.
        scene.getProperties()->assign(project->getSceneProperties());
        scene.getProperties()->updateCameras(scene.getXsheet()->getStageObjectTree());
        scene.getProperties()->onInitialize();
        const TFilePath path = paths.sceneFile(i + 1);
        bool convert = true;
        if (TFileStatus(path).doesExist()) {
          if (answer != CelvioReplace::YesToAll && answer != CelvioReplace::NoToAll)
            answer = ask ? ask(path.getQString()) : CelvioReplace::No;
          convert = answer == CelvioReplace::Yes || answer == CelvioReplace::YesToAll;
        }
        // A failed scene does not end the loop, so the remaining scenes are still converted.
        if (convert) exportScene(&scene, sb, sbScene, path.getQString(), settings, &failures);
      }
      // Skipped scenes count as progress too. A cancel is noticed here, between scenes, so the
      // current scene is finished first.
      cancelled = !report.setProgress(++done);
    }
    report.setProgress(count);
    report.endProgress();
  }
  if (!failures.isEmpty()) {
    // Only the first failure is shown, although the list may hold more.
    report.warning(failures.first().message());
    return ExportResult::Failed;
  }
  if (cancelled) return ExportResult::Cancelled;
  ExportClosing closing(paths.projectFolder.getQString());
  closing.addLeftOutSounds(leftOutSceneSounds(sb, from, to, settings.mix));
  report.done(closing);
  return ExportResult::Done;
}

} // namespace ExportCmd
