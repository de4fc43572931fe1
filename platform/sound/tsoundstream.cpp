/*
 * Hands a sink an unbroken run of bytes, copied from a queued track where one covers the position
 * and filled with silence elsewhere. queue() keeps m_buffers sorted and free of overlaps, so
 * readData() need look only at the front one. Positions are held in bytes and become samples at
 * the public calls; m_mutex guards the buffers, position and counters.
 */
#include "tsoundstream.h"

#include <algorithm>
#include <cstring>

// The sample size is at least 1 because the counters divide by it; 16-bit stereo gives 4.
TSoundStream::TSoundStream(const TSoundTrackFormat &format)
    : m_format(format),
      m_sampleSize(std::max(1, format.m_channelCount * (format.m_bitPerSample / 8))) {
  // Unbuffered: what a sink has pulled is exactly the stream's position.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TSoundStream::bytesAvailable() const {
  return (qint64(1) << 30) + QIODevice::bytesAvailable();
}

void TSoundStream::queue(const TSoundTrackP &track, qint64 at) {
  if (!track || track->getFormat() != m_format || track->getSampleCount() == 0) return;
  QMutexLocker lock(&m_mutex);
  const qint64 origin = at * m_sampleSize;
  // A late track keeps its origin and joins partway: at 4 bytes a sample, queued at sample 100
  // with m_pos at 600, its origin is 400 and it starts 200 bytes in.
  Buffer b{track, origin, std::max(origin, m_pos), origin + track->getSampleCount() * m_sampleSize};
  if (b.end <= b.start) return; // all of it is past
  // What is queued last wins where it overlaps what was queued before.
  std::deque<Buffer> kept;
  for (const Buffer &o : m_buffers) {
    if (o.end <= b.start || o.start >= b.end) {
      kept.push_back(o);
      continue;
    }
    // An older buffer around the new one leaves two pieces: 0..1000 cut by 400..600 becomes 0..400
    // and 600..1000, both with the old origin so they still read the right bytes.
    if (o.start < b.start) kept.push_back({o.track, o.origin, o.start, b.start});
    if (o.end > b.end) kept.push_back({o.track, o.origin, b.end, o.end});
  }
  kept.push_back(b);
  std::sort(kept.begin(), kept.end(),
            [](const Buffer &x, const Buffer &y) { return x.start < y.start; });
  m_buffers.swap(kept);
}

void TSoundStream::clear() {
  QMutexLocker lock(&m_mutex);
  m_buffers.clear();
}

qint64 TSoundStream::pulledSamples() const {
  QMutexLocker lock(&m_mutex);
  return m_pos / m_sampleSize;
}

qint64 TSoundStream::silentSamples() const {
  QMutexLocker lock(&m_mutex);
  return m_silent / m_sampleSize;
}

int TSoundStream::underruns() const {
  QMutexLocker lock(&m_mutex);
  return m_underruns;
}

qint64 TSoundStream::readData(char *data, qint64 maxSize) {
  QMutexLocker lock(&m_mutex);
  const char silence = m_format.m_bitPerSample == 8 && !m_format.m_signedSample ? char(0x80) : 0;
  qint64 done = 0;
  while (done < maxSize) {
    while (!m_buffers.empty() && m_buffers.front().end <= m_pos)
      m_buffers.pop_front();
    const qint64 want = maxSize - done;
    qint64 n;
    if (!m_buffers.empty() && m_buffers.front().start <= m_pos) {
      const Buffer &b = m_buffers.front();
      n = std::min(want, b.end - m_pos);
      std::memcpy(data + done, b.track->getRawData() + (m_pos - b.origin), size_t(n));
      m_sounded = m_inSound = true;
    } else {
      n = m_buffers.empty() ? want : std::min(want, m_buffers.front().start - m_pos);
      std::memset(data + done, silence, size_t(n));
      if (m_sounded) {
        // Counted on the first silent stretch after sound, so a gap spread over several pulls is
        // one underrun.
        if (m_inSound) ++m_underruns;
        m_inSound = false;
        m_silent += n;
      }
    }
    done += n;
    m_pos += n;
  }
  return done;
}
