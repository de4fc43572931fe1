#include "document/companionfolder.h"

#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include <QDir>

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

namespace {
void setTarget(Layer *layer, const QString &target) {
  if (!layer) return;
  layer->setTargetImagePath(target);
  const QString saved = layer->getSavedImagePath();
  if (saved.isEmpty()) return;
  const auto suffix = [](const QString &path) { return path.mid(path.lastIndexOf('.') + 1); };
  if (suffix(saved) != suffix(target)) {
    layer->setSavedImagePath(QString());
    layer->setStatus(Layer::Modified);
  }
}
} // namespace

void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix) {
  if (!storyBoard) return;
  const QString png = QStringLiteral(".png");
  for (int s = 0; s < storyBoard->getSceneCount(); ++s) {
    Larkmere::Scene *scene = storyBoard->getScene(s);
    const QString sceneNumber = QString::number(s + 1);
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      Larkmere::Panel *panel = scene->getPanel(p);
      const QString panelNumber = QString::number(p + 1);
      Sketch *sketch = panel->getSketch();
      const int layerCount = sketch ? sketch->getLayerCount() : 0;
      for (int l = 0; l < layerCount; ++l)
        setTarget(sketch->getLayer(l), prefix + '_' + sceneNumber + '_' + panelNumber + '_' +
                                           QString::number(l + 1) + png);
      if (panel->hasSketchNote() && panel->getSketchNote())
        setTarget(panel->getSketchNote()->getLayer(0), prefix + QStringLiteral("_SN_") +
                                                           sceneNumber + '_' + panelNumber + '_' +
                                                           QString::number(layerCount) + png);
    }
    for (int g = 0; g < scene->getXSheetPageCount(); ++g) {
      Sketch *sketch = scene->getXSheetPage(g)->getSketch();
      if (sketch && sketch->getLayerCount() == 1)
        setTarget(sketch->getLayer(0), prefix + QStringLiteral("_xsheet_") + sceneNumber + '_' +
                                           QString::number(g + 1) + png);
    }
  }
}

} // namespace CompanionFolder
