#pragma once

#include "tsound.h"

#include <map>
#include <vector>

class SoundSequence;

// The lowest and highest sample of channel 0 in every waveform column of a sound (ten columns a
// frame, each holding the samples that start within it), scanned once per sound and frame rate,
// so that painting reads no samples.
class SoundWaveforms {
public:
  struct Summary {
    std::vector<float> low, high;
    int size() const { return int(low.size()); }
  };
  // The summary of the clip's sound at the frame rate; null without a sound.
  const Summary *get(const SoundSequence *clip, int fps);
  void clear() { m_entries.clear(); }

private:
  struct Entry {
    TSoundTrackP sound; // keeps the address from naming another sound
    int fps = 0;
    Summary summary;
  };
  std::map<const TSoundTrack *, Entry> m_entries;
};
