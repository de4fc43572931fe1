#pragma once

#include "texception.h"
#include "tsmartobject.h"

#include <QtGlobal>

#include <vector>

// Thrown when a track cannot be made (a format this layer does not hold, a negative or too large
// sample count, no memory) and by sound output.
class TSoundDeviceException : public TException {
public:
  using TException::TException;
};

// The shape of a track's samples. Samples are integers of 8, 16, 24 or 32 bits, signed or not.
class TSoundTrackFormat {
public:
  TSoundTrackFormat() = default;
  TSoundTrackFormat(unsigned int sampleRate, int bitPerSample, int channelCount, bool signedSample)
      : m_sampleRate(sampleRate), m_bitPerSample(bitPerSample), m_channelCount(channelCount),
        m_signedSample(signedSample) {}

  bool operator==(const TSoundTrackFormat &o) const {
    return m_sampleRate == o.m_sampleRate && m_bitPerSample == o.m_bitPerSample &&
           m_channelCount == o.m_channelCount && m_signedSample == o.m_signedSample;
  }
  bool operator!=(const TSoundTrackFormat &o) const { return !(*this == o); }

  // Whether a track of this format can be made.
  bool isValid() const;
  // Whether sound of this format can be played: a valid format with a rate and a channel count
  // that sound output knows. Sound files outside it are refused before their samples are read.
  bool isPlayable() const;
  static constexpr unsigned int MinPlayableRate = 1000;
  static constexpr unsigned int MaxPlayableRate = 384000;
  static constexpr int MaxPlayableChannels = 32;

  unsigned int m_sampleRate = 0; // Hz
  int m_bitPerSample = 0;
  int m_channelCount = 0;
  bool m_signedSample = true;
};

class TSoundTrack;
using TSoundTrackP = TSmartPointerT<TSoundTrack>;

// Reference-counted samples of one format, interleaved by channel, each sample a little-endian
// integer. Sample values read out are normalised: -1 up to just below 1, silence 0. Spans name
// first and last sample, both included, and are clamped to the track.
class TSoundTrack final : public TSmartObject {
public:
  static constexpr int MaxChannelCount = 1024;

  // A silent track of the format and sample count. Throws TSoundDeviceException for an invalid
  // format, a negative count or when the samples do not fit in memory.
  static TSoundTrackP create(const TSoundTrackFormat &format, int sampleCount);
  // Tracks live behind smart pointers only; duplicate() copies one.
  TSoundTrack(const TSoundTrack &) = delete;
  TSoundTrack &operator=(const TSoundTrack &) = delete;

  const TSoundTrackFormat &getFormat() const { return m_format; }
  unsigned int getSampleRate() const { return m_format.m_sampleRate; }
  int getBitPerSample() const { return m_format.m_bitPerSample; }
  int getChannelCount() const { return m_format.m_channelCount; }
  bool isSampleSigned() const { return m_format.m_signedSample; }
  // Bytes of one sample of every channel.
  int getSampleSize() const { return m_format.m_channelCount * (m_format.m_bitPerSample / 8); }
  int getSampleCount() const { return m_sampleCount; }
  // Seconds: samples / rate.
  double getDuration() const { return double(m_sampleCount) / m_format.m_sampleRate; }
  // The sample at a time in seconds, rounded to the nearest.
  int secondsToSamples(double seconds) const;

  // getSampleCount() × getSampleSize() bytes.
  const uchar *getRawData() const { return m_data.data(); }
  uchar *getRawData() { return m_data.data(); }

  // Lowest and highest value of one channel over samples s0..s1. Only samples inside the track
  // are read; a span with none of them, or a channel the track does not have, gives 0 and 0.
  void getMinMaxPressure(int s0, int s1, int channel, double &min, double &max) const;

  // A new track of this format holding samples s0..s1 (empty when the span misses the track).
  TSoundTrackP subTrack(int s0, int s1) const;
  // Copies src into this track from sample s on; what would fall outside this track is dropped.
  // A source of another format is converted first.
  void pasteAt(const TSoundTrackP &src, int s);
  // Makes samples s0..s1 silent.
  void silence(int s0, int s1);
  // An independent copy.
  TSoundTrackP duplicate() const;

private:
  friend class TSoundTrackReader; // hands over the samples it read without a copy

  TSoundTrack(const TSoundTrackFormat &format, int sampleCount);

  TSoundTrackFormat m_format;
  int m_sampleCount = 0;
  std::vector<uchar> m_data;
};
