// The mix of the audio tracks: 3 seconds (72 frames at 24 fps) of 1, 4 and 8 tracks of 44.1 kHz
// 16-bit stereo, each track one clip, at the mix's rate and resampled from 22.05 kHz (the
// conversion kept from the first mix, as playback's later mixes find it), beside a plain loop
// that sums the same samples at the same volumes and saturates, measured in the same run.
// Goal: at most 1.5 times the plain loop.

#include "benchutil.h"

#include "playback/soundmixer.h"
#include "tsop.h"

#include <cstdio>

namespace {
const TSoundTrackFormat kMix(44100, 16, 2, true);
const int kFrames = 72, kFps = 24;

TSoundTrackP tone(const TSoundTrackFormat &format, double hz) {
  const int count = int(format.m_sampleRate) * kFrames / kFps;
  const TSoundTrackP t = TSoundTrack::create(format, count);
  auto *p = reinterpret_cast<qint16 *>(t->getRawData());
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 2; ++c)
      p[2 * i + c] = qint16(12000 * std::sin(2 * M_PI * hz * i / format.m_sampleRate));
  return t;
}

MixSnapshot tracks(int n, unsigned int rate) {
  MixSnapshot s;
  s.fps = kFps;
  s.conversions = std::make_shared<TSoundConversionCache>();
  for (int k = 0; k < n; ++k) {
    MixTrack t;
    t.volume = 0.5 + 0.1 * k;
    const TSoundTrackP sound = tone(TSoundTrackFormat(rate, 16, 2, true), 220.0 * (k + 1));
    t.clips.push_back({sound, 0, 0, 0, kFrames});
    s.tracks.push_back(t);
  }
  // One short clip at the mix's rate, so that resampled tracks are mixed at 44.1 kHz.
  MixTrack lead;
  lead.volume = 0;
  lead.clips.push_back({TSoundTrack::create(kMix, 100), 500, 0, 0, 1});
  s.tracks.push_back(lead);
  return s;
}

// The same samples, already in the mix format, summed and saturated in one loop.
double plainLoop(const MixSnapshot &s) {
  std::vector<const qint16 *> in;
  std::vector<double> volumes;
  for (const MixTrack &t : s.tracks) {
    if (t.volume == 0) continue;
    in.push_back(
        reinterpret_cast<const qint16 *>(s.conversions->get(t.clips[0].sound, kMix)->getRawData()));
    volumes.push_back(t.volume);
  }
  const int n = 44100 * 3 * 2;
  std::vector<qint16> out(static_cast<size_t>(n));
  return medianMs(
      [&] {
        for (int i = 0; i < n; ++i) {
          double sum = 0;
          for (size_t k = 0; k < in.size(); ++k)
            sum += in[k][i] * volumes[k];
          out[size_t(i)] = qint16(std::clamp(std::floor(sum + 0.5), -32768.0, 32767.0));
        }
        keepAlive(out.data());
      },
      15);
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  std::printf("mixing 3 s of 44.1 kHz 16-bit stereo tracks:\n");
  bool measured = true;
  for (unsigned int rate : {44100u, 22050u})
    for (int n : {1, 4, 8}) {
      const MixSnapshot s = tracks(n, rate);
      QElapsedTimer cold;
      cold.start();
      SoundMixer::mix(s, 0, kFrames);
      const double first = cold.nsecsElapsed() / 1e6;
      const double ours = medianMs([&] { SoundMixer::mix(s, 0, kFrames); }, 15);
      const double plain = plainLoop(s);
      std::printf("  %d track(s) from %5u Hz: mix %6.2f ms (first %7.2f ms), plain loop %6.2f ms"
                  "   ratio %.2f (goal <= 1.5)\n",
                  n, rate, ours, first, plain, ours / plain);
      measured &= measuredWork({{"the mix", ours}, {"the plain loop", plain}});
    }
  return measured ? 0 : 1;
}
