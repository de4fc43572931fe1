/*
 * Looks up a track's conversion or makes it, in a map that serves one target format at a time and
 * is guarded by one mutex.
 */
#include "tsoundconversioncache.h"

#include "tsop.h"

TSoundTrackP TSoundConversionCache::get(const TSoundTrackP &track,
                                        const TSoundTrackFormat &format) {
  // Returns the caller's own track, not a copy, and needs no lock.
  if (!track || track->getFormat() == format) return track;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (format != m_format) {
    m_converted.clear();
    m_format = format;
  }
  auto it = m_converted.find(track.getPointer());
  if (it != m_converted.end()) return it->second.second;
  // Converted under the lock: two mixes of one sound never convert it twice.
  const TSoundTrackP converted = TSop::convert(track, format);
  // Reached only when convert() did not throw, so a failed conversion is tried again.
  m_converted.emplace(track.getPointer(), std::make_pair(track, converted));
  return converted;
}

void TSoundConversionCache::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_converted.clear();
}

int TSoundConversionCache::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return int(m_converted.size());
}
