#pragma once

#include "tsound.h"

// The storyboard's sound tracks mixed, each at its volume: what a movie carries under its
// frames. The timeline supplies it.
class SoundMix {
public:
  virtual ~SoundMix() = default;
  // The mix of storyboard frames from up to, not including, to; null when no track holds sound.
  virtual TSoundTrackP getMixedSoundTrack(int from, int to) = 0;
};
