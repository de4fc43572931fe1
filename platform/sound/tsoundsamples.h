#pragma once

// Reading and writing single samples of a track's raw data; shared by the track, its operations
// and the file reader and writer. Values are centred integers: 0 is silence whether or not the
// format stores samples signed.

#include <QtGlobal>

#include <cmath>

namespace TSoundSamples {

inline quint32 halfRange(int bytes) { return quint32(1) << (bytes * 8 - 1); }

// The centred value of the sample at p.
inline qint32 read(const uchar *p, int bytes, bool isSigned) {
  quint32 raw = p[0];
  if (bytes > 1) raw |= quint32(p[1]) << 8;
  if (bytes > 2) raw |= quint32(p[2]) << 16;
  if (bytes > 3) raw |= quint32(p[3]) << 24;
  const quint32 half = halfRange(bytes);
  if (!isSigned) raw ^= half; // offset binary to two's complement
  // Sign extension from the top bit of the sample.
  return qint32(qint64(raw ^ half) - qint64(half));
}

// Stores a centred value that lies in the sample's range.
inline void write(uchar *p, int bytes, bool isSigned, qint32 value) {
  quint32 raw = quint32(value);
  if (!isSigned) raw ^= halfRange(bytes);
  p[0] = uchar(raw);
  if (bytes > 1) p[1] = uchar(raw >> 8);
  if (bytes > 2) p[2] = uchar(raw >> 16);
  if (bytes > 3) p[3] = uchar(raw >> 24);
}

// Full-scale value of a sample: a centred value divided by it lies in [-1, 1).
inline double fullScale(int bytes) { return double(halfRange(bytes)); }

// std::nearbyint without its library call, which would cost more than the rest of a loop over
// samples: adding 1.5 × 2^52 leaves no bits for a fraction, and the addition rounds as nearbyint
// does (to even in the default mode). Exact for |x| < 2^51; beyond, it may be off but stays
// far past any sample's range. The compiler may not fold the pair away.
inline double roundNearby(double x) {
  const double shift = 6755399441055744.0;
  return (x + shift) - shift;
}

// The centred value nearest to a normalised one, saturated to the sample's range.
inline qint32 fromNormalized(double v, int bytes) {
  const double scale = fullScale(bytes);
  const double x = roundNearby(v * scale);
  if (std::isnan(x)) return 0;
  if (x <= -scale) return qint32(-qint64(halfRange(bytes)));
  if (x >= scale - 1) return qint32(qint64(halfRange(bytes)) - 1);
  return qint32(x);
}

} // namespace TSoundSamples
