#include "appinfo.h"

namespace AppInfo {
const char applicationName[] = "Plotvane";
const char applicationVersion[] = "3.4";
const char rootVarName[] = "PLOTVANEROOT";
const char systemVarPrefix[] = "PLOTVANE";
} // namespace AppInfo
