#pragma once

#include "tsound.h"

#include <map>
#include <mutex>

// Tracks converted to one format, each converted once and kept: a sound cut into many pieces is
// resampled whole, so no piece restarts the resampler at its edges. Asking for another format
// forgets the conversions to the one before. Safe to share between threads.
class TSoundConversionCache {
public:
  // The track in the format: the track itself when it has it, else its kept conversion, made
  // on the first ask. Null for a null track. Throws what TSop::convert throws.
  TSoundTrackP get(const TSoundTrackP &track, const TSoundTrackFormat &format);
  void clear();
  int size() const;

private:
  mutable std::mutex m_mutex;
  TSoundTrackFormat m_format;
  // By source; each entry holds the source too, so that its address names no other track.
  std::map<const TSoundTrack *, std::pair<TSoundTrackP, TSoundTrackP>> m_converted;
};
