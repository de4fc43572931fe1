/*
 * Creates sound tracks and reads, cuts, pastes and silences their samples. create() checks format
 * and size before the private constructor allocates, so the other methods can rely on a valid
 * format and a buffer of sample count × sample size bytes. Spans are trimmed to the track first
 * and only then turned into byte offsets.
 */
#include "tsound.h"

#include "tsop.h"
#include "tsoundsamples.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("TSoundTrack", text); }

// Clamps the span s0..s1 to the samples of a track of count samples; false when nothing is left.
bool clampSpan(int &s0, int &s1, int count) {
  // On a track of 100 samples, -5..500 becomes 0..99. An empty track makes s1 -1, so the result is
  // false.
  s0 = std::max(s0, 0);
  s1 = std::min(s1, count - 1);
  return s0 <= s1;
}

template <int Bytes>
void minMaxOf(const uchar *p, int stride, int n, bool isSigned, qint32 &lo, qint32 &hi) {
  // The stride steps over the other channels; p already points at the wanted one.
  for (int i = 0; i < n; ++i, p += stride) {
    const qint32 v = TSoundSamples::read(p, Bytes, isSigned);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
}
} // namespace

bool TSoundTrackFormat::isValid() const {
  // The upper limit keeps the rate convertible to int, as TSop::convert and the WAV writer need.
  return m_sampleRate > 0 && m_sampleRate <= unsigned(INT_MAX) &&
         (m_bitPerSample == 8 || m_bitPerSample == 16 || m_bitPerSample == 24 ||
          m_bitPerSample == 32) &&
         m_channelCount >= 1 && m_channelCount <= TSoundTrack::MaxChannelCount;
}

bool TSoundTrackFormat::isPlayable() const {
  return isValid() && m_sampleRate >= MinPlayableRate && m_sampleRate <= MaxPlayableRate &&
         m_channelCount <= MaxPlayableChannels;
}

TSoundTrack::TSoundTrack(const TSoundTrackFormat &format, int sampleCount)
    : m_format(format), m_sampleCount(sampleCount) {
  // A negative count would turn into a huge size here; create() has refused it before.
  const size_t bytes = size_t(sampleCount) * size_t(getSampleSize());
  // Unsigned samples are silent at half range; signed ones at 0.
  if (format.m_signedSample) {
    m_data.assign(bytes, 0);
  } else {
    m_data.resize(bytes);
    // With no samples the span is 0..-1, which silence() ignores.
    silence(0, sampleCount - 1);
  }
}

TSoundTrackP TSoundTrack::create(const TSoundTrackFormat &format, int sampleCount) {
  if (!format.isValid())
    throw TSoundDeviceException(tr("Unsupported sound format: %1 Hz, %2 bits, %3 channels.")
                                    .arg(format.m_sampleRate)
                                    .arg(format.m_bitPerSample)
                                    .arg(format.m_channelCount));
  if (sampleCount < 0)
    throw TSoundDeviceException(tr("A sound track cannot have %1 samples.").arg(sampleCount));
  // Cannot overflow: at most 2147483647 samples × 4096 bytes, just under 2^43. The limit below
  // matters where qsizetype has 32 bits.
  const qint64 bytes = qint64(sampleCount) * (format.m_channelCount * (format.m_bitPerSample / 8));
  if (quint64(bytes) > quint64(std::numeric_limits<qsizetype>::max()))
    throw TSoundDeviceException(tr("The sound track is too large."));
  // The vector's own exceptions become TSoundDeviceException, so callers handle one type.
  try {
    return TSoundTrackP(new TSoundTrack(format, sampleCount));
  } catch (const std::bad_alloc &) {
    throw TSoundDeviceException(tr("Not enough memory for the sound track."));
  } catch (const std::length_error &) {
    throw TSoundDeviceException(tr("The sound track is too large."));
  }
}

int TSoundTrack::secondsToSamples(double seconds) const {
  const double s = std::round(seconds * m_format.m_sampleRate);
  // Must precede the cast, since converting a NaN to int is undefined. The result is not limited
  // to the track: it may be negative or past the end.
  if (std::isnan(s)) return 0;
  return int(std::clamp(s, double(INT_MIN), double(INT_MAX)));
}

void TSoundTrack::getMinMaxPressure(int s0, int s1, int channel, double &min, double &max) const {
  min = max = 0;
  if (channel < 0 || channel >= getChannelCount() || !clampSpan(s0, s1, m_sampleCount)) return;
  const int bytes = getBitPerSample() / 8, stride = getSampleSize();
  const uchar *p = m_data.data() + size_t(s0) * stride + size_t(channel) * bytes;
  const int n = s1 - s0 + 1;
  const bool isSigned = isSampleSigned();
  // Clamping left at least one sample, so both start values are always replaced.
  qint32 lo = std::numeric_limits<qint32>::max(), hi = std::numeric_limits<qint32>::min();
  switch (bytes) {
  case 1: minMaxOf<1>(p, stride, n, isSigned, lo, hi); break;
  case 2: minMaxOf<2>(p, stride, n, isSigned, lo, hi); break;
  case 3: minMaxOf<3>(p, stride, n, isSigned, lo, hi); break;
  default: minMaxOf<4>(p, stride, n, isSigned, lo, hi); break;
  }
  const double scale = TSoundSamples::fullScale(bytes);
  min = lo / scale;
  max = hi / scale;
}

TSoundTrackP TSoundTrack::subTrack(int s0, int s1) const {
  // A span that misses the track gives an empty track, not null.
  if (!clampSpan(s0, s1, m_sampleCount)) return create(m_format, 0);
  TSoundTrackP out = create(m_format, s1 - s0 + 1);
  const size_t stride = size_t(getSampleSize());
  std::memcpy(out->m_data.data(), m_data.data() + size_t(s0) * stride, out->m_data.size());
  return out;
}

void TSoundTrack::pasteAt(const TSoundTrackP &src, int s) {
  // Pasting a track into itself does nothing; memcpy could not copy between overlapping ranges.
  if (!src || src.getPointer() == this) return;
  const TSoundTrackP same = src->getFormat() == m_format ? src : TSop::convert(src, m_format);
  // Source samples first..last land on this track's s + first..s + last.
  int first = 0, last = same->getSampleCount() - 1;
  // Pasting 50 samples at -10 into a track of 100 gives lo = 10 and hi = 49, which land on 0..39.
  // At 80, hi is 19 and the other 30 are dropped. 64 bits keep -s from overflowing for the lowest
  // int.
  const qint64 lo = std::max<qint64>(first, -qint64(s));
  const qint64 hi = std::min<qint64>(last, qint64(m_sampleCount) - 1 - s);
  if (lo > hi) return;
  first = int(lo);
  last = int(hi);
  const size_t stride = size_t(getSampleSize());
  std::memcpy(m_data.data() + size_t(s + first) * stride,
              same->m_data.data() + size_t(first) * stride, size_t(last - first + 1) * stride);
}

void TSoundTrack::silence(int s0, int s1) {
  if (!clampSpan(s0, s1, m_sampleCount)) return;
  const size_t stride = size_t(getSampleSize());
  uchar *p = m_data.data() + size_t(s0) * stride;
  const size_t n = size_t(s1 - s0 + 1) * stride;
  if (isSampleSigned()) {
    std::memset(p, 0, n);
    return;
  }
  const int bytes = getBitPerSample() / 8;
  // Half range is not one repeated byte in wider samples (0x8000 in 16 bits), so memset cannot
  // write it.
  for (size_t i = 0; i < n; i += bytes)
    TSoundSamples::write(p + i, bytes, false, 0);
}

TSoundTrackP TSoundTrack::duplicate() const {
  TSoundTrackP out = create(m_format, m_sampleCount);
  out->m_data = m_data;
  return out;
}
