#include "appinfo.h"

namespace AppInfo {
const char applicationName[] = "Plotvane";
// Both from the build's project version.
const char applicationVersion[] = PLOTVANE_VERSION_SERIES;
const char releaseVersion[] = PLOTVANE_VERSION;
const char rootVarName[] = "PLOTVANEROOT";
const char systemVarPrefix[] = "PLOTVANE";
} // namespace AppInfo
