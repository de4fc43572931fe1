#pragma once

// The program's names as the settings store, the stuff folder and the environment see them.
namespace AppInfo {
extern const char applicationName[];    // "Plotvane"
extern const char applicationVersion[]; // "3.4"
extern const char rootVarName[];        // environment variable that overrides the bundle folder
extern const char systemVarPrefix[];
} // namespace AppInfo
