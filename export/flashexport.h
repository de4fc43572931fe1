#pragma once

#include "export/movieexport.h"

#include <QString>

class ExportReporter;
class SoundMix;

namespace Larkmere {
class StoryBoard;
}

// What a Flash export reads of the application: the caller fills it from the preferences.
struct FlashExportSettings {
  bool includeObjects = false;
  // The storyboard's mixed sound; null: none.
  SoundMix *mix = nullptr;
};

namespace ExportCmd {

// Writes panels from up to, not including, to as a Flash animatic at the path: pictures of the
// canvas size, the camera framing as each frame's matrix, the mix under them, and opens it in
// the system's viewer. The file is written beside the path and takes its place only when
// complete: a failure leaves an existing file as it was. Cancelling writes the frames so far
// and opens nothing.
ExportResult exportFlash(Larkmere::StoryBoard *sb, const QString &path, int from, int to,
                         const FlashExportSettings &settings, ExportReporter &report);

} // namespace ExportCmd
