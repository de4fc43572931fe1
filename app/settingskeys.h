#pragma once

#include <QString>

// The groups and keys of the settings store that more than one place reads or writes.
namespace SettingsKeys {

inline QString toolsGroup() { return QStringLiteral("Tools"); }
inline QString preferencesGroup() { return QStringLiteral("Preferences"); }
inline QString presetsGroup() { return QStringLiteral("Presets"); }
inline QString colorsGroup() { return QStringLiteral("Colors"); }

// In group "Preferences": the interface language, a folder name of the language folder.
inline QString language() { return QStringLiteral("Language"); }
inline QString mainWindowGeometry() { return QStringLiteral("MainWindowGeometry"); }
inline QString previewerGeometry() { return QStringLiteral("PreviewerGeometry"); }
inline QString printPreviewGeometry() { return QStringLiteral("PrintPreviewGeometry"); }

// In group "Preferences": the update check at start-up (on unless false), the update service's
// HTTPS address (scheme, host and port; empty, the default, makes no request) and the web site's
// address (empty for the built-in one).
inline QString checkForUpdates() { return QStringLiteral("CheckForUpdates"); }
inline QString updateServiceUrl() { return QStringLiteral("UpdateServiceUrl"); }
inline QString webSiteUrl() { return QStringLiteral("WebSiteUrl"); }

// In group "Presets": the colour swatches (group "Colors") and the tools' presets.
inline QString colorKey(int swatch) { return QStringLiteral("Color%1").arg(swatch); }
inline QString presetKey(int preset) { return QStringLiteral("Preset%1").arg(preset + 1); }
inline QString selectedPresetKey() { return QStringLiteral("SelectedIndex"); }

// "Preferences/Language" read whole, as start-up and the preferences dialog do.
inline QString languagePath() { return preferencesGroup() + QLatin1Char('/') + language(); }

} // namespace SettingsKeys
