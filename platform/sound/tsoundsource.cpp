/*
 * Serves a track's raw bytes in pulls of whatever size the sink asks for, keeping its place in
 * m_pos between calls.
 */
#include "tsoundsource.h"

#include <algorithm>
#include <cstring>

TSoundSource::TSoundSource(const TSoundTrackP &track, bool loop)
    : m_track(track), m_loop(loop),
      m_size(track ? qint64(track->getSampleCount()) * track->getSampleSize() : 0) {
  open(QIODevice::ReadOnly);
}

qint64 TSoundSource::bytesAvailable() const {
  // A looping source never runs dry: it offers at least one more pass.
  const qint64 left = m_loop && m_size > 0 ? m_size : m_size - m_pos;
  return std::max<qint64>(0, left) + QIODevice::bytesAvailable();
}

bool TSoundSource::atEnd() const { return isDrained() || m_size == 0; }

qint64 TSoundSource::readData(char *data, qint64 maxSize) {
  if (m_size == 0) return -1;
  const uchar *samples = m_track->getRawData();
  qint64 done = 0;
  while (done < maxSize) {
    // Wrapping inside the loop lets one pull span several passes: with 100 looped bytes and m_pos
    // at 80, a pull of 150 copies 20, 100 and 30.
    if (m_pos >= m_size) {
      if (!m_loop) break;
      m_pos = 0;
    }
    const qint64 n = std::min(maxSize - done, m_size - m_pos);
    std::memcpy(data + done, samples + m_pos, size_t(n));
    done += n;
    m_pos += n;
  }
  return done == 0 && !m_loop ? -1 : done;
}
