/*
 * Makes new tracks by changing the format of one or by mixing two, and leaves the sources
 * untouched. convert() works in blocks: it reads samples as normalised doubles, remixes the
 * channels first, then feeds each target channel through its own Resampler, and rounds to the
 * target width only when storing. mix() brings its second track to the first one's format through
 * convert() and then runs a loop compiled for the sample width.
 */
#include "tsop.h"

#include "tsoundsamples.h"

#include <QCoreApplication>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("TSop", text); }

// Reads a track's samples as normalised doubles.
class SampleReader {
public:
  // Keeps a raw pointer into the track, so the track must outlive the reader.
  explicit SampleReader(const TSoundTrack &t)
      : m_data(t.getRawData()), m_bytes(t.getBitPerSample() / 8), m_stride(t.getSampleSize()),
        m_signed(t.isSampleSigned()), m_scale(1.0 / TSoundSamples::fullScale(m_bytes)) {}
  double operator()(int sample, int channel) const {
    // Samples are interleaved: in 16-bit stereo the stride is 4, so sample 3 of channel 1 starts
    // at byte 3 × 4 + 1 × 2 = 14. The size_t casts keep the offset of a long track from
    // overflowing int.
    return m_scale *
           TSoundSamples::read(m_data + size_t(sample) * m_stride + size_t(channel) * m_bytes,
                               m_bytes, m_signed);
  }

private:
  const uchar *m_data;
  int m_bytes, m_stride;
  bool m_signed;
  double m_scale;
};

// Writes normalised doubles into a track, saturating.
class SampleWriter {
public:
  explicit SampleWriter(TSoundTrack &t)
      : m_data(t.getRawData()), m_bytes(t.getBitPerSample() / 8), m_stride(t.getSampleSize()),
        m_signed(t.isSampleSigned()) {}
  void operator()(int sample, int channel, double v) const {
    TSoundSamples::write(m_data + size_t(sample) * m_stride + size_t(channel) * m_bytes, m_bytes,
                         m_signed, TSoundSamples::fromNormalized(v, m_bytes));
  }

private:
  uchar *m_data;
  int m_bytes, m_stride;
  bool m_signed;
};

// One channel's rate conversion, fed block by block.
class Resampler {
public:
  // Both sides are mono doubles because channels are already remixed when they get here. Throws
  // when libswresample cannot set up the pair of rates.
  Resampler(int srcRate, int dstRate) {
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext *ctx = nullptr;
    if (swr_alloc_set_opts2(&ctx, &mono, AV_SAMPLE_FMT_DBL, dstRate, &mono, AV_SAMPLE_FMT_DBL,
                            srcRate, 0, nullptr) < 0 ||
        !ctx || swr_init(ctx) < 0) {
      // No smart pointer owns the context yet, so it is freed by hand before the throw; swr_free
      // accepts a null context too.
      swr_free(&ctx);
      throw TSoundDeviceException(
          tr("Cannot convert the sound from %1 Hz to %2 Hz.").arg(srcRate).arg(dstRate));
    }
    m_ctx.reset(ctx);
  }
  // Converts n input samples (none to drain what is held back) and returns the output.
  const std::vector<double> &feed(const double *in, int n) {
    // An upper bound that counts the input held back from earlier calls as well. It is negative on
    // error, hence the max below.
    const int cap = swr_get_out_samples(m_ctx.get(), n);
    m_out.resize(size_t(std::max(cap, 0)) + 16);
    uint8_t *out = reinterpret_cast<uint8_t *>(m_out.data());
    const uint8_t *src = reinterpret_cast<const uint8_t *>(in);
    // A null input tells libswresample to flush. The result lives in m_out, so the returned
    // reference holds only until the next feed().
    const int got = swr_convert(m_ctx.get(), &out, int(m_out.size()), n ? &src : nullptr, n);
    m_out.resize(size_t(std::max(got, 0)));
    return m_out;
  }

private:
  struct Free {
    // swr_free wants the address of a pointer; the by-value parameter supplies one.
    void operator()(SwrContext *c) const { swr_free(&c); }
  };
  std::unique_ptr<SwrContext, Free> m_ctx;
  std::vector<double> m_out;
};

// a × wa + b × wb over n interleaved samples of one format, b null for silence. The sample width
// is known here, so the loop holds no call and no test of the format and is vectorised.
template <int Bytes>
void mixRun(const uchar *a, const uchar *b, qint64 n, bool isSigned, double wa, double wb,
            uchar *out) {
  const double scale = 1.0 / TSoundSamples::fullScale(Bytes);
  for (qint64 i = 0; i < n; ++i) {
    const double va = scale * TSoundSamples::read(a + i * Bytes, Bytes, isSigned);
    const double v =
        b ? va * wa + scale * TSoundSamples::read(b + i * Bytes, Bytes, isSigned) * wb : va * wa;
    // The weighted sum may leave the range, such as 0.8 + 0.7 = 1.5, and is limited only here.
    TSoundSamples::write(out + i * Bytes, Bytes, isSigned, TSoundSamples::fromNormalized(v, Bytes));
  }
}

// The mix of a and b (of a's format, or null) into out: b's first `shared` samples are added.
template <int Bytes>
void mixSamples(const TSoundTrack &a, const TSoundTrack *b, int shared, double wa, double wb,
                TSoundTrack &out) {
  const int channels = a.getChannelCount();
  // Counted in single values, not samples: with 100 shared of 250 stereo samples, both is 200 and
  // all is 500. The product can exceed int, hence 64 bits.
  const qint64 both = qint64(shared) * channels, all = qint64(a.getSampleCount()) * channels;
  const bool isSigned = a.isSampleSigned();
  const uchar *pa = a.getRawData();
  uchar *po = out.getRawData();
  if (b) mixRun<Bytes>(pa, b->getRawData(), both, isSigned, wa, wb, po);
  // The rest of a is still weighted by wa. With no b, shared must be 0, so that this run covers
  // the whole track.
  mixRun<Bytes>(pa + both * Bytes, nullptr, all - both, isSigned, wa, wb, po + both * Bytes);
}

// Fills out[c] with n samples from sample s on, remixed to dstChannels channels.
void readRemixed(const SampleReader &read, int srcChannels, int dstChannels, int s, int n,
                 std::vector<std::vector<double>> &out) {
  for (int c = 0; c < dstChannels; ++c) {
    std::vector<double> &buf = out[c];
    buf.assign(size_t(n), 0.0);
    if (srcChannels <= dstChannels) {
      // Sources repeat in turn: two channels spread to five give 0, 1, 0, 1, 0.
      const int from = c % srcChannels;
      for (int i = 0; i < n; ++i)
        buf[i] = read(s + i, from);
    } else {
      int folded = 0;
      // Every dstChannels-th source folds onto c: five channels to two average 0, 2, 4 and 1, 3.
      // As c is below srcChannels here, folded ends at 1 or more and the division holds.
      for (int from = c; from < srcChannels; from += dstChannels, ++folded)
        for (int i = 0; i < n; ++i)
          buf[i] += read(s + i, from);
      for (int i = 0; i < n; ++i)
        buf[i] /= folded;
    }
  }
}
} // namespace

TSoundTrackP TSop::convert(const TSoundTrackP &src, const TSoundTrackFormat &format) {
  if (!src) return TSoundTrackP();
  const TSoundTrackFormat &from = src->getFormat();
  // A copy even when nothing changes, so that editing the result never alters the source.
  if (from == format) return src->duplicate();

  const int srcCount = src->getSampleCount();
  const bool resample = from.m_sampleRate != format.m_sampleRate;
  // Same duration: the nearest whole number of samples at the new rate.
  const double exact = double(srcCount) * format.m_sampleRate / from.m_sampleRate;
  // Tested before the rounding to int below. 44100 samples going from 44100 to 48000 Hz give
  // 48000. The negated comparison refuses a NaN too.
  if (!(exact < double(INT_MAX))) throw TSoundDeviceException(tr("The sound track is too large."));
  const int dstCount = resample ? int(std::llround(exact)) : srcCount;
  // create() throws for an invalid format, so this must come before the channel count sizes the
  // buffers below.
  TSoundTrackP dst = TSoundTrack::create(format, dstCount);

  const int srcChannels = from.m_channelCount, dstChannels = format.m_channelCount;
  const SampleReader read(*src);
  const SampleWriter write(*dst);
  std::vector<std::vector<double>> block(static_cast<size_t>(dstChannels));

  // Each channel needs its own converter, because it carries filter state from one block to the
  // next.
  std::vector<std::unique_ptr<Resampler>> resamplers;
  if (resample)
    for (int c = 0; c < dstChannels; ++c)
      resamplers.push_back(
          std::make_unique<Resampler>(int(from.m_sampleRate), int(format.m_sampleRate)));
  std::vector<int> written(size_t(dstChannels), 0);
  auto store = [&](int c, const std::vector<double> &samples) {
    // Rate conversion may yield a few samples more than dstCount; the surplus is dropped.
    const int n = std::min(int(samples.size()), dstCount - written[c]);
    for (int i = 0; i < n; ++i)
      write(written[c] + i, c, samples[i]);
    written[c] += std::max(n, 0);
  };

  const int blockSize = 8192;
  for (int s = 0; s < srcCount; s += blockSize) {
    const int n = std::min(blockSize, srcCount - s);
    readRemixed(read, srcChannels, dstChannels, s, n, block);
    for (int c = 0; c < dstChannels; ++c)
      store(c, resample ? resamplers[c]->feed(block[c].data(), n) : block[c]);
  }
  // Drain the samples the resamplers hold back; whatever is still missing stays silent.
  if (resample)
    for (int c = 0; c < dstChannels; ++c)
      while (written[c] < dstCount) {
        const std::vector<double> &tail = resamplers[c]->feed(nullptr, 0);
        // An empty result means nothing is left; without this break a short conversion would loop
        // forever.
        if (tail.empty()) break;
        store(c, tail);
      }
  return dst;
}

TSoundTrackP TSop::mix(const TSoundTrackP &a, const TSoundTrackP &b, double wa, double wb) {
  if (!a) return TSoundTrackP();
  const TSoundTrackFormat &format = a->getFormat();
  // Holds a converted b alive until the mix is done.
  const TSoundTrackP other = !b || b->getFormat() == format ? b : convert(b, format);
  const int count = a->getSampleCount();
  const int shared = other ? std::min(count, other->getSampleCount()) : 0;
  TSoundTrackP out = TSoundTrack::create(format, count);
  switch (format.m_bitPerSample / 8) {
  case 1: mixSamples<1>(*a, other.getPointer(), shared, wa, wb, *out); break;
  case 2: mixSamples<2>(*a, other.getPointer(), shared, wa, wb, *out); break;
  case 3: mixSamples<3>(*a, other.getPointer(), shared, wa, wb, *out); break;
  // create() admits only 8, 16, 24 and 32 bits, so what remains is 4 bytes.
  default: mixSamples<4>(*a, other.getPointer(), shared, wa, wb, *out); break;
  }
  return out;
}
