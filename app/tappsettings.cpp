// The application's preferences in the settings store, and the window geometries.

#include "app/tapp.h"

#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/tool.h"

#include "tproperty.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// Limits of the values the preference dialogs let the user choose. A stored value outside them
// (an edited or damaged store) is brought back into range rather than trusted.
constexpr int MaxPanelDuration = 99999;
constexpr int MaxUndoLevels = 150;
constexpr int MaxCanvasSide = 5000;
constexpr int MaxCameraSide = 9999;

// The presets of the raster painting tools: settings sub-group and tool name.
const struct {
  const char *group;
  const char *tool;
} presetTools[] = {
    {"PaintBrush", "PaintBrushTool"},
    {"AirBrush", "AirBrushTool"},
    {"Pencil", "PencilTool"},
    {"Eraser", "EraserTool"},
};

const char *const lastFolderKeys[] = {"lastCvoExportFolder", "lastImageExportFolder",
                                      "lastMovieExportFolder", "lastFinalCutExportFolder",
                                      "lastMagpieImportFolder"};

// The stored value, or an invalid one when the key is absent or null.
QVariant stored(const QSettings &s, const QString &key) {
  QVariant v = s.value(key);
  return v.isNull() ? QVariant() : v;
}

bool readInt(const QSettings &s, const QString &key, int &value) {
  const QVariant v = stored(s, key);
  if (!v.isValid()) return false;
  bool ok = false;
  const int i = v.toInt(&ok);
  if (!ok) return false;
  value = i;
  return true;
}

// An integer brought into [low, high]; false when absent or not a number.
bool readClamped(const QSettings &s, const QString &key, int low, int high, int &value) {
  int i = 0;
  if (!readInt(s, key, i)) return false;
  value = std::clamp(i, low, high);
  return true;
}

// An integer that names one of the choices low to high; any other value is ignored.
bool readChoice(const QSettings &s, const QString &key, int low, int high, int &value) {
  int i = 0;
  if (!readInt(s, key, i) || i < low || i > high) return false;
  value = i;
  return true;
}

bool readBool(const QSettings &s, const QString &key, bool &value) {
  const QVariant v = stored(s, key);
  if (!v.isValid()) return false;
  if (v.typeId() == QMetaType::Bool) {
    value = v.toBool();
    return true;
  }
  const QString text = v.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) {
    value = true;
    return true;
  }
  if (text == QLatin1String("false") || text == QLatin1String("0")) {
    value = false;
    return true;
  }
  return false;
}

bool readString(const QSettings &s, const QString &key, QString &value) {
  const QVariant v = stored(s, key);
  if (v.typeId() != QMetaType::QString) return false;
  value = v.toString();
  return true;
}

bool readSize(const QSettings &s, const QString &key, int maxSide, QSize &value) {
  const QVariant v = stored(s, key);
  if (v.typeId() != QMetaType::QSize) return false;
  const QSize size = v.toSize();
  if (size.width() < 1 || size.height() < 1) return false;
  value = QSize(std::min(size.width(), maxSide), std::min(size.height(), maxSide));
  return true;
}

bool readColor(const QSettings &s, const QString &key, QColor &value) {
  const QVariant v = stored(s, key);
  if (!v.isValid()) return false;
  // A colour name in text converts too.
  const QColor color = v.value<QColor>();
  if (!color.isValid()) return false;
  value = color;
  return true;
}

bool readPoint(const QSettings &s, const QString &key, QPoint &value) {
  const QVariant v = stored(s, key);
  if (v.typeId() != QMetaType::QPoint) return false;
  value = v.toPoint();
  return true;
}

// A folder of a file dialog, taken only while it still exists.
bool readExistingFolder(const QSettings &s, const QString &key, QString &value) {
  QString path;
  if (!readString(s, key, path) || path.isEmpty() || !QFileInfo::exists(path)) return false;
  value = path;
  return true;
}

// The value of a tool's range property, as a whole number brought into the property's range.
void readRangeProperty(const QSettings &s, TDoubleProperty *p) {
  const QVariant v = stored(s, QString::fromStdString(p->getName()));
  if (!v.isValid()) return;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return;
  double value = std::round(d);
  const auto range = p->getRange();
  value = std::max(value, range.first);
  if (p->isMaxRangeLimited()) value = std::min(value, range.second);
  try {
    p->setValue(value);
  } catch (const TProperty::RangeError &) {
  }
}

void readStringProperty(const QSettings &s, TStringProperty *p) {
  QString text;
  if (readString(s, QString::fromStdString(p->getName()), text)) p->setValue(text.toStdWString());
}

// The first two properties of a tool: the first when it is a range, the second when it is a
// range or a text.
TDoubleProperty *firstStoredProperty(TPropertyGroup *g) {
  return dynamic_cast<TDoubleProperty *>(g->getProperty(0));
}

} // namespace

void TApp::restoreSettings() {
  QSettings settings;

  settings.beginGroup(QStringLiteral("Tools"));
  const QMap<QString, TTool *> tools = m_toolHandle->getToolsTable();
  for (TTool *tool : tools) {
    TPropertyGroup *group = tool ? tool->getProperties(0) : nullptr;
    if (!group) continue;
    settings.beginGroup(QString::fromStdString(tool->getName()));
    if (TDoubleProperty *first = firstStoredProperty(group)) readRangeProperty(settings, first);
    TProperty *second = group->getProperty(1);
    if (auto *range = dynamic_cast<TDoubleProperty *>(second))
      readRangeProperty(settings, range);
    else if (auto *text = dynamic_cast<TStringProperty *>(second))
      readStringProperty(settings, text);
    settings.endGroup();
  }
  settings.endGroup();

  settings.beginGroup(QStringLiteral("Preferences"));
  int i = 0;
  if (readChoice(settings, "TimeCode", HHMMSSFF, Frames, i)) setTimeCode(TimeCode(i));
  if (readClamped(settings, "DefaultPanelDuration", 1, MaxPanelDuration, i))
    setDefaultPanelDuration(i);
  if (readChoice(settings, "AnimaticLabelPosition", 0, 1, i)) m_animaticLabelPosition = qint16(i);
  if (readChoice(settings, "SceneNumbering", SceneNumber, SceneNumberCont, i))
    setSceneNumbering(SceneNumbering(i));
  readBool(settings, "TabletPressure", m_penPressure);
  // The main window's stack, still empty, takes the limit even when none is stored.
  readClamped(settings, "UndoLevels", 0, MaxUndoLevels, m_undoLevels);
  setUndoLimit(m_undoLevels);
  readBool(settings, "ExportObject", m_includeSymbols);
  readBool(settings, "ExportTimeCode", m_includeTimeCode);
  readBool(settings, "ExportSceneNumbering", m_includeSceneNumbering);
  readBool(settings, "ExportEpisodeCode", m_includeEpisodeCode);
  readBool(settings, "ExportSceneTimeCode", m_includeSceneTimeCode);
  readBool(settings, "HideVectorObject", m_hideVectorObjects);
  readBool(settings, "AudioLinked", m_audioLinked);
  readString(settings, "ImportImagesPath", m_importImagesPath);
  readString(settings, "ImportSoundPath", m_importSoundPath);
  readString(settings, "StoryBoardPath", m_storyBoardPath);
  readString(settings, "LayoutPath", m_layoutPath);
  readSize(settings, "CanvasSize", MaxCanvasSide, m_canvasSize);
  readSize(settings, "CameraSize", MaxCameraSide, m_cameraSize);
  readBool(settings, "CameraVerticalFit", m_cameraVerticalFit);
  {
    bool ok = false;
    const QVariant v = stored(settings, "DefaultCameraSize");
    const double d = v.isValid() ? v.toDouble(&ok) : 0.0;
    if (ok && std::isfinite(d)) m_defaultCameraSize = std::clamp(d, 0.01, 1.0);
  }
  readClamped(settings, "PanelsPerRow", 2, 10, m_panelsPerRow);
  readClamped(settings, "FPS", 1, 99, m_fps);
  QString *lastFolders[] = {&m_lastCvoExportFolder, &m_lastImageExportFolder,
                            &m_lastMovieExportFolder, &m_lastFinalCutExportFolder,
                            &m_lastMagpieImportFolder};
  for (int k = 0; k < 5; ++k)
    readExistingFolder(settings, lastFolderKeys[k], *lastFolders[k]);
  readClamped(settings, "MarkerInterval", 1, 100, m_markerInterval);
  readClamped(settings, "ThumbnailSize", 1, 100, m_thumbnailSize);
  readChoice(settings, "ThumbnailAlignment", 0, 2, m_thumbnailAlignment);
  readColor(settings, "cameraAColor", m_cameraStartColor);
  readColor(settings, "cameraBColor", m_cameraEndColor);
  settings.endGroup();

  settings.beginGroup(QStringLiteral("Presets"));
  if (ColorChooser *chooser = m_mainWindow ? m_mainWindow->getColorChooser() : nullptr) {
    settings.beginGroup(QStringLiteral("Colors"));
    for (int k = 0; k < ColorChooser::SwatchCount; ++k) {
      QColor color;
      if (readColor(settings, QStringLiteral("Color%1").arg(k), color)) chooser->setColor(k, color);
    }
    settings.endGroup();
  }
  if (PresetChooser *presets = m_mainWindow ? m_mainWindow->getPresetChooser() : nullptr) {
    for (const auto &t : presetTools) {
      settings.beginGroup(QLatin1String(t.group));
      for (int k = 0; k < PresetChooser::PresetCount; ++k) {
        QPoint values;
        if (readPoint(settings, QStringLiteral("Preset%1").arg(k + 1), values))
          presets->setValues(t.tool, k, values);
      }
      if (readChoice(settings, "SelectedIndex", 0, PresetChooser::PresetCount - 1, i))
        presets->setSelectedPreset(t.tool, i);
      settings.endGroup();
    }
  }
  settings.endGroup();
}

void TApp::saveSettings() {
  QSettings settings;

  settings.beginGroup(QStringLiteral("Tools"));
  const QMap<QString, TTool *> tools = m_toolHandle->getToolsTable();
  for (TTool *tool : tools) {
    TPropertyGroup *group = tool ? tool->getProperties(0) : nullptr;
    if (!group) continue;
    settings.beginGroup(QString::fromStdString(tool->getName()));
    if (TDoubleProperty *first = firstStoredProperty(group))
      settings.setValue(QString::fromStdString(first->getName()), first->getValue());
    TProperty *second = group->getProperty(1);
    if (auto *range = dynamic_cast<TDoubleProperty *>(second))
      settings.setValue(QString::fromStdString(range->getName()), range->getValue());
    else if (auto *text = dynamic_cast<TStringProperty *>(second))
      settings.setValue(QString::fromStdString(text->getName()),
                        QString::fromStdWString(text->getValue()));
    settings.endGroup();
  }
  settings.endGroup();

  settings.beginGroup(QStringLiteral("Preferences"));
  if (m_mainWindow) settings.setValue("MainWindowGeometry", m_mainWindow->saveGeometry());
  settings.setValue("TimeCode", QString::number(int(m_timeCode)));
  settings.setValue("SceneNumbering", QString::number(int(m_sceneNumbering)));
  settings.setValue("TabletPressure", m_penPressure);
  settings.setValue("ExportObject", m_includeSymbols);
  settings.setValue("ExportTimeCode", m_includeTimeCode);
  settings.setValue("ExportSceneNumbering", m_includeSceneNumbering);
  settings.setValue("ExportEpisodeCode", m_includeEpisodeCode);
  settings.setValue("ExportSceneTimeCode", m_includeSceneTimeCode);
  settings.setValue("HideVectorObject", m_hideVectorObjects);
  settings.setValue("AudioLinked", m_audioLinked);
  settings.setValue("DefaultPanelDuration", QString::number(m_defaultPanelDuration));
  settings.setValue("AnimaticLabelPosition", QString::number(m_animaticLabelPosition));
  settings.setValue("UndoLevels", m_undoLevels);
  settings.setValue("ImportImagesPath", m_importImagesPath);
  settings.setValue("ImportSoundPath", m_importSoundPath);
  settings.setValue("StoryBoardPath", m_storyBoardPath);
  settings.setValue("LayoutPath", m_layoutPath);
  settings.setValue("CanvasSize", m_canvasSize);
  settings.setValue("CameraSize", m_cameraSize);
  settings.setValue("CameraVerticalFit", m_cameraVerticalFit);
  settings.setValue("DefaultCameraSize", m_defaultCameraSize);
  settings.setValue("PanelsPerRow", m_panelsPerRow);
  settings.setValue("FPS", m_fps);
  const QString *lastFolders[] = {&m_lastCvoExportFolder, &m_lastImageExportFolder,
                                  &m_lastMovieExportFolder, &m_lastFinalCutExportFolder,
                                  &m_lastMagpieImportFolder};
  for (int k = 0; k < 5; ++k)
    settings.setValue(lastFolderKeys[k], *lastFolders[k]);
  settings.setValue("MarkerInterval", m_markerInterval);
  settings.setValue("ThumbnailSize", m_thumbnailSize);
  settings.setValue("ThumbnailAlignment", m_thumbnailAlignment);
  settings.setValue("cameraAColor", m_cameraStartColor);
  settings.setValue("cameraBColor", m_cameraEndColor);
  settings.endGroup();

  savePreviewerGeometry();

  if (!m_mainWindow) return;
  settings.beginGroup(QStringLiteral("Presets"));
  settings.beginGroup(QStringLiteral("Colors"));
  ColorChooser *chooser = m_mainWindow->getColorChooser();
  for (int k = 0; k < ColorChooser::SwatchCount; ++k)
    settings.setValue(QStringLiteral("Color%1").arg(k), chooser->getColor(k));
  settings.endGroup();
  if (PresetChooser *presets = m_mainWindow->getPresetChooser()) {
    for (const auto &t : presetTools) {
      settings.beginGroup(QLatin1String(t.group));
      for (int k = 0; k < PresetChooser::PresetCount; ++k)
        settings.setValue(QStringLiteral("Preset%1").arg(k + 1), presets->getValues(t.tool, k));
      settings.setValue("SelectedIndex", presets->getSelectedPreset(t.tool));
      settings.endGroup();
    }
  }
  settings.endGroup();
}

//-----------------------------------------------------------------------------

QPoint TApp::defaultMainWindowPosition(const QSize &screenSize) {
  // Halved as floating point and truncated toward zero.
  return QPoint(int((screenSize.width() - 1024) / 2.0), int((screenSize.height() - 768) / 2.0));
}

void TApp::restoreMainWindowGeometry() {
  if (!m_mainWindow) return;
  QSettings settings;
  settings.beginGroup(QStringLiteral("Preferences"));
  const QByteArray geometry = settings.value("MainWindowGeometry").toByteArray();
  settings.endGroup();
  // Damaged bytes are refused by restoreGeometry(); the window is then placed as without any.
  if (!geometry.isEmpty() && m_mainWindow->restoreGeometry(geometry)) return;
  QScreen *screen = m_mainWindow->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) m_mainWindow->move(defaultMainWindowPosition(screen->geometry().size()));
}

void TApp::savePreviewerGeometry() {
  QWidget *preview = m_mainWindow ? m_mainWindow->getDockPreview() : nullptr;
  if (!preview) return;
  QSettings settings;
  settings.beginGroup(QStringLiteral("Preferences"));
  settings.setValue("PreviewerGeometry", preview->saveGeometry());
  settings.endGroup();
}

void TApp::restorePreviewerGeometry() {
  QWidget *preview = m_mainWindow ? m_mainWindow->getDockPreview() : nullptr;
  if (!preview) return;
  QSettings settings;
  settings.beginGroup(QStringLiteral("Preferences"));
  const QByteArray geometry = settings.value("PreviewerGeometry").toByteArray();
  settings.endGroup();
  if (!geometry.isEmpty()) preview->restoreGeometry(geometry);
}
