#pragma once

#include "export/movieexport.h"

#include <QString>

// What a Final Cut export reads of the application: the caller fills it from the preferences
// and the timeline. The time-code label is never drawn.
struct FinalCutExportSettings : MovieExportSettings {
  // Whether the timeline holds audio strips: the sequence then carries an audio track.
  bool audioStrips = false;
};

namespace ExportCmd {

// Renders scenes first to last (both included) as one QuickTime (quickTime) or AVI clip each,
// frames of the camera size divided by shrink with the scene's sound, into the folder
// "<base>_bin" beside the path, then writes the Final Cut file at the path listing them. Each
// file is written beside its name and takes its place only when complete; the file at the path
// is written last, and not at all when a clip failed or the user cancelled. Scenes without
// frames get no clip. A bin folder that cannot be made stops the export before any frame, with
// the system's reason. Opens nothing; once done, the closing names the file and the bin folder.
ExportResult exportFinalCut(Larkmere::StoryBoard *sb, const QString &path, int first, int last,
                            int shrink, bool quickTime, const FinalCutExportSettings &settings,
                            ExportReporter &report);

} // namespace ExportCmd
