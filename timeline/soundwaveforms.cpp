/*
 * Boils a sound down to its lowest and highest pressure per waveform column and keeps the result
 * under the sound's address. get() scans on the first request and again when asked for another
 * frame rate, which replaces the summary held until then.
 */
#include "timeline/soundwaveforms.h"

#include "model/soundsequence.h"
#include "playback/soundmixer.h"

#include <algorithm>

namespace {
SoundWaveforms::Summary scan(const TSoundTrack &sound, int fps) {
  SoundWaveforms::Summary s;
  const qint64 rate = sound.getSampleRate(), count = sound.getSampleCount();
  // Columns are frames of a ten times higher rate; a sample belongs to the one it starts in.
  const int perSecond = 10 * fps;
  // One second of sound at 48000 Hz and 24 fps, 48000 samples, gives 240 columns.
  const qint64 columns = SoundMixer::frameToSample(count, unsigned(perSecond), int(rate));
  s.low.resize(size_t(columns));
  s.high.resize(size_t(columns));
  for (qint64 c = 0; c < columns; ++c) {
    const qint64 s0 = SoundMixer::frameToSample(c, unsigned(rate), perSecond);
    const qint64 s1 =
        std::min(count - 1, SoundMixer::frameToSample(c + 1, unsigned(rate), perSecond) - 1);
    double low = 0, high = 0;
    // At sample rates below the column rate some columns have no sample starting in them; those
    // stay 0.
    if (s0 <= s1) sound.getMinMaxPressure(int(s0), int(s1), 0, low, high);
    s.low[size_t(c)] = float(low);
    s.high[size_t(c)] = float(high);
  }
  return s;
}
} // namespace

const SoundWaveforms::Summary *SoundWaveforms::get(const SoundSequence *clip, int fps) {
  if (!clip || !clip->soundTrack || clip->soundTrack->getSampleRate() == 0) return nullptr;
  fps = std::max(1, fps);
  Entry &e = m_entries[clip->soundTrack.getPointer()];
  if (!e.sound || e.fps != fps) {
    e.sound = clip->soundTrack;
    e.fps = fps;
    e.summary = scan(*clip->soundTrack, fps);
  }
  return &e.summary;
}
