// The application's preferences in the settings store, and the window geometries.

#include "app/tapp.h"

#include "app/colorhandle.h"
#include "app/mainwindowinterface.h"
#include "app/settingskeys.h"
#include "app/settingsvalues.h"
#include "app/tool.h"
#include "app/toolhandle.h"

#include "tproperty.h"
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>
#include <cmath>

using namespace SettingsValues;

namespace {

// Limits of the values the preference dialogs let the user choose. A stored value outside them
// (an edited or damaged store) is brought back into range rather than trusted.
constexpr int MaxPanelDuration = 99999;
constexpr int MaxUndoLevels = 150;
constexpr int MaxCanvasSide = 5000;
constexpr int MaxCameraSide = 9999;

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

using namespace SettingsKeys;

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
      stringPreference("PdfPath", &TApp::m_pdfPath),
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

  settings.beginGroup(toolsGroup());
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

  settings.beginGroup(preferencesGroup());
  for (const Preference &p : preferences())
    p.restore(*this, stored(settings, p.key));
  settings.endGroup();

  settings.beginGroup(presetsGroup());
  settings.beginGroup(colorsGroup());
  for (int k = 0; k < ColorHandle::SwatchCount; ++k) {
    QColor color;
    if (readColor(stored(settings, colorKey(k)), color))
      m_colorHandle->setSwatchColor(ColorHandle::MainPalette, k, color);
  }
  settings.endGroup();
  settings.endGroup();

  if (m_mainWindow) m_mainWindow->restoreWindowSettings(settings);
}

void TApp::saveSettings() {
  QSettings settings;

  settings.beginGroup(toolsGroup());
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

  settings.beginGroup(preferencesGroup());
  if (m_mainWindow) settings.setValue(mainWindowGeometry(), m_mainWindow->widget()->saveGeometry());
  for (const Preference &p : preferences())
    settings.setValue(p.key, p.save(*this));
  settings.endGroup();

  savePreviewerGeometry();

  settings.beginGroup(presetsGroup());
  settings.beginGroup(colorsGroup());
  for (int k = 0; k < ColorHandle::SwatchCount; ++k)
    settings.setValue(colorKey(k), m_colorHandle->getColor(ColorHandle::MainPalette, k));
  settings.endGroup();
  settings.endGroup();

  if (m_mainWindow) m_mainWindow->saveWindowSettings(settings);
}

//-----------------------------------------------------------------------------

QPoint TApp::defaultMainWindowPosition(const QSize &screenSize) {
  // Halved as floating point and truncated toward zero.
  return QPoint(int((screenSize.width() - 1024) / 2.0), int((screenSize.height() - 768) / 2.0));
}

namespace {

// A window's geometry under the key of group "Preferences"; nothing without a window.
void saveWindowGeometry(const QWidget *window, const QString &key) {
  if (!window) return;
  QSettings settings;
  settings.beginGroup(preferencesGroup());
  settings.setValue(key, window->saveGeometry());
  settings.endGroup();
}

QByteArray storedGeometry(const QString &key) {
  QSettings settings;
  settings.beginGroup(preferencesGroup());
  return settings.value(key).toByteArray();
}

// A window of the main window's opens where it was, else over the main window; either way inside
// the screen it opens on, which may be smaller than the one it was last closed on.
void restoreOrPlace(QWidget *window, const QString &key) {
  if (window && !WindowPlacement::restore(window, storedGeometry(key)))
    WindowPlacement::place(window);
}

} // namespace

void TApp::restoreMainWindowGeometry() {
  if (!m_mainWindow) return;
  // Without a usable stored geometry the window is placed as at the first start.
  QWidget *window = m_mainWindow->widget();
  if (WindowPlacement::restore(window, storedGeometry(mainWindowGeometry()))) return;
  QScreen *screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) window->move(defaultMainWindowPosition(screen->geometry().size()));
  // On a screen smaller than 1024x768 that place starts above or left of it, the menu bar out
  // of reach: the window is brought inside.
  WindowPlacement::place(window);
}

void TApp::savePreviewerGeometry() {
  saveWindowGeometry(m_mainWindow ? m_mainWindow->getDockPreview() : nullptr, previewerGeometry());
}

void TApp::restorePreviewerGeometry() {
  restoreOrPlace(m_mainWindow ? m_mainWindow->getDockPreview() : nullptr, previewerGeometry());
}

void TApp::savePrintPreviewGeometry() {
  saveWindowGeometry(m_printPreviewWindow, printPreviewGeometry());
}

void TApp::restorePrintPreviewGeometry() {
  restoreOrPlace(m_printPreviewWindow, printPreviewGeometry());
}
