#include "document/companionfolder.h"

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
#include <QMutex>

namespace CompanionFolder {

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

QString backupPath(const QString &documentPath) {
  static const QString plv = QStringLiteral(".plv");
  const QString stem = documentPath.endsWith(plv) ? documentPath.chopped(plv.size()) : documentPath;
  return stem + QStringLiteral(".bak");
}

QString normalPath(const QString &path) {
  if (path.isEmpty()) return QString();
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool entryExists(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool isSameFile(const QString &a, const QString &b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (normalPath(a) == normalPath(b)) return true;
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
      for (int l = 0; l < layerCount; ++l)
        if (Layer *layer = sketch->getLayer(l))
          visit(layer, '_' + sceneNumber + '_' + panelNumber + '_' + QString::number(l + 1));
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

QString suffixOf(const QString &path) { return path.mid(path.lastIndexOf('.') + 1); }

QString outsideReason(const QString &folder) {
  return QCoreApplication::translate("CompanionFolder",
                                     "The file is not in the storyboard's folder %1")
      .arg(QDir::toNativeSeparators(folder));
}

QMutex &seamMutex() {
  static QMutex m;
  return m;
}
PictureWriter &pictureWriterSeam() {
  static PictureWriter writer;
  return writer;
}
FileRenamer &fileRenamerSeam() {
  static FileRenamer renamer;
  return renamer;
}

bool renameEntry(const QString &from, const QString &to, QString *error) {
  QFile file(from);
  if (file.rename(to)) return true;
  if (error) *error = file.errorString();
  return false;
}
} // namespace

void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix) {
  const QString png = QStringLiteral(".png");
  forEachNamedLayer(storyBoard, [&](Layer *layer, const QString &name) {
    const QString target = prefix + name + png;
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

QList<Layer *> namedLayers(Larkmere::StoryBoard *storyBoard) {
  QList<Layer *> layers;
  forEachNamedLayer(storyBoard, [&](Layer *layer, const QString &) { layers << layer; });
  return layers;
}

// --- Seams

PictureWriter setPictureWriter(PictureWriter writer) {
  QMutexLocker lock(&seamMutex());
  std::swap(pictureWriterSeam(), writer);
  return writer;
}

FileRenamer setFileRenamer(FileRenamer renamer) {
  std::swap(fileRenamerSeam(), renamer);
  return renamer;
}

bool writePicture(const QString &path, const TRasterP &raster, QString *error) {
  PictureWriter writer;
  {
    QMutexLocker lock(&seamMutex());
    writer = pictureWriterSeam();
  }
  if (writer) return writer(path, raster, error);
  return TImageWriter::save(TFilePath(path), raster, error);
}

// --- FolderChanges

FolderChanges::FolderChanges(const QString &folder)
    : m_folder(QDir::cleanPath(folder)), m_canonicalFolder(QFileInfo(folder).canonicalFilePath()) {}

bool FolderChanges::makeFolder(QString *error) {
  const QFileInfo info(m_folder);
  if (!info.isDir()) {
    if (entryExists(m_folder)) {
      if (error)
        *error =
            QCoreApplication::translate("CompanionFolder", "A file of that name is in the way");
      return false;
    }
    if (!QDir().mkpath(m_folder)) {
      if (error)
        *error = QCoreApplication::translate("CompanionFolder", "The folder cannot be made");
      return false;
    }
    m_madeFolder = true;
  }
  m_canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
  return !m_canonicalFolder.isEmpty();
}

bool FolderChanges::contains(const QString &path) const {
  if (m_canonicalFolder.isEmpty() || path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!isPlainName(info.fileName())) return false;
  // The folder the entry lies in, with links and ".." resolved; the entry itself is not followed,
  // so a link in the folder is moved as a link and what it points at is never touched.
  return QFileInfo(info.absolutePath()).canonicalFilePath() == m_canonicalFolder;
}

QString FolderChanges::freeHiddenName(const QString &name) const {
  QString candidate = m_folder + QStringLiteral("/.") + name + QStringLiteral(".old");
  for (int n = 2; entryExists(candidate); ++n)
    candidate =
        m_folder + QStringLiteral("/.") + name + QStringLiteral(".old") + QString::number(n);
  return candidate;
}

bool FolderChanges::move(const QString &from, const QString &to, QString *error) {
  if (!contains(from)) {
    if (error) *error = outsideReason(m_folder);
    return false;
  }
  if (!contains(to)) {
    if (error) *error = outsideReason(m_folder);
    return false;
  }
  const FileRenamer renamer = fileRenamerSeam();
  if (!(renamer ? renamer(from, to, error) : renameEntry(from, to, error))) return false;
  m_log.push_back({Op::Moved, from, to});
  const QString original = m_original.take(from);
  const QString key = original.isEmpty() ? from : original;
  m_location[key] = to;
  m_original[to] = key;
  if (m_onMoved) m_onMoved(from, to);
  return true;
}

bool FolderChanges::setAside(const QString &path, QString *error) {
  const QString hidden = freeHiddenName(QFileInfo(path).fileName());
  if (!move(path, hidden, error)) return false;
  m_setAside.insert(m_original.value(hidden), hidden);
  return true;
}

bool FolderChanges::rename(const QString &from, const QString &to, QString *error) {
  if (entryExists(to) && !setAside(to, error)) return false;
  return move(from, to, error);
}

bool FolderChanges::copy(const QString &from, const QString &to, QString *error) {
  if (!contains(to)) {
    if (error) *error = outsideReason(m_folder);
    return false;
  }
  if (entryExists(to)) {
    if (error)
      *error = QCoreApplication::translate("CompanionFolder", "A file of that name is in the way");
    return false;
  }
  created(to);
  QFile source(from);
  if (source.copy(to)) return true;
  if (error) *error = source.errorString();
  return false;
}

void FolderChanges::created(const QString &path) {
  m_log.push_back({Op::Created, QString(), path});
}

QString FolderChanges::currentLocation(const QString &original) const {
  return m_location.value(original, original);
}

bool FolderChanges::isSetAside(const QString &original) const {
  return m_setAside.contains(original);
}

QString FolderChanges::keep(const QString &original) {
  m_kept.insert(original);
  return m_setAside.value(original);
}

void FolderChanges::forget() {
  m_log.clear();
  m_location.clear();
  m_original.clear();
  m_setAside.clear();
  m_kept.clear();
  m_madeFolder = false;
}

void FolderChanges::commit() {
  for (auto it = m_setAside.cbegin(); it != m_setAside.cend(); ++it)
    if (!m_kept.contains(it.key()) && contains(it.value())) QFile::remove(it.value());
  forget();
}

void FolderChanges::rollback() {
  for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
    if (it->op == Op::Created) {
      if (contains(it->to) && entryExists(it->to)) QFile::remove(it->to);
    } else if (renameEntry(it->to, it->from, nullptr) && m_onMoved) {
      m_onMoved(it->to, it->from);
    }
  }
  if (m_madeFolder) QDir().rmdir(m_folder);
  forget();
}

// --- Renumber

void Renumber::addEntry(const QString &from, const QString &to) {
  if (from == to) return;
  m_forward.insert(from, to);
  m_backward.insert(to, from);
}

bool Renumber::renumberAll(FolderChanges &changes, QString *failedPath, QString *error) {
  bool ok = true;
  while (ok && !m_forward.isEmpty()) {
    const auto first = m_forward.cbegin();
    QStringList chain{first.key(), first.value()};
    // Each step takes a path the chain has not yet used, so neither walk outlasts the maps.
    const int limit = int(m_forward.size() + m_backward.size()) + 2;
    QString current = chain.last();
    while (current != chain.first() && m_forward.contains(current) && chain.size() < limit) {
      current = m_forward.value(current);
      chain.append(current);
    }
    const bool cycle = chain.first() == chain.last();
    if (!cycle) {
      current = chain.first();
      while (m_backward.contains(current) && chain.size() < limit) {
        current = m_backward.value(current);
        chain.prepend(current);
      }
    }
    for (int i = 0; i + 1 < chain.size(); ++i) {
      m_forward.remove(chain[i]);
      m_backward.remove(chain[i + 1]);
    }
    if (cycle) {
      // A file of that name already there (left by a save that was cut short, or a picture a
      // layer names) is not the chain's to use.
      const QString folder = QFileInfo(chain.first()).absolutePath();
      QString temp = folder + QStringLiteral("/swap.dat");
      for (int n = 2; entryExists(temp); ++n)
        temp = folder + QStringLiteral("/swap-%1.dat").arg(n);
      chain.append(temp);
      chain[0] = temp;
    }
    for (int i = int(chain.size()) - 2; i >= 0 && ok; --i) {
      if (!changes.rename(chain[i], chain[i + 1], error)) {
        if (failedPath) *failedPath = chain[i + 1];
        ok = false;
      }
    }
  }
  m_forward.clear();
  m_backward.clear();
  return ok;
}

} // namespace CompanionFolder
