#pragma once

// A sound output that plays only when told, for the tests of the animatic's sound: how far it has
// pulled is the stream's played position. And a sound whose samples name their frame.

#include "playback/soundmixer.h"
#include "tsound.h"
#include "tsoundsink.h"

#include <QByteArray>
#include <QIODevice>

namespace fixture {

class SteppingSink final : public TSoundSink {
public:
  explicit SteppingSink(const TSoundTrackFormat &format) : m_format(format) {}
  TSoundTrackFormat format() const override { return m_format; }
  bool start(QIODevice *source, QString *) override {
    m_source = source;
    played.clear();
    ++starts;
    return true;
  }
  void stop() override { m_source = nullptr; }
  bool isActive() const override { return m_source != nullptr; }
  // Plays this many more samples (16-bit mono).
  void pull(qint64 samples) {
    if (m_source && samples > 0) played += m_source->read(samples * 2);
  }
  qint64 pulled() const { return played.size() / 2; }
  // The sample at a stream position.
  int at(qint64 i) const {
    return qint16(uchar(played[int(2 * i)]) | (uchar(played[int(2 * i + 1)]) << 8));
  }
  QByteArray played;
  int starts = 0;

private:
  TSoundTrackFormat m_format;
  QIODevice *m_source = nullptr;
};

// A mono 16-bit sound whose samples hold the number of their frame plus one, from frame 0 on,
// each frame beginning where the mix places it.
inline TSoundTrackP frameNumbers(unsigned int rate, int fps, int frames) {
  const qint64 count = SoundMixer::frameToSample(frames, rate, fps);
  TSoundTrackP t = TSoundTrack::create(TSoundTrackFormat(rate, 16, 1, true), int(count));
  auto *p = reinterpret_cast<qint16 *>(t->getRawData());
  for (int f = 0; f < frames; ++f)
    for (qint64 i = SoundMixer::frameToSample(f, rate, fps);
         i < SoundMixer::frameToSample(f + 1, rate, fps); ++i)
      p[i] = qint16(f + 1);
  return t;
}

} // namespace fixture
