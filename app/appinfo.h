#pragma once

// The program's names as the settings store, the stuff folder and the environment see them.
namespace AppInfo {
extern const char applicationName[]; // "Plotvane"
// The release series, "3.4": with the name it scopes the settings store and names the stuff
// folder, so that every release of the series keeps the user's settings.
extern const char applicationVersion[];
// The release, "3.4.2", as the title, the about box and the application object show it.
extern const char releaseVersion[];
extern const char rootVarName[]; // environment variable that overrides the bundle folder
extern const char systemVarPrefix[];
} // namespace AppInfo
