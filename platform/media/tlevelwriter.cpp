/*
 * Encodes pictures and sound into a MOV or AVI file through the FFmpeg libraries. The first
 * saveFrame() opens the encoder and starts a worker thread; later calls only check the frame and
 * queue it, while the worker converts, encodes and writes to a side file ending in ".frames".
 * Sound is gathered in memory. close() joins the worker, completes the side file and either
 * renames it to the movie's path or, when there is sound, copies its packets into the movie beside
 * the encoded sound. A failure on the worker is kept in Imp::error and thrown by the next
 * saveFrame() or by close().
 */
#include "tlevelwriter.h"

#include "toutputproperties.h"
#include "tsop.h"
#include "tsound.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

std::mutex g_hookMutex;
TLevelWriter::WriteHook g_writeHook;

QString tr(const char *text) { return QCoreApplication::translate("TLevelWriter", text); }

QString avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

[[noreturn]] void fail(const QString &why) { throw TImageException(why); }

// A movie file written through our own I/O, so that every write is checked, the reason of a
// failure is the system's, and the file is synced before it counts as written.
struct OutFile {
  QFile file;
  QString error;
  AVIOContext *io = nullptr;

  static int write(void *opaque, uint8_t *buf, int size) {
    auto *f = static_cast<OutFile *>(opaque);
    // After a first failure further writes are refused, so error keeps the original reason and
    // nothing is written behind a gap.
    if (!f->error.isEmpty()) return AVERROR(EIO);
    {
      std::lock_guard<std::mutex> lock(g_hookMutex);
      if (g_writeHook) f->error = g_writeHook(f->file.fileName(), f->file.pos());
    }
    if (f->error.isEmpty() && f->file.write(reinterpret_cast<const char *>(buf), size) != size)
      f->error = f->file.errorString();
    return f->error.isEmpty() ? size : AVERROR(EIO);
  }
  static int64_t seek(void *opaque, int64_t offset, int whence) {
    auto *f = static_cast<OutFile *>(opaque);
    // With AVSEEK_SIZE the library asks for the file's size and expects the position to stay.
    // Otherwise the answer is the new absolute position.
    if (whence & AVSEEK_SIZE) return f->file.size();
    whence &= ~AVSEEK_FORCE;
    const qint64 base = whence == SEEK_CUR   ? f->file.pos()
                        : whence == SEEK_END ? f->file.size()
                                             : 0;
    return f->file.seek(base + offset) ? base + offset : AVERROR(EIO);
  }

  void open(const QString &path) {
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) fail(file.errorString());
    const int size = 1 << 14;
    auto *buffer = static_cast<unsigned char *>(av_malloc(size));
    io = avio_alloc_context(buffer, size, 1, this, nullptr, &OutFile::write, &OutFile::seek);
    if (!io) fail(tr("Out of memory"));
  }
  // Flushes, syncs and closes; the reason of the first failure, else empty.
  QString finish() {
    // The order matters: the library's buffer goes to QFile, QFile's to the system, and the
    // system's to the disk. Skipping a step would sync a file that still lacks its last bytes.
    if (io) avio_flush(io);
    if (error.isEmpty() && !file.flush()) error = file.errorString();
    if (error.isEmpty() && ::fsync(file.handle()) != 0)
      error = QString::fromLocal8Bit(strerror(errno));
    file.close();
    return error;
  }
  ~OutFile() {
    if (io) {
      // Freed through the context, because the library may have replaced the buffer allocated in
      // open().
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

// Sends a frame (null: the end) to the encoder and writes every packet it gives back.
QString encodeAndWrite(AVCodecContext *enc, AVFrame *f, AVPacket *packet, AVStream *stream,
                       AVFormatContext *fmt, const OutFile &file) {
  int rc = avcodec_send_frame(enc, f);
  if (rc < 0) return avError(rc);
  for (;;) {
    rc = avcodec_receive_packet(enc, packet);
    // EAGAIN means the encoder wants another frame before it gives more, EOF that it is empty
    // after the null frame. Both are the normal way out, and one frame may yield no packet or
    // several.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return QString();
    if (rc < 0) return avError(rc);
    // The encoder stamps packets in its own time base, but the muxer may have chosen another for
    // the stream when the header was written.
    av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
    packet->stream_index = stream->index;
    rc = av_interleaved_write_frame(fmt, packet);
    // A failed write of our file is not always passed on by the muxer.
    if (!file.error.isEmpty()) return file.error;
    if (rc < 0) return avError(rc);
  }
}

struct Settings {
  const char *container = "mov";
  AVCodecID video = AV_CODEC_ID_H264;
  AVCodecID audio = AV_CODEC_ID_AAC;
  double quality = 75;
};

std::wstring stringValue(const TPropertyGroup *g, const char *name, const wchar_t *fallback) {
  auto *p = g ? dynamic_cast<TStringProperty *>(g->getProperty(name)) : nullptr;
  return p ? p->getValue() : std::wstring(fallback);
}

// An AVI takes only Motion JPEG with PCM, a MOV also H.264, Animation, PNG and AAC. A missing
// property falls back to the container's default, but a codec the container does not take is an
// error, not silently replaced.
Settings readSettings(const QString &ext, const TPropertyGroup *g) {
  Settings s;
  const bool avi = ext == QLatin1String("avi");
  if (!avi && ext != QLatin1String("mov")) fail(tr("Unknown movie type \"%1\"").arg(ext));
  s.container = avi ? "avi" : "mov";
  const std::wstring codec =
      stringValue(g, TMovieFormat::Codec, avi ? TMovieFormat::MotionJpeg : TMovieFormat::H264);
  const std::wstring sound =
      stringValue(g, TMovieFormat::SoundCodec, avi ? TMovieFormat::Pcm : TMovieFormat::Aac);
  if (codec == TMovieFormat::MotionJpeg)
    s.video = AV_CODEC_ID_MJPEG;
  else if (!avi && codec == TMovieFormat::H264)
    s.video = AV_CODEC_ID_H264;
  else if (!avi && codec == TMovieFormat::Animation)
    s.video = AV_CODEC_ID_QTRLE;
  else if (!avi && codec == TMovieFormat::Png)
    s.video = AV_CODEC_ID_PNG;
  else
    fail(tr("The codec \"%1\" cannot be written in a .%2 movie")
             .arg(QString::fromStdWString(codec), ext));
  if (sound == TMovieFormat::Pcm)
    s.audio = AV_CODEC_ID_PCM_S16LE;
  else if (!avi && sound == TMovieFormat::Aac)
    s.audio = AV_CODEC_ID_AAC;
  else
    fail(tr("The sound codec \"%1\" cannot be written in a .%2 movie")
             .arg(QString::fromStdWString(sound), ext));
  if (auto *q =
          g ? dynamic_cast<TDoubleProperty *>(g->getProperty(TMovieFormat::Quality)) : nullptr)
    s.quality = q->getValue();
  return s;
}

AVPixelFormat pixelFormat(AVCodecID codec, const QSize &size) {
  // Chroma halved both ways needs even sizes; other sizes keep full chroma.
  const bool even = size.width() % 2 == 0 && size.height() % 2 == 0;
  switch (codec) {
  case AV_CODEC_ID_H264: return even ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
  case AV_CODEC_ID_MJPEG: return even ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUVJ444P;
  default: return AV_PIX_FMT_RGB24;
  }
}

const AVCodec *findEncoder(AVCodecID id) {
  // libx264 is preferred because openEncoder() sets its "preset" and "crf" options; another H.264
  // encoder is used only when it is absent.
  const AVCodec *c = id == AV_CODEC_ID_H264 ? avcodec_find_encoder_by_name("libx264") : nullptr;
  return c ? c : avcodec_find_encoder(id);
}

struct Job {
  QImage image;
  int64_t pts = 0;
};

} // namespace

struct TLevelWriter::Imp {
  QString path, videoPath;
  Settings settings;
  AVRational rate{24, 1};
  QSize size;
  int firstId = 0, lastId = 0;
  bool started = false, closed = false;

  // Written by the worker while it runs; other threads may look at its error only before the start
  // or after the join.
  OutFile out;
  AVFormatContext *fmt = nullptr;
  AVCodecContext *enc = nullptr;
  AVStream *stream = nullptr;
  SwsContext *sws = nullptr;
  AVFrame *frame = nullptr;
  AVPacket *packet = nullptr;

  // The encoding thread and its queue.
  std::thread worker;
  std::mutex mutex;
  std::condition_variable cond;
  std::deque<Job> queue;
  bool finishing = false;
  // Set once and not cleared, so the reason thrown is that of the first failure.
  QString error; // the first failure, under mutex
  static constexpr size_t QueueLength = 4;

  std::vector<int16_t> sound;
  TSoundTrackFormat soundFormat;

  ~Imp() { release(); }
  void release();
  void start(const QSize &frameSize);
  void openEncoder();
  void run();
  QString encode(const Job &job);
  QString drain(AVFrame *f);
  void stopWorker();
  QString takeError() {
    std::lock_guard<std::mutex> lock(mutex);
    return error;
  }
  QString muxSound();
};

void TLevelWriter::Imp::release() {
  // The worker uses everything freed below, so it is joined first. The pointers end up null, which
  // lets close() and the destructor both call this.
  stopWorker();
  sws_freeContext(sws);
  sws = nullptr;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&enc);
  if (fmt) {
    fmt->pb = nullptr; // ours
    avformat_free_context(fmt);
    fmt = nullptr;
  }
}

void TLevelWriter::Imp::stopWorker() {
  // Covers a movie without a frame and a second call after the join. The worker empties the queue
  // before it leaves, so stopping does not drop frames already accepted.
  if (!worker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    finishing = true;
  }
  cond.notify_all();
  worker.join();
}

void TLevelWriter::Imp::openEncoder() {
  const AVCodec *codec = findEncoder(settings.video);
  if (!codec)
    fail(tr("No encoder for %1").arg(QString::fromUtf8(avcodec_get_name(settings.video))));
  enc = avcodec_alloc_context3(codec);
  if (!enc) fail(tr("Out of memory"));
  enc->width = size.width();
  enc->height = size.height();
  enc->pix_fmt = pixelFormat(settings.video, size);
  // One tick is one frame, which lets saveFrame() use frame numbers as timestamps.
  enc->time_base = av_inv_q(rate);
  enc->framerate = rate;
  enc->thread_count = 0;
  // Some containers keep the codec's setup data in the file header instead of in the packets; the
  // encoder has to know this before it is opened.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary *opts = nullptr;
  if (settings.video == AV_CODEC_ID_H264) {
    av_dict_set(&opts, "preset", "medium", 0);
    av_dict_set(&opts, "crf",
                QByteArray::number(TOutputProperties::h264Crf(settings.quality)).constData(), 0);
  } else if (settings.video == AV_CODEC_ID_MJPEG) {
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * TOutputProperties::mjpegQScale(settings.quality);
  }
  const int rc = avcodec_open2(enc, codec, &opts);
  av_dict_free(&opts);
  if (rc < 0)
    fail(tr("The codec refuses frames of %1x%2: %3")
             .arg(size.width())
             .arg(size.height())
             .arg(avError(rc)));
}

void TLevelWriter::Imp::start(const QSize &frameSize) {
  size = frameSize;
  // The encoder is opened before the stream takes its parameters, since opening fills in the setup
  // data that the header needs.
  openEncoder();
  stream = avformat_new_stream(fmt, nullptr);
  if (!stream || avcodec_parameters_from_context(stream->codecpar, enc) < 0)
    fail(tr("Out of memory"));
  stream->time_base = enc->time_base;
  stream->avg_frame_rate = rate;
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (!frame || !packet) fail(tr("Out of memory"));
  frame->format = enc->pix_fmt;
  frame->width = size.width();
  frame->height = size.height();
  if (av_frame_get_buffer(frame, 0) < 0) fail(tr("Out of memory"));
  sws = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                       enc->pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                       nullptr, nullptr);
  if (!sws) fail(tr("Out of memory"));
  const int rc = avformat_write_header(fmt, nullptr);
  if (rc < 0) fail(out.error.isEmpty() ? avError(rc) : out.error);
  started = true;
  // Started last, as the worker uses the encoder, frame, scaler and stream without a lock.
  worker = std::thread([this] { run(); });
}

void TLevelWriter::Imp::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      cond.wait(lock, [this] { return finishing || !queue.empty(); });
      // Reached with an empty queue only when finishing is set, so the remaining jobs are encoded
      // first.
      if (queue.empty()) break;
      job = std::move(queue.front());
      queue.pop_front();
    }
    // Wakes a saveFrame() that waits for room in the queue.
    cond.notify_all();
    QString why;
    {
      std::lock_guard<std::mutex> lock(mutex);
      why = error;
    }
    // After a failure the jobs are still taken out but not encoded, so a waiting saveFrame() is
    // not left blocked.
    if (why.isEmpty()) why = encode(job);
    if (!why.isEmpty()) {
      std::lock_guard<std::mutex> lock(mutex);
      if (error.isEmpty()) error = why;
    }
  }
  // The null frame makes the encoder give up the packets it holds back, without which the movie
  // would lose its last frames. takeError() locks the mutex itself, so the lock below must come
  // after it.
  const QString why = takeError().isEmpty() ? drain(nullptr) : QString();
  std::lock_guard<std::mutex> lock(mutex);
  if (error.isEmpty()) error = why;
}

QString TLevelWriter::Imp::encode(const Job &job) {
  // The encoder may still refer to the buffer of the previous frame; this gives the frame a new
  // one in that case, so earlier pictures are not overwritten.
  if (av_frame_make_writable(frame) < 0) return tr("Out of memory");
  const uint8_t *src[1] = {job.image.constBits()};
  const int stride[1] = {int(job.image.bytesPerLine())};
  // The target formats have no alpha, and the colours are premultiplied, so transparent parts come
  // out as if over black.
  sws_scale(sws, src, stride, 0, size.height(), frame->data, frame->linesize);
  frame->pts = job.pts;
  if (settings.video == AV_CODEC_ID_MJPEG) frame->quality = enc->global_quality;
  return drain(frame);
}

QString TLevelWriter::Imp::drain(AVFrame *f) {
  return encodeAndWrite(enc, f, packet, stream, fmt, out);
}

TLevelWriter::TLevelWriter(const TFilePath &path, const TPropertyGroup *properties)
    : m_imp(new Imp) {
  // Failures come back as errors; the encoders' reports would only fill the terminal.
  static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
  Q_UNUSED(quiet);
  m_imp->path = path.getQString();
  m_imp->settings = readSettings(QFileInfo(m_imp->path).suffix().toLower(), properties);
  // The frames go to a file of their own: the sound, known only after them, is added in a
  // second pass.
  m_imp->videoPath = m_imp->path + QStringLiteral(".frames");
  // The container is named outright, because the ".frames" ending would not tell the library which
  // one to use.
  if (avformat_alloc_output_context2(&m_imp->fmt, nullptr, m_imp->settings.container, nullptr) < 0)
    fail(tr("Out of memory"));
  m_imp->out.open(m_imp->videoPath);
  m_imp->fmt->pb = m_imp->out.io;
}

TLevelWriter::~TLevelWriter() {
  if (m_imp->closed) return;
  // A destructor must not throw, so a failure is dropped here. Callers who need to know whether
  // the movie was written call close() themselves.
  try {
    close();
  } catch (const TException &) {
  }
}

void TLevelWriter::setFrameRate(double fps) {
  if (!(fps > 0) || fps > 1000) fail(tr("Invalid frame rate %1").arg(fps));
  if (m_imp->started) fail(tr("The frame rate is set before the first frame"));
  // The limit holds for numerator and denominator and leaves room for the broadcast rates, such as
  // 24000/1001, as exact fractions.
  const AVRational r = av_d2q(fps, 1001000);
  m_imp->rate = r;
}

void TLevelWriter::saveFrame(int frameId, const QImage &image) {
  Imp &m = *m_imp;
  if (m.closed) fail(tr("The movie is closed"));
  if (image.isNull()) fail(tr("Empty frame"));
  if (!m.started) {
    // The first frame fixes the movie's size and its time zero. Later ids must rise but may skip:
    // 5, 6 and 9 get the timestamps 0, 1 and 4, so the second picture lasts three frames.
    m.firstId = m.lastId = frameId;
    m.start(image.size());
  } else if (frameId <= m.lastId) {
    fail(tr("Frame %1 follows frame %2").arg(frameId).arg(m.lastId));
  } else if (image.size() != m.size) {
    fail(tr("Frame %1 is %2x%3, the movie %4x%5")
             .arg(frameId)
             .arg(image.width())
             .arg(image.height())
             .arg(m.size.width())
             .arg(m.size.height()));
  }
  m.lastId = frameId;
  Job job{image.format() == QImage::Format_ARGB32_Premultiplied
              ? image
              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
          frameId - m.firstId};
  std::unique_lock<std::mutex> lock(m.mutex);
  // Waiting while four frames are queued bounds the memory when pictures arrive faster than they
  // are encoded. A failure ends the wait too and is thrown here, possibly several frames after the
  // one that caused it.
  m.cond.wait(lock, [&m] { return m.queue.size() < Imp::QueueLength || !m.error.isEmpty(); });
  if (!m.error.isEmpty()) fail(m.error);
  m.queue.push_back(std::move(job));
  lock.unlock();
  m.cond.notify_all();
}

void TLevelWriter::save(const TImageP &image, int frameId) {
  const TRasterImageP ri = image;
  const TRaster32P raster = ri ? TRaster32P(ri->getRaster()) : TRaster32P();
  if (!raster) fail(tr("The frame holds no 32-bit picture"));
  // The copy gives the queue pixels of its own, since they are encoded later on another thread,
  // when the caller may have changed the raster.
  saveFrame(frameId, wrapAsQImage(raster).copy());
}

void TLevelWriter::saveSoundTrack(const TSoundTrackP &track) {
  Imp &m = *m_imp;
  if (!track || track->getSampleCount() == 0) return;
  // The first track with samples fixes the rate and the channels, at most two. Later tracks are
  // converted to that format and appended, so they play one after another.
  if (m.sound.empty())
    m.soundFormat =
        TSoundTrackFormat(track->getSampleRate(), 16, std::min(2, track->getChannelCount()), true);
  TSoundTrackP t;
  try {
    t = TSop::convert(track, m.soundFormat);
  } catch (const TException &e) {
    fail(e.getMessage());
  }
  const auto *samples = reinterpret_cast<const int16_t *>(t->getRawData());
  m.sound.insert(m.sound.end(), samples,
                 samples + size_t(t->getSampleCount()) * m.soundFormat.m_channelCount);
}

void TLevelWriter::setWriteHook(WriteHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_writeHook = std::move(hook);
}

namespace {

// The sound encoder of the second pass: samples handed over frame by frame.
struct SoundEncoder {
  // Held by reference, like file below: both must outlive the encoder.
  const std::vector<int16_t> &samples;
  int channels = 1;
  AVCodecContext *ctx = nullptr;
  AVStream *stream = nullptr;
  AVFrame *frame = nullptr;
  AVPacket *packet = nullptr;
  size_t next = 0; // samples per channel handed over so far

  const OutFile &file;

  SoundEncoder(const std::vector<int16_t> &s, int c, const OutFile &f)
      : samples(s), channels(c), file(f) {}
  ~SoundEncoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
  }
  size_t total() const { return samples.size() / size_t(channels); }
  double seconds(size_t n) const { return double(n) / ctx->sample_rate; }

  QString open(AVFormatContext *fmt, AVCodecID id, int rate) {
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec) return tr("No encoder for %1").arg(QString::fromUtf8(avcodec_get_name(id)));
    ctx = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!ctx || !frame || !packet) return tr("Out of memory");
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // The AAC encoder takes floating-point samples with a plane for each channel, PCM the
    // interleaved 16-bit samples as they are stored.
    ctx->sample_fmt = id == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    ctx->bit_rate = id == AV_CODEC_ID_AAC ? 96000 * channels : 0;
    ctx->time_base = AVRational{1, rate};
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) return avError(rc);
    stream = avformat_new_stream(fmt, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, ctx) < 0)
      return tr("Out of memory");
    stream->time_base = ctx->time_base;
    return QString();
  }

  // Encodes the samples that start before the time in seconds (all: infinity).
  QString feed(AVFormatContext *fmt, double until) {
    // PCM sets no frame size, so blocks of 1024 samples are used. At 48000 Hz with AAC's 1024, a
    // limit of 1.5 s admits starts below sample 72000: the last is 71680, and next ends at 72704,
    // slightly past the limit. The final block may be shorter.
    const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    while (next < total() && seconds(next) < until) {
      const int n = int(std::min<size_t>(size_t(frameSize), total() - next));
      // Each block gets a fresh buffer, as the encoder may still hold the last one. Format, sample
      // count and layout are set first because the allocation is sized from them.
      av_frame_unref(frame);
      frame->format = ctx->sample_fmt;
      frame->nb_samples = n;
      av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
      frame->sample_rate = ctx->sample_rate;
      if (av_frame_get_buffer(frame, 0) < 0) return tr("Out of memory");
      const int16_t *in = samples.data() + next * size_t(channels);
      if (ctx->sample_fmt == AV_SAMPLE_FMT_S16) {
        std::copy(in, in + size_t(n) * channels, reinterpret_cast<int16_t *>(frame->data[0]));
      } else {
        for (int c = 0; c < channels; ++c)
          for (int i = 0; i < n; ++i)
            reinterpret_cast<float *>(frame->data[c])[i] = in[i * channels + c] / 32768.f;
      }
      // The time base is one sample, so the position is the timestamp.
      frame->pts = int64_t(next);
      next += size_t(n);
      const QString why = send(fmt, frame);
      if (!why.isEmpty()) return why;
    }
    return QString();
  }

  QString send(AVFormatContext *fmt, AVFrame *f) {
    return encodeAndWrite(ctx, f, packet, stream, fmt, file);
  }
};

struct InputCloser {
  AVFormatContext *in = nullptr;
  ~InputCloser() { avformat_close_input(&in); }
};

struct OutputFreer {
  AVFormatContext *out = nullptr;
  ~OutputFreer() {
    // The I/O context belongs to an OutFile, which frees it.
    if (out) out->pb = nullptr;
    avformat_free_context(out);
  }
};

} // namespace

// Copies the encoded frames into the movie file and encodes the sound beside them.
QString TLevelWriter::Imp::muxSound() {
  InputCloser in;
  int rc = avformat_open_input(&in.in, QFile::encodeName(videoPath).constData(), nullptr, nullptr);
  if (rc < 0 || (rc = avformat_find_stream_info(in.in, nullptr)) < 0) return avError(rc);
  if (in.in->nb_streams < 1) return tr("The frames were not written");
  AVStream *vin = in.in->streams[0];
  // Declared before the context that writes through it, so on every return the context is
  // destroyed first.
  OutFile file;
  OutputFreer o;
  try {
    file.open(path);
  } catch (const TImageException &e) {
    return e.getMessage();
  }
  if (avformat_alloc_output_context2(&o.out, nullptr, settings.container, nullptr) < 0)
    return tr("Out of memory");
  o.out->pb = file.io;
  AVStream *vout = avformat_new_stream(o.out, nullptr);
  if (!vout || avcodec_parameters_copy(vout->codecpar, vin->codecpar) < 0)
    return tr("Out of memory");
  // Zero lets the muxer choose the tag that fits its container.
  vout->codecpar->codec_tag = 0;
  vout->time_base = vin->time_base;
  vout->avg_frame_rate = vin->avg_frame_rate;
  SoundEncoder audio(sound, soundFormat.m_channelCount, file);
  QString why = audio.open(o.out, settings.audio, int(soundFormat.m_sampleRate));
  if (!why.isEmpty()) return why;
  if ((rc = avformat_write_header(o.out, nullptr)) < 0)
    return file.error.isEmpty() ? avError(rc) : file.error;
  AVPacket *pkt = av_packet_alloc();
  while (pkt && why.isEmpty() && av_read_frame(in.in, pkt) >= 0) {
    if (pkt->stream_index == vin->index) {
      const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
      // Sound is kept half a second ahead of the picture, so the two lie close together in the
      // file and the muxer need not hold back many packets. A video packet at 1 s first brings in
      // the sound blocks that start before 1.5 s.
      why = audio.feed(o.out, ts * av_q2d(vin->time_base) + 0.5);
      av_packet_rescale_ts(pkt, vin->time_base, vout->time_base);
      pkt->stream_index = vout->index;
      // The byte position was that of the side file and means nothing in this one.
      pkt->pos = -1;
      if (why.isEmpty() && (rc = av_interleaved_write_frame(o.out, pkt)) < 0) why = avError(rc);
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  // The sound left after the last picture is written too, so a longer track is not cut. The null
  // frame then empties the encoder, which must happen before the trailer.
  if (why.isEmpty()) why = audio.feed(o.out, HUGE_VAL);
  if (why.isEmpty()) why = audio.send(o.out, nullptr);
  if (why.isEmpty() && (rc = av_write_trailer(o.out)) < 0) why = avError(rc);
  const QString fileWhy = file.finish();
  // The file's own reason comes first, as it names the system's error where the library often
  // reports only a general one.
  return !fileWhy.isEmpty() ? fileWhy : why;
}

void TLevelWriter::close() {
  Imp &m = *m_imp;
  if (m.closed) return;
  // Set before anything can fail, so a close() that throws is not repeated by the destructor.
  m.closed = true;
  // Joining comes first: after it the queue is encoded, the encoder is empty and error is final,
  // as the trailer requires.
  m.stopWorker();
  QString why = m.started ? m.takeError() : tr("The movie has no frame");
  if (why.isEmpty()) {
    const int rc = av_write_trailer(m.fmt);
    if (rc < 0) why = m.out.error.isEmpty() ? avError(rc) : m.out.error;
  }
  // Finished after a failure as well, so that the file is closed; its reason counts only when
  // there is no earlier one.
  const QString fileWhy = m.out.finish();
  if (why.isEmpty()) why = fileWhy;
  m.release();
  if (why.isEmpty()) {
    if (m.sound.empty()) {
      // Both names are in one folder, so the rename replaces an older movie in a single step
      // without copying.
      if (::rename(QFile::encodeName(m.videoPath).constData(),
                   QFile::encodeName(m.path).constData()) != 0)
        why = QString::fromLocal8Bit(strerror(errno));
    } else {
      why = m.muxSound();
    }
  }
  // Nothing is left to remove after a rename. On failure the movie's path is removed too, so that
  // no partial file passes for a finished movie.
  QFile::remove(m.videoPath);
  if (!why.isEmpty()) {
    QFile::remove(m.path);
    fail(why);
  }
}
