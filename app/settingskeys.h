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

// In group "Presets": the colour swatches (group "Colors") and the tools' presets.
inline QString colorKey(int swatch) { return QStringLiteral("Color%1").arg(swatch); }
inline QString presetKey(int preset) { return QStringLiteral("Preset%1").arg(preset + 1); }
inline QString selectedPresetKey() { return QStringLiteral("SelectedIndex"); }

// "Preferences/Language" read whole, as start-up and the preferences dialog do.
inline QString languagePath() { return preferencesGroup() + QLatin1Char('/') + language(); }

} // namespace SettingsKeys
