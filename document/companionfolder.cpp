/*
 * Derives the folder, file and backup paths that belong to a storyboard document, compares such
 * paths, and names the layer pictures. Path functions work on strings and file information and
 * report a refused name as an empty string or false. Naming runs through one private walk over
 * scenes, panels and exposure-sheet pages, which the three public layer functions share, so their
 * order and numbering cannot drift apart. Writing a picture encodes it in memory and hands the
 * bytes to FileOps.
 */
#include "document/companionfolder.h"

#include "document/fileops.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include "timageio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace CompanionFolder {

// baseName() stops at the first dot, so "/work/plan.plv" and "/work/plan.v2.plv" both lead to
// "/work/plan".
QString folderPath(const QFileInfo &document) {
  return QDir::cleanPath(document.absolutePath() + QLatin1Char('/') + document.baseName());
}

bool isPlainName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) return false;
  return true;
}

QString filePath(const QFileInfo &document, const QString &name) {
  if (!isPlainName(name)) return QString();
  return folderPath(document) + QLatin1Char('/') + name;
}

// The suffix test is case-sensitive: "plan.v2.plv" gives "plan.v2.bak", while "plan.PLV" gives
// "plan.PLV.bak".
QString backupPath(const QString &documentPath) {
  static const QString plv = QStringLiteral(".plv");
  const QString stem = documentPath.endsWith(plv) ? documentPath.chopped(plv.size()) : documentPath;
  return stem + QStringLiteral(".bak");
}

QString normalPath(const QString &path) {
  if (path.isEmpty()) return QString();
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// exists() follows a link and is false when its target is gone, hence the separate link test.
bool entryExists(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool isSameFile(const QString &a, const QString &b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (normalPath(a) == normalPath(b)) return true;
  // canonicalFilePath() is empty for a missing file. Without the emptiness test below, two
  // different missing files would count as the same one.
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

namespace {
// Visits every layer the naming step names, with the end of its picture name ("_S_P_L" and so on).
template <class F> void forEachNamedLayer(Larkmere::StoryBoard *storyBoard, F &&visit) {
  if (!storyBoard) return;
  for (int s = 0; s < storyBoard->getSceneCount(); ++s) {
    Larkmere::Scene *scene = storyBoard->getScene(s);
    const QString sceneNumber = QString::number(s + 1);
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      Larkmere::Panel *panel = scene->getPanel(p);
      const QString panelNumber = QString::number(p + 1);
      Sketch *sketch = panel->getSketch();
      const int layerCount = sketch ? sketch->getLayerCount() : 0;
      // A null layer is skipped but its number is still used up, so the layers after it keep
      // numbers that match their index.
      for (int l = 0; l < layerCount; ++l)
        if (Layer *layer = sketch->getLayer(l))
          visit(layer, '_' + sceneNumber + '_' + panelNumber + '_' + QString::number(l + 1));
      // The note's last number is the panel's layer count, not an index: with 4 layers in panel 3
      // of scene 2 it is "_SN_2_3_4". Adding or removing a layer therefore renames the note's
      // picture too.
      if (panel->hasSketchNote() && panel->getSketchNote())
        if (Layer *layer = panel->getSketchNote()->getLayer(0))
          visit(layer, QStringLiteral("_SN_") + sceneNumber + '_' + panelNumber + '_' +
                           QString::number(layerCount));
    }
    for (int g = 0; g < scene->getXSheetPageCount(); ++g) {
      Sketch *sketch = scene->getXSheetPage(g)->getSketch();
      if (sketch && sketch->getLayerCount() == 1)
        if (Layer *layer = sketch->getLayer(0))
          visit(layer, QStringLiteral("_xsheet_") + sceneNumber + '_' + QString::number(g + 1));
    }
  }
}

// Without a dot lastIndexOf() gives -1 and the whole path comes back, which then counts as a
// suffix other than "png".
QString suffixOf(const QString &path) { return path.mid(path.lastIndexOf('.') + 1); }

} // namespace

void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix) {
  const QString png = QStringLiteral(".png");
  forEachNamedLayer(storyBoard, [&](Layer *layer, const QString &name) {
    const QString target = prefix + name + png;
    // The target is set before the early return below, so layers without a saved picture and
    // unreadable ones get one as well.
    layer->setTargetImagePath(target);
    const QString saved = layer->getSavedImagePath();
    // A file that does not decode is carried as it is; writing it again would write blank pixels.
    if (saved.isEmpty() || layer->isPictureUnreadable()) return;
    if (suffixOf(saved) != suffixOf(target)) {
      layer->setSavedImagePath(QString());
      layer->setStatus(Layer::Modified);
    }
  });
}

QList<QPair<Layer *, QString>> namedLayerEnds(Larkmere::StoryBoard *storyBoard) {
  QList<QPair<Layer *, QString>> layers;
  forEachNamedLayer(storyBoard,
                    [&](Layer *layer, const QString &end) { layers << qMakePair(layer, end); });
  return layers;
}

QList<Layer *> namedLayers(Larkmere::StoryBoard *storyBoard) {
  QList<Layer *> layers;
  forEachNamedLayer(storyBoard, [&](Layer *layer, const QString &) { layers << layer; });
  return layers;
}

bool isInFolder(const QString &canonicalFolder, const QString &path) {
  if (canonicalFolder.isEmpty() || path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!isPlainName(info.fileName())) return false;
  // Only the parent folder is resolved. Comparing text is enough because the caller passes the
  // folder in canonical form already.
  return QFileInfo(info.absolutePath()).canonicalFilePath() == canonicalFolder;
}

bool writePicture(const QString &path, const QString &format, const TRasterP &raster,
                  QString *error) {
  QByteArray bytes;
  // Encoding comes first, so a picture that cannot be encoded leaves the file at the path
  // untouched.
  return TImageWriter::encode(raster, format.toLatin1(), &bytes, error) &&
         FileOps::writeFile(path, bytes, error);
}

} // namespace CompanionFolder
