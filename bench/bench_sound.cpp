// Sound work done while a storyboard plays: the waveform scan of a long clip, the rate
// conversion of a three-second buffer and the mixing of two tracks. Each beside a plain loop or a
// direct libswresample call over the same samples, measured in the same run.

#include "benchutil.h"

#include "tsop.h"
#include "tsound.h"

#include <QElapsedTimer>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// A 16-bit stereo sine track.
TSoundTrackP sineTrack(unsigned rate, int count, double freq) {
  TSoundTrackP t = TSoundTrack::create(TSoundTrackFormat(rate, 16, 2, true), count);
  qint16 *p = reinterpret_cast<qint16 *>(t->getRawData());
  for (int s = 0; s < count; ++s)
    p[2 * s] = p[2 * s + 1] = qint16(12000 * std::sin(2 * M_PI * freq * s / rate));
  return t;
}

void row(const char *what, double ms) { std::printf("  %-36s: %9.2f ms\n", what, ms); }
} // namespace

int main() {
  const int runs = 9;
  bool measured = true;

  // Waveform scan: the value range of channel 0 over a 5-minute 44.1 kHz stereo clip.
  {
    const TSoundTrackP clip = sineTrack(44100, 44100 * 300, 440);
    const qint16 *p = reinterpret_cast<const qint16 *>(clip->getRawData());
    const int n = clip->getSampleCount();
    const double base = medianMs(
        [&] {
          qint16 lo = 0, hi = 0;
          for (int s = 0; s < n; ++s) {
            lo = std::min(lo, p[2 * s]);
            hi = std::max(hi, p[2 * s]);
          }
          keepAlive(lo + hi);
        },
        runs);
    const double ours = medianMs(
        [&] {
          double lo, hi;
          clip->getMinMaxPressure(0, n, 0, lo, hi);
          keepAlive(lo + hi);
        },
        runs);
    std::printf("Value range of a 5-minute 44.1 kHz stereo clip (median of %d)\n", runs);
    row("plain loop over 16-bit samples", base);
    row("TSoundTrack::getMinMaxPressure", ours);
    std::printf("  %-36s: %9.2f\n\n", "ratio ours/baseline", ours / base);
    measured &= measuredWork({{"the value range", ours}, {"its plain loop", base}});
  }

  // Rate conversion of a 3-second buffer, 44.1 kHz to 48 kHz stereo, as the mixer does per clip.
  {
    const TSoundTrackP buffer = sineTrack(44100, 3 * 44100, 440);
    const TSoundTrackFormat to(48000, 16, 2, true);
    std::vector<qint16> out(size_t(2) * 48000 * 3 + 4096);
    const double base = medianMs(
        [&] {
          AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
          SwrContext *swr = nullptr;
          swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 48000, &stereo, AV_SAMPLE_FMT_S16,
                              44100, 0, nullptr);
          swr_init(swr);
          const uint8_t *in = buffer->getRawData();
          uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
          int got = swr_convert(swr, &o, 48000 * 3 + 2048, &in, buffer->getSampleCount());
          o += size_t(got) * 4;
          swr_convert(swr, &o, 2048, nullptr, 0);
          swr_free(&swr);
        },
        runs);
    const double ours =
        medianMs([&] { keepAlive(TSop::convert(buffer, to)->getSampleCount()); }, runs);
    std::printf("Rate conversion of 3 s, 44.1 kHz to 48 kHz stereo (median of %d)\n", runs);
    row("swr_convert, 16-bit interleaved", base);
    row("TSop::convert", ours);
    std::printf("  %-36s: %9.2f\n", "ratio ours/baseline", ours / base);
    std::printf("  %-36s: %9.0fx\n\n", "faster than real time", 3000.0 / ours);
    measured &= measuredWork({{"the rate conversion", ours}, {"swr_convert", base}});
  }

  // Mixing two 3-second 48 kHz stereo tracks with a track volume.
  {
    const TSoundTrackP a = sineTrack(48000, 3 * 48000, 440), b = sineTrack(48000, 3 * 48000, 660);
    const int n = 2 * a->getSampleCount();
    std::vector<qint16> out(static_cast<size_t>(n));
    const double base = medianMs(
        [&] {
          const qint16 *pa = reinterpret_cast<const qint16 *>(a->getRawData());
          const qint16 *pb = reinterpret_cast<const qint16 *>(b->getRawData());
          for (int i = 0; i < n; ++i)
            out[i] = qint16(std::clamp(std::lround(pa[i] + 0.8 * pb[i]), -32768L, 32767L));
          keepAlive(out.data());
        },
        runs);
    const double ours =
        medianMs([&] { keepAlive(TSop::mix(a, b, 1.0, 0.8)->getSampleCount()); }, runs);
    std::printf("Mixing two 3 s 48 kHz stereo tracks (median of %d)\n", runs);
    row("plain saturating loop", base);
    row("TSop::mix", ours);
    std::printf("  %-36s: %9.2f\n", "ratio ours/baseline", ours / base);
    measured &= measuredWork({{"the mix", ours}, {"its plain loop", base}});
  }
  return measured ? 0 : 1;
}
