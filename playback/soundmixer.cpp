/*
 * Adds up the clips of a storyboard's audio tracks into one sound for a range of frames. A
 * snapshot of the tracks is taken first; mix() then picks a common format, collect() turns the
 * clips overlapping the range into pieces that point at converted samples, and sum() adds the
 * pieces in doubles, block by block. Frame positions become sample positions through
 * frameToSample() alone, which lets separately mixed ranges join.
 */
#include "playback/soundmixer.h"

#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"

#include "tsop.h"
#include "tsoundsamples.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// a / b rounded up, for b > 0 and any a.
qint64 ceilDiv(qint64 a, qint64 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// A run of a sound's samples, already in the mix format, added at a place of the result.
struct Piece {
  const uchar *data; // the first sample of the run
  qint64 dest;       // where it lands in the result
  qint64 count;
  double volume;
};

// Everything one mix adds up; holds the sounds the pieces point into.
struct Pieces {
  std::vector<Piece> pieces;
  std::vector<TSoundTrackP> sounds;
};

TSoundTrackP inFormat(const TSoundTrackP &sound, const TSoundTrackFormat &format,
                      TSoundConversionCache *conversions) {
  if (conversions) return conversions->get(sound, format);
  return sound->getFormat() == format ? sound : TSop::convert(sound, format);
}

// The runs of the track's clips that fall in frames from..to - 1. Every place is one frame
// position rounded once, so pieces of neighbouring ranges and clips meet without gap or overlap.
void collect(const MixTrack &track, int fps, int from, int to, const TSoundTrackFormat &format,
             TSoundConversionCache *conversions, double volume, Pieces &out) {
  const unsigned int rate = format.m_sampleRate;
  const qint64 base = SoundMixer::frameToSample(from, rate, fps);
  const int sampleSize = format.m_channelCount * (format.m_bitPerSample / 8);
  for (const MixClip &clip : track.clips) {
    if (!clip.sound) continue;
    const int a = std::max(clip.firstFrame(), from), b = std::min(clip.endFrame(), to);
    if (a >= b) continue;
    const TSoundTrackP sound = inFormat(clip.sound, format, conversions);
    const qint64 start = SoundMixer::frameToSample(a, rate, fps);
    // The sound's sample 0 lies at clip.startFrame, so a later first frame skips into the sound:
    // at 48000 Hz and 24 fps, startFrame 10 and a = 12 give 24000 - 20000 = 4000.
    const qint64 src = start - SoundMixer::frameToSample(clip.startFrame, rate, fps);
    const qint64 count = std::min(SoundMixer::frameToSample(b, rate, fps) - start,
                                  qint64(sound->getSampleCount()) - src);
    // A sound shorter than its clip gives a shorter run, or none when src is past its end, and
    // adds nothing after that. A negative src would point before the sound's data.
    if (src < 0 || count <= 0) continue;
    out.pieces.push_back({sound->getRawData() + src * sampleSize, start - base, count, volume});
    // Without a conversion cache, a converted sound may have no other owner, and the piece's raw
    // pointer would dangle after this iteration.
    out.sounds.push_back(sound);
  }
}

// Adds the part of a piece inside b0..b1 - 1 to acc, whose first entry stands for sample b0. A
// piece at 3000 with 1000 samples, in the block 2048..4095, is added from acc[952 * channels] on.
template <int Bytes>
void addPiece(const Piece &p, qint64 b0, qint64 b1, int channels, bool isSigned, double *acc) {
  const qint64 s0 = std::max(p.dest, b0), s1 = std::min(p.dest + p.count, b1);
  if (s0 >= s1) return;
  const uchar *src = p.data + (s0 - p.dest) * channels * Bytes;
  double *dst = acc + (s0 - b0) * channels;
  const qint64 n = (s1 - s0) * channels;
  const double v = p.volume;
  for (qint64 i = 0; i < n; ++i)
    dst[i] += v * TSoundSamples::read(src + i * Bytes, Bytes, isSigned);
}

// Rounds half up and saturates: the one place where the sum meets the sample range.
template <int Bytes> void store(const double *acc, qint64 n, bool isSigned, uchar *out) {
  const double low = -double(TSoundSamples::halfRange(Bytes));
  const double high = double(TSoundSamples::halfRange(Bytes)) - 1;
  for (qint64 i = 0; i < n; ++i) {
    // The clamp must come before the cast, since converting a double outside qint32's range is
    // undefined. Adding 0.5 and flooring takes 2.5 to 3 and -2.5 to -2.
    const double x = std::clamp(std::floor(acc[i] + 0.5), low, high);
    TSoundSamples::write(out + i * Bytes, Bytes, isSigned, qint32(x));
  }
}

template <int Bytes> void render(const Pieces &pieces, TSoundTrack &out) {
  const int channels = out.getChannelCount();
  const bool isSigned = out.isSampleSigned();
  const qint64 count = out.getSampleCount();
  // Block by block, so that the sum stays in the cache while every piece is added to it.
  const qint64 block = 2048;
  std::vector<double> acc(size_t(block * channels));
  uchar *data = out.getRawData();
  for (qint64 b0 = 0; b0 < count; b0 += block) {
    const qint64 b1 = std::min(count, b0 + block);
    // acc is reused, so the last block's sums must go first. The final block may be short: 5000
    // samples make blocks of 2048, 2048 and 904.
    std::fill(acc.begin(), acc.end(), 0.0);
    for (const Piece &p : pieces.pieces)
      addPiece<Bytes>(p, b0, b1, channels, isSigned, acc.data());
    store<Bytes>(acc.data(), (b1 - b0) * channels, isSigned, data + b0 * channels * Bytes);
  }
}

TSoundTrackP sum(const Pieces &pieces, const TSoundTrackFormat &format, qint64 count) {
  // Tested in 64 bits, before the count is narrowed to the int that create() is given.
  if (count > INT_MAX) throw TSoundDeviceException(QStringLiteral("The sound is too long."));
  TSoundTrackP out = TSoundTrack::create(format, int(std::max<qint64>(0, count)));
  switch (format.m_bitPerSample / 8) {
  case 1: render<1>(pieces, *out); break;
  case 2: render<2>(pieces, *out); break;
  case 3: render<3>(pieces, *out); break;
  default: render<4>(pieces, *out); break;
  }
  return out;
}

qint64 sampleCount(int from, int to, unsigned int rate, int fps) {
  // A difference of two rounded places, not a rounded length, so the counts of adjoining ranges
  // add up to the count of the whole. A range that ends before it starts counts as empty.
  return SoundMixer::frameToSample(std::max(from, to), rate, fps) -
         SoundMixer::frameToSample(from, rate, fps);
}
} // namespace

MixTrack MixTrack::take(const AudioTrack &track) {
  MixTrack t;
  t.volume = track.getVolume();
  t.soundOn = track.isSoundEnabled();
  for (int i = 0; i < track.getSoundSequenceCount(); ++i) {
    const SoundSequence *c = track.getSoundSequence(i);
    // A clip without sound is taken with the frames it shows, for what the mix leaves out.
    t.clips.push_back({c->soundTrack, c->startFrame, c->startOffset, c->endOffset,
                       c->endFrame() - c->startFrame + c->endOffset,
                       c->hasSound() ? QString() : c->getFileNameOnly()});
  }
  return t;
}

MixSnapshot MixSnapshot::take(const Larkmere::StoryBoard *sb, int fps) {
  MixSnapshot s;
  s.fps = std::max(1, fps);
  if (!sb) return s;
  s.conversions = sb->getConvertedSounds();
  for (int i = 0; i < sb->getAudioTrackCount(); ++i)
    s.tracks.push_back(MixTrack::take(*sb->getAudioTrack(i)));
  return s;
}

// Muted tracks count too, so a mix of nothing but muted sounds is silence of full length, not a
// null track.
bool MixSnapshot::hasSound() const {
  return std::any_of(tracks.begin(), tracks.end(), [](const MixTrack &t) {
    return std::any_of(t.clips.begin(), t.clips.end(),
                       [](const MixClip &c) { return bool(c.sound); });
  });
}

QStringList SoundMixer::leftOut(const MixSnapshot &snapshot, int from, int to) {
  QStringList names;
  for (const MixTrack &t : snapshot.tracks)
    for (const MixClip &c : t.clips)
      if (!c.sound && !c.missing.isEmpty() && t.soundOn && t.volume != 0 && c.firstFrame() < to &&
          c.endFrame() > from && !names.contains(c.missing))
        names << c.missing;
  return names;
}

qint64 SoundMixer::frameToSample(qint64 frame, unsigned int rate, int fps) {
  // At 44100 Hz and 24 fps a frame is 1837.5 samples: frame 1 begins at 1838 and frame 2 at 3675.
  // Since places round up, dividing back and rounding down, as AnimaticSound::dueFrame() does,
  // gives frame 0 for sample 1837 and frame 1 for 1838.
  return ceilDiv(frame * qint64(rate), std::max(1, fps));
}

// Takes the highest rate, depth and channel count separately, so 44100 Hz 16-bit mono with 22050
// Hz 8-bit stereo gives 44100 Hz 16-bit stereo. Muted tracks are included, so muting one leaves
// the format as it was.
TSoundTrackFormat SoundMixer::mixFormat(const MixSnapshot &snapshot) {
  TSoundTrackFormat f(0, 0, 0, false);
  bool any = false;
  for (const MixTrack &t : snapshot.tracks)
    for (const MixClip &c : t.clips) {
      if (!c.sound) continue;
      const TSoundTrackFormat &g = c.sound->getFormat();
      any = true;
      f.m_sampleRate = std::max(f.m_sampleRate, g.m_sampleRate);
      f.m_bitPerSample = std::max(f.m_bitPerSample, g.m_bitPerSample);
      f.m_channelCount = std::max(f.m_channelCount, g.m_channelCount);
      f.m_signedSample = f.m_signedSample || g.m_signedSample || g.m_bitPerSample > 8;
    }
  if (!any) return TSoundTrackFormat();
  f.m_signedSample = f.m_signedSample || f.m_bitPerSample > 8;
  return f;
}

TSoundTrackP SoundMixer::mix(const MixSnapshot &snapshot, int from, int to) {
  if (!snapshot.hasSound()) return TSoundTrackP();
  const TSoundTrackFormat format = mixFormat(snapshot);
  TSoundConversionCache *conversions = snapshot.conversions.get();
  Pieces pieces;
  for (const MixTrack &t : snapshot.tracks)
    if (t.soundOn && t.volume != 0)
      collect(t, snapshot.fps, from, to, format, conversions, t.volume, pieces);
  return sum(pieces, format, sampleCount(from, to, format.m_sampleRate, snapshot.fps));
}

TSoundTrackP SoundMixer::trackSound(const MixTrack &track, int fps, int from, int to,
                                    const TSoundTrackFormat &format,
                                    TSoundConversionCache *conversions) {
  fps = std::max(1, fps);
  Pieces pieces;
  // The track's volume is not applied here: the pieces go in at 1.0. A track switched off still
  // gives a sound of the range's full length.
  if (track.soundOn) collect(track, fps, from, to, format, conversions, 1.0, pieces);
  return sum(pieces, format, sampleCount(from, to, format.m_sampleRate, fps));
}

QStringList StoryBoardSoundMix::getLeftOutSounds(int from, int to) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? SoundMixer::leftOut(MixSnapshot::take(sb, sb->getFPS()), from, to) : QStringList();
}

TSoundTrackP StoryBoardSoundMix::getMixedSoundTrack(int from, int to) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return TSoundTrackP();
  try {
    return SoundMixer::mix(MixSnapshot::take(sb, sb->getFPS()), from, to);
  } catch (const TSoundDeviceException &) {
    // A failed conversion or a range too long ends as the same null track as a storyboard without
    // sound, so the caller cannot tell them apart.
    return TSoundTrackP();
  }
}
