#pragma once

#include "export/movieexport.h"

#include <QString>

// The Final Cut and Flash exports of the current storyboard as the preferences say, under the
// application-modal progress dialog, their warnings in message boxes. The export dialogs call
// these.
namespace ExportCmd {

// Scenes first to last (0-based, both included) as clips in a bin beside the Final Cut file.
ExportResult exportFinalCut(const QString &path, int first, int last, int shrink, bool quickTime);
// Panels from up to, not including, to as a Flash animatic.
ExportResult exportFlash(const QString &path, int from, int to);

} // namespace ExportCmd
