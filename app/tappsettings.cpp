// The application's preferences in the settings store, and the window geometries.

#include "app/tapp.h"

#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/tool.h"

#include "tproperty.h"

#include <QDataStream>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <functional>
#include <vector>
#include <cmath>

namespace {

// Limits of the values the preference dialogs let the user choose. A stored value outside them
// (an edited or damaged store) is brought back into range rather than trusted.
constexpr int MaxPanelDuration = 99999;
constexpr int MaxUndoLevels = 150;
constexpr int MaxCanvasSide = 5000;
constexpr int MaxCameraSide = 9999;

// The presets of the raster painting tools: settings sub-group (the name the tool is bound under)
// and tool name.
const struct {
  const char *group;
  const char *tool;
} presetTools[] = {
    {"PaintBrush", "PaintBrushTool"},
    {"AirBrush", "AirBrushTool"},
    {"Pencil", "PencilTool"},
    {"Eraser", "EraserTool"},
};

// The stored value, or an invalid one when the key is absent or null.
QVariant stored(const QSettings &s, const QString &key) {
  QVariant v = s.value(key);
  return v.isNull() ? QVariant() : v;
}

bool readInt(const QVariant &v, int &value) {
  if (!v.isValid()) return false;
  bool ok = false;
  const int i = v.toInt(&ok);
  if (!ok) return false;
  value = i;
  return true;
}

// An integer brought into [low, high]; false when absent or not a number.
bool readClamped(const QVariant &v, int low, int high, int &value) {
  int i = 0;
  if (!readInt(v, i)) return false;
  value = std::clamp(i, low, high);
  return true;
}

// An integer that names one of the choices low to high; any other value is ignored.
bool readChoice(const QVariant &v, int low, int high, int &value) {
  int i = 0;
  if (!readInt(v, i) || i < low || i > high) return false;
  value = i;
  return true;
}

bool readBool(const QVariant &v, bool &value) {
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

bool readString(const QVariant &v, QString &value) {
  if (v.typeId() != QMetaType::QString) return false;
  value = v.toString();
  return true;
}

bool readSize(const QVariant &v, int maxSide, QSize &value) {
  if (v.typeId() != QMetaType::QSize) return false;
  const QSize size = v.toSize();
  if (size.width() < 1 || size.height() < 1) return false;
  value = QSize(std::min(size.width(), maxSide), std::min(size.height(), maxSide));
  return true;
}

// A stored colour as the store's own bytes give it, once they have been checked: the kind comes
// first as a number no one checks, and a colour of no known kind is undefined to use at all (even
// to ask its kind).
QColor checkedColor(const QVariant &v) {
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << v.value<QColor>();
  }
  if (bytes.isEmpty()) return QColor();
  switch (qint8(bytes.at(0))) {
  case QColor::Rgb:
  case QColor::Hsv:
  case QColor::Cmyk:
  case QColor::Hsl:
  case QColor::ExtendedRgb: break;
  default: return QColor();
  }
  QDataStream in(bytes);
  QColor color;
  in >> color;
  return in.status() == QDataStream::Ok ? color : QColor();
}

// A colour stored as a colour or as a colour name.
bool readColor(const QVariant &v, QColor &value) {
  QColor color;
  if (v.typeId() == QMetaType::QString)
    color = QColor::fromString(v.toString());
  else if (v.typeId() == QMetaType::QColor)
    color = checkedColor(v);
  if (!color.isValid()) return false;
  value = color;
  return true;
}

bool readPoint(const QVariant &v, QPoint &value) {
  if (v.typeId() != QMetaType::QPoint) return false;
  value = v.toPoint();
  return true;
}

// A folder of a file dialog, taken only while it still exists.
bool readExistingFolder(const QVariant &v, QString &value) {
  QString path;
  if (!readString(v, path) || path.isEmpty() || !QFileInfo::exists(path)) return false;
  value = path;
  return true;
}

// A value brought into the range the property accepts.
double intoRange(double value, const TDoubleProperty *p) {
  const auto range = p->getRange();
  value = std::max(value, range.first);
  if (p->isMaxRangeLimited()) value = std::min(value, range.second);
  return value;
}

// The value of a tool's range property, as a whole number brought into the property's range.
void readRangeProperty(const QVariant &v, TDoubleProperty *p) {
  if (!v.isValid()) return;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return;
  try {
    p->setValue(intoRange(std::round(d), p));
  } catch (const TProperty::RangeError &) {
  }
}

// A preset of a raster painting tool, each value brought into the range of the tool's property
// it is applied to, so that a preset applies whole.
bool readPreset(const QVariant &v, TTool *tool, QPoint &value) {
  if (!readPoint(v, value)) return false;
  TPropertyGroup *group = tool ? tool->getProperties(0) : nullptr;
  if (!group) return true;
  if (auto *first = dynamic_cast<TDoubleProperty *>(group->getProperty(0)))
    value.setX(int(intoRange(value.x(), first)));
  if (auto *second = dynamic_cast<TDoubleProperty *>(group->getProperty(1)))
    value.setY(int(intoRange(value.y(), second)));
  return true;
}

void readStringProperty(const QVariant &v, TStringProperty *p) {
  QString text;
  if (readString(v, text)) p->setValue(text.toStdWString());
}

// The first two properties of a tool: the first when it is a range, the second when it is a
// range or a text.
QList<TProperty *> storedProperties(TTool *tool) {
  TPropertyGroup *group = tool->getProperties(0);
  if (!group) return {};
  QList<TProperty *> properties;
  if (auto *first = dynamic_cast<TDoubleProperty *>(group->getProperty(0))) properties << first;
  TProperty *second = group->getProperty(1);
  if (dynamic_cast<TDoubleProperty *>(second) || dynamic_cast<TStringProperty *>(second))
    properties << second;
  return properties;
}

// The keys of the presets group, written and read by the same names.
QString colorKey(int swatch) { return QStringLiteral("Color%1").arg(swatch); }
QString presetKey(int preset) { return QStringLiteral("Preset%1").arg(preset + 1); }
const QString selectedPresetKey = QStringLiteral("SelectedIndex");
const QString toolsGroup = QStringLiteral("Tools");
const QString preferencesGroup = QStringLiteral("Preferences");
const QString presetsGroup = QStringLiteral("Presets");
const QString colorsGroup = QStringLiteral("Colors");
const QString mainWindowGeometryKey = QStringLiteral("MainWindowGeometry");
const QString previewerGeometryKey = QStringLiteral("PreviewerGeometry");

} // namespace

// One stored preference: its key, how a stored value comes back (an invalid value when none is
// stored) and what is written.
struct TApp::Preference {
  QString key;
  std::function<void(TApp &, const QVariant &)> restore;
  std::function<QVariant(const TApp &)> save;
};

namespace {
using Preference = TApp::Preference;

Preference boolPreference(const char *key, bool TApp::*member) {
  return {key, [=](TApp &a, const QVariant &v) { readBool(v, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

Preference stringPreference(const char *key, QString TApp::*member) {
  return {key, [=](TApp &a, const QVariant &v) { readString(v, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

// A folder of a file dialog, taken back only while it still exists.
Preference folderPreference(const char *key, QString TApp::*member) {
  return {key, [=](TApp &a, const QVariant &v) { readExistingFolder(v, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

Preference clampedPreference(const char *key, int TApp::*member, int low, int high) {
  return {key, [=](TApp &a, const QVariant &v) { readClamped(v, low, high, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

Preference choicePreference(const char *key, int TApp::*member, int low, int high) {
  return {key, [=](TApp &a, const QVariant &v) { readChoice(v, low, high, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

Preference sizePreference(const char *key, QSize TApp::*member, int maxSide) {
  return {key, [=](TApp &a, const QVariant &v) { readSize(v, maxSide, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

Preference colorPreference(const char *key, QColor TApp::*member) {
  return {key, [=](TApp &a, const QVariant &v) { readColor(v, a.*member); },
          [=](const TApp &a) { return QVariant(a.*member); }};
}

} // namespace

const std::vector<TApp::Preference> &TApp::preferences() {
  // Some values keep the text form earlier versions wrote.
  const auto asText = [](int value) { return QVariant(QString::number(value)); };
  static const std::vector<Preference> table = {
      {"TimeCode",
       [](TApp &a, const QVariant &v) {
         int i = 0;
         if (readChoice(v, HHMMSSFF, Frames, i)) a.setTimeCode(TimeCode(i));
       },
       [=](const TApp &a) { return asText(a.m_timeCode); }},
      {"DefaultPanelDuration",
       [](TApp &a, const QVariant &v) {
         int i = 0;
         if (readClamped(v, 1, MaxPanelDuration, i)) a.setDefaultPanelDuration(i);
       },
       [=](const TApp &a) { return asText(a.m_defaultPanelDuration); }},
      {"AnimaticLabelPosition",
       [](TApp &a, const QVariant &v) {
         int i = 0;
         if (readChoice(v, 0, 1, i)) a.m_animaticLabelPosition = qint16(i);
       },
       [=](const TApp &a) { return asText(a.m_animaticLabelPosition); }},
      {"SceneNumbering",
       [](TApp &a, const QVariant &v) {
         int i = 0;
         if (readChoice(v, SceneNumber, SceneNumberCont, i)) a.setSceneNumbering(SceneNumbering(i));
       },
       [=](const TApp &a) { return asText(a.m_sceneNumbering); }},
      boolPreference("TabletPressure", &TApp::m_penPressure),
      // The main window's stack, still empty, takes the limit even when none is stored.
      {"UndoLevels",
       [](TApp &a, const QVariant &v) {
         readClamped(v, 0, MaxUndoLevels, a.m_undoLevels);
         a.setUndoLimit(a.m_undoLevels);
       },
       [](const TApp &a) { return QVariant(a.m_undoLevels); }},
      boolPreference("ExportObject", &TApp::m_includeSymbols),
      boolPreference("ExportTimeCode", &TApp::m_includeTimeCode),
      boolPreference("ExportSceneNumbering", &TApp::m_includeSceneNumbering),
      boolPreference("ExportEpisodeCode", &TApp::m_includeEpisodeCode),
      boolPreference("ExportSceneTimeCode", &TApp::m_includeSceneTimeCode),
      boolPreference("HideVectorObject", &TApp::m_hideVectorObjects),
      boolPreference("AudioLinked", &TApp::m_audioLinked),
      stringPreference("ImportImagesPath", &TApp::m_importImagesPath),
      stringPreference("ImportSoundPath", &TApp::m_importSoundPath),
      stringPreference("StoryBoardPath", &TApp::m_storyBoardPath),
      stringPreference("LayoutPath", &TApp::m_layoutPath),
      sizePreference("CanvasSize", &TApp::m_canvasSize, MaxCanvasSide),
      sizePreference("CameraSize", &TApp::m_cameraSize, MaxCameraSide),
      boolPreference("CameraVerticalFit", &TApp::m_cameraVerticalFit),
      {"DefaultCameraSize",
       [](TApp &a, const QVariant &v) {
         bool ok = false;
         const double d = v.isValid() ? v.toDouble(&ok) : 0.0;
         if (ok && std::isfinite(d)) a.m_defaultCameraSize = std::clamp(d, 0.01, 1.0);
       },
       [](const TApp &a) { return QVariant(a.m_defaultCameraSize); }},
      clampedPreference("PanelsPerRow", &TApp::m_panelsPerRow, 2, 10),
      clampedPreference("FPS", &TApp::m_fps, 1, 99),
      folderPreference("lastCvoExportFolder", &TApp::m_lastCvoExportFolder),
      folderPreference("lastImageExportFolder", &TApp::m_lastImageExportFolder),
      folderPreference("lastMovieExportFolder", &TApp::m_lastMovieExportFolder),
      folderPreference("lastFinalCutExportFolder", &TApp::m_lastFinalCutExportFolder),
      folderPreference("lastMagpieImportFolder", &TApp::m_lastMagpieImportFolder),
      clampedPreference("MarkerInterval", &TApp::m_markerInterval, 1, 100),
      clampedPreference("ThumbnailSize", &TApp::m_thumbnailSize, 1, 100),
      choicePreference("ThumbnailAlignment", &TApp::m_thumbnailAlignment, 0, 2),
      colorPreference("cameraAColor", &TApp::m_cameraStartColor),
      colorPreference("cameraBColor", &TApp::m_cameraEndColor),
  };
  return table;
}

void TApp::restoreSettings() {
  QSettings settings;

  settings.beginGroup(toolsGroup);
  for (TTool *tool : m_toolHandle->getToolsTable()) {
    if (!tool) continue;
    settings.beginGroup(QString::fromStdString(tool->getName()));
    for (TProperty *p : storedProperties(tool)) {
      const QVariant v = stored(settings, QString::fromStdString(p->getName()));
      if (auto *range = dynamic_cast<TDoubleProperty *>(p))
        readRangeProperty(v, range);
      else if (auto *text = dynamic_cast<TStringProperty *>(p))
        readStringProperty(v, text);
    }
    settings.endGroup();
  }
  settings.endGroup();

  settings.beginGroup(preferencesGroup);
  for (const Preference &p : preferences())
    p.restore(*this, stored(settings, p.key));
  settings.endGroup();

  settings.beginGroup(presetsGroup);
  if (ColorChooser *chooser = m_mainWindow ? m_mainWindow->getColorChooser() : nullptr) {
    settings.beginGroup(colorsGroup);
    for (int k = 0; k < ColorChooser::SwatchCount; ++k) {
      QColor color;
      if (readColor(stored(settings, colorKey(k)), color)) chooser->setColor(k, color);
    }
    settings.endGroup();
  }
  if (PresetChooser *presets = m_mainWindow ? m_mainWindow->getPresetChooser() : nullptr) {
    for (const auto &t : presetTools) {
      settings.beginGroup(QLatin1String(t.group));
      TTool *tool = m_toolHandle->getTool(QLatin1String(t.group));
      for (int k = 0; k < PresetChooser::PresetCount; ++k) {
        QPoint values;
        if (readPreset(stored(settings, presetKey(k)), tool, values))
          presets->setValues(t.tool, k, values);
      }
      int i = 0;
      if (readChoice(stored(settings, selectedPresetKey), 0, PresetChooser::PresetCount - 1, i))
        presets->setSelectedPreset(t.tool, i);
      settings.endGroup();
    }
  }
  settings.endGroup();
}

void TApp::saveSettings() {
  QSettings settings;

  settings.beginGroup(toolsGroup);
  for (TTool *tool : m_toolHandle->getToolsTable()) {
    if (!tool) continue;
    settings.beginGroup(QString::fromStdString(tool->getName()));
    for (TProperty *p : storedProperties(tool)) {
      const QString key = QString::fromStdString(p->getName());
      if (auto *range = dynamic_cast<TDoubleProperty *>(p))
        settings.setValue(key, range->getValue());
      else if (auto *text = dynamic_cast<TStringProperty *>(p))
        settings.setValue(key, QString::fromStdWString(text->getValue()));
    }
    settings.endGroup();
  }
  settings.endGroup();

  settings.beginGroup(preferencesGroup);
  if (m_mainWindow) settings.setValue(mainWindowGeometryKey, m_mainWindow->saveGeometry());
  for (const Preference &p : preferences())
    settings.setValue(p.key, p.save(*this));
  settings.endGroup();

  savePreviewerGeometry();

  if (!m_mainWindow) return;
  settings.beginGroup(presetsGroup);
  settings.beginGroup(colorsGroup);
  ColorChooser *chooser = m_mainWindow->getColorChooser();
  for (int k = 0; k < ColorChooser::SwatchCount; ++k)
    settings.setValue(colorKey(k), chooser->getColor(k));
  settings.endGroup();
  if (PresetChooser *presets = m_mainWindow->getPresetChooser()) {
    for (const auto &t : presetTools) {
      settings.beginGroup(QLatin1String(t.group));
      for (int k = 0; k < PresetChooser::PresetCount; ++k)
        settings.setValue(presetKey(k), presets->getValues(t.tool, k));
      settings.setValue(selectedPresetKey, presets->getSelectedPreset(t.tool));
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
  settings.beginGroup(preferencesGroup);
  const QByteArray geometry = settings.value(mainWindowGeometryKey).toByteArray();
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
  settings.beginGroup(preferencesGroup);
  settings.setValue(previewerGeometryKey, preview->saveGeometry());
  settings.endGroup();
}

void TApp::restorePreviewerGeometry() {
  QWidget *preview = m_mainWindow ? m_mainWindow->getDockPreview() : nullptr;
  if (!preview) return;
  QSettings settings;
  settings.beginGroup(preferencesGroup);
  const QByteArray geometry = settings.value(previewerGeometryKey).toByteArray();
  settings.endGroup();
  if (!geometry.isEmpty()) preview->restoreGeometry(geometry);
}
