#pragma once

#include "export/animaticrenderer.h"

#include <QString>
#include <QStringList>

class ExportReporter;
class SoundMix;
class TLevelWriter;
class TPropertyGroup;

namespace Larkmere {
class StoryBoard;
}

// What a movie export reads of the application: the caller fills it from the preferences.
struct MovieExportSettings {
  bool includeObjects = false;
  AnimaticLabelSettings labels;
  // The "mov" or "avi" format settings; null: the format's defaults.
  const TPropertyGroup *properties = nullptr;
  // The storyboard's mixed sound; null: none.
  SoundMix *mix = nullptr;
};

namespace ExportCmd {

enum class ExportResult { Done, Cancelled, Failed };

// Renders panels from up to, not including, to into a QuickTime (quickTime) or AVI movie at the
// path, frames of the camera size divided by shrink, with the mix under them, and opens it in
// the system's viewer. The movie is written beside the path and takes its place only when
// complete: a failure leaves an existing file as it was. Cancelling keeps the frames so far, as
// a complete movie without sound, and opens nothing.
ExportResult exportMovie(Larkmere::StoryBoard *sb, const QString &path, int from, int to,
                         int shrink, bool quickTime, const MovieExportSettings &settings,
                         ExportReporter &report);

// The names of the clips under panels from up to to that the mix leaves out because their sound
// files are missing; none without a mix.
QStringList leftOutSounds(Larkmere::StoryBoard *sb, int from, int to, SoundMix *mix);
// The same for the scenes first to last, both included.
QStringList leftOutSceneSounds(Larkmere::StoryBoard *sb, int first, int last, SoundMix *mix);

// Appends the mix under panels from up to to to the movie, in chunks of 250 frames.
void addMovieSound(Larkmere::StoryBoard *sb, int from, int to, SoundMix &mix, TLevelWriter &writer);

} // namespace ExportCmd
