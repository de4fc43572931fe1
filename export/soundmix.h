#pragma once

#include "tsound.h"

#include <QStringList>

// The storyboard's sound tracks mixed, each at its volume: what a movie carries under its
// frames. The timeline supplies it.
class SoundMix {
public:
  virtual ~SoundMix() = default;
  // The mix of storyboard frames from up to, not including, to; null when no track holds sound.
  virtual TSoundTrackP getMixedSoundTrack(int from, int to) = 0;
  // The file names of the clips in those frames whose sound files are missing, which the mix
  // leaves out: an export names them when it is done.
  virtual QStringList getLeftOutSounds(int from, int to) {
    (void)from;
    (void)to;
    return {};
  }
};
