/*
 * Loads sound files into tracks and writes tracks as WAV, with libsndfile working on a QIODevice
 * through callbacks. load() checks truncation and header first, then gathers the samples in its
 * own buffer and sets the caller's track last, so a failed load leaves it unchanged. save() and
 * encode() share writeWav() and differ in the device they give it, a QSaveFile or a QBuffer.
 * Integers pass to and from libsndfile left-aligned in 32 bits and are shifted to the track's
 * width.
 */
#include "tsoundio.h"

#include "tsoundsamples.h"
#include "tsystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
QString trReader(const char *text) {
  return QCoreApplication::translate("TSoundTrackReader", text);
}
QString trWriter(const char *text) {
  return QCoreApplication::translate("TSoundTrackWriter", text);
}

// libsndfile's virtual I/O over a QIODevice, so that paths stay Unicode and reads go through Qt.
sf_count_t ioLength(void *user) { return static_cast<QIODevice *>(user)->size(); }
// Turns the three origins into an absolute position: offset -10 from the end of 100 bytes is 90.
// Returns the new position, or -1 on failure.
sf_count_t ioSeek(sf_count_t offset, int whence, void *user) {
  QIODevice *dev = static_cast<QIODevice *>(user);
  qint64 pos = offset;
  if (whence == SEEK_CUR)
    pos += dev->pos();
  else if (whence == SEEK_END)
    pos += dev->size();
  if (pos < 0 || !dev->seek(pos)) return -1;
  return dev->pos();
}
sf_count_t ioRead(void *ptr, sf_count_t count, void *user) {
  // Qt reports an error as -1, but libsndfile expects a byte count, so an error reads as 0 bytes.
  return std::max<qint64>(0, static_cast<QIODevice *>(user)->read(static_cast<char *>(ptr), count));
}
sf_count_t ioWrite(const void *ptr, sf_count_t count, void *user) {
  return std::max<qint64>(
      0, static_cast<QIODevice *>(user)->write(static_cast<const char *>(ptr), count));
}
sf_count_t ioTell(void *user) { return static_cast<QIODevice *>(user)->pos(); }
// The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
SF_VIRTUAL_IO virtualIo = {ioLength, ioSeek, ioRead, ioWrite, ioTell};

struct SndFileCloser {
  // Drops the result of sf_close, which is why writeWav() closes by hand.
  void operator()(SNDFILE *f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Whether the sample chunk of a WAV or AIFF file declares more bytes than the file still holds.
// Chunk sizes come from the file, so they only steer the walk and the comparison; nothing is
// allocated from them. Other formats are left to libsndfile.
bool isTruncated(QIODevice &dev) {
  const qint64 size = dev.size();
  uchar head[12];
  // A file too short for this header is not called truncated; libsndfile judges it later. The
  // seeks here move the device, so the caller must rewind it.
  if (!dev.seek(0) || dev.read(reinterpret_cast<char *>(head), 12) != 12) return false;
  const bool wav = !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4);
  const bool aiff = !std::memcmp(head, "FORM", 4) &&
                    (!std::memcmp(head + 8, "AIFF", 4) || !std::memcmp(head + 8, "AIFC", 4));
  if (!wav && !aiff) return false;
  const char *dataId = wav ? "data" : "SSND";
  qint64 pos = 12;
  uchar chunk[8];
  while (pos + 8 <= size) {
    if (!dev.seek(pos) || dev.read(reinterpret_cast<char *>(chunk), 8) != 8) return false;
    // WAV stores sizes little-endian, AIFF big-endian.
    const quint32 length =
        wav ? qFromLittleEndian<quint32>(chunk + 4) : qFromBigEndian<quint32>(chunk + 4);
    // A data chunk at 36 that declares 1000 bytes needs a file of 36 + 8 + 1000 = 1044 bytes;
    // anything shorter is truncated.
    if (!std::memcmp(chunk, dataId, 4))
      // A streamed file may not know its length and writes 0 or all ones.
      return length != 0 && length != 0xFFFFFFFFu && pos + 8 + qint64(length) > size;
    // A length of 5 moves on by 8 + 5 + 1 = 14. Each step is at least 8, so the walk ends even on
    // zero lengths, and 64 bits hold the sum.
    pos += 8 + qint64(length) + (length & 1); // chunks are padded to even sizes
  }
  return false;
}

// Sample size kept for a file's encoding.
int bitsFor(int subtype) {
  // Floating-point files are kept as 32-bit integers. Encodings not named here, compressed ones
  // among them, get 16 bits like plain 16-bit PCM.
  switch (subtype) {
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8: return 8;
  case SF_FORMAT_PCM_24: return 24;
  case SF_FORMAT_PCM_32:
  case SF_FORMAT_FLOAT:
  case SF_FORMAT_DOUBLE: return 32;
  default: return 16;
  }
}

// Always false, so that callers can report and return in one statement.
bool fail(QString *error, const QString &message) {
  if (error) *error = message;
  return false;
}
} // namespace

bool TSoundTrackReader::load(const TFilePath &path, TSoundTrackP &track) {
  // False stands for an empty path, too many samples or lack of memory; the other failures throw a
  // TException with a message.
  if (path.isEmpty()) return false;
  const QString name = path.getQString();
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    if (!QFileInfo::exists(name))
      throw TException(trReader("The file %1 does not exist.").arg(name));
    throw TException(trReader("Cannot open the file %1: %2.").arg(name, file.errorString()));
  }
  if (isTruncated(file)) throw TException(trReader("The sound file %1 is truncated.").arg(name));
  file.seek(0);

  SF_INFO info;
  // libsndfile requires a zero format field when it opens a file for reading.
  std::memset(&info, 0, sizeof info);
  // Declared after file, so it is closed first, while the device it reads from still exists.
  SndFilePtr sf(sf_open_virtual(&virtualIo, SFM_READ, &info, &file));
  if (!sf)
    throw TException(trReader("The file %1 is not a sound file that can be read: %2")
                         .arg(name, QString::fromUtf8(sf_strerror(nullptr))));
  const int channels = info.channels;
  // Checked before the rate is cast to unsigned and the channel count is used as a divisor.
  if (info.samplerate <= 0 || channels < 1 || channels > TSoundTrack::MaxChannelCount)
    throw TException(trReader("The sound file %1 has an invalid header.").arg(name));

  const int subtype = info.format & SF_FORMAT_SUBMASK;
  const bool isFloat = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
  // Only unsigned 8-bit PCM gives an unsigned track.
  const TSoundTrackFormat format(unsigned(info.samplerate), bitsFor(subtype), channels,
                                 subtype != SF_FORMAT_PCM_U8);
  // Refused before anything is sized from the header: a rate of 335 MHz would later ask rate
  // conversion for gigabytes.
  if (!format.isPlayable())
    throw TException(trReader("The sound file %1 cannot be played: it has %2 channels at %3 Hz; "
                              "sound is played with 1 to %4 channels at %5 to %6 Hz.")
                         .arg(name)
                         .arg(channels)
                         .arg(info.samplerate)
                         .arg(TSoundTrackFormat::MaxPlayableChannels)
                         .arg(TSoundTrackFormat::MinPlayableRate)
                         .arg(TSoundTrackFormat::MaxPlayableRate));
  const int bytes = format.m_bitPerSample / 8, frameBytes = bytes * channels;

  // The frame count in the header is not trusted: samples are read until the file ends.
  std::vector<uchar> data;
  qint64 frames = 0;
  try {
    // Keeps the buffer near 65536 values whatever the channel count: stereo reads 32768 frames at
    // a time.
    const int block = std::max(1, 65536 / channels);
    std::vector<int> ints;
    std::vector<float> floats;
    if (isFloat)
      floats.resize(size_t(block) * channels);
    else
      ints.resize(size_t(block) * channels);
    for (;;) {
      // The readf calls count frames, one value per channel, not single values.
      const sf_count_t got = isFloat ? sf_readf_float(sf.get(), floats.data(), block)
                                     : sf_readf_int(sf.get(), ints.data(), block);
      if (got <= 0) break;
      // A track counts its samples in an int.
      if (frames + got > INT_MAX) return false;
      const size_t at = data.size(), n = size_t(got) * channels;
      data.resize(at + size_t(got) * frameBytes);
      uchar *p = data.data() + at;
      // A 16-bit sample 0x1234 arrives as 0x12340000 and is shifted down by 16, keeping its sign.
      // Floats are scaled to the 32-bit range instead.
      for (size_t i = 0; i < n; ++i, p += bytes) {
        // libsndfile gives integers left-aligned in 32 bits.
        const qint32 v = isFloat ? TSoundSamples::fromNormalized(floats[i], 4)
                                 : qint32(ints[i]) >> (32 - format.m_bitPerSample);
        TSoundSamples::write(p, bytes, format.m_signedSample, v);
      }
      frames += got;
    }
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {
    return false;
  }
  // The loop ends alike at the end of the file and on a read error; this tells them apart.
  if (sf_error(sf.get()) != SF_ERR_NO_ERROR)
    throw TException(trReader("Cannot read the sound file %1: %2")
                         .arg(name, QString::fromUtf8(sf_strerror(sf.get()))));

  TSoundTrackP result;
  try {
    result = TSoundTrack::create(format, 0);
  } catch (const TSoundDeviceException &e) {
    throw TException(trReader("The sound file %1 cannot be read: %2").arg(name, e.getMessage()));
  }
  // Buffer and count must change together: the other methods take the buffer to hold frames ×
  // frameBytes bytes.
  result->m_data = std::move(data);
  result->m_sampleCount = int(frames);
  track = result;
  return true;
}

namespace {
// Writes the track as WAV to the open device: its own rate, channels and sample size.
bool writeWav(QIODevice &device, const TSoundTrackP &track, QString *error) {
  const TSoundTrackFormat &format = track->getFormat();
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.samplerate = int(format.m_sampleRate);
  info.channels = format.m_channelCount;
  const int bits = format.m_bitPerSample;
  // WAV holds 8-bit samples unsigned, so a signed 8-bit track loads back as an unsigned one with
  // the same sound.
  info.format = SF_FORMAT_WAV | (bits == 8    ? SF_FORMAT_PCM_U8
                                 : bits == 16 ? SF_FORMAT_PCM_16
                                 : bits == 24 ? SF_FORMAT_PCM_24
                                              : SF_FORMAT_PCM_32);
  if (!sf_format_check(&info)) return fail(error, trWriter("Unsupported sound format."));

  SNDFILE *raw = sf_open_virtual(&virtualIo, SFM_WRITE, &info, &device);
  if (!raw) return fail(error, QString::fromUtf8(sf_strerror(nullptr)));
  SndFilePtr sf(raw);

  const int channels = format.m_channelCount, bytes = bits / 8, stride = track->getSampleSize();
  const int count = track->getSampleCount();
  // Counts samples of every channel, so n below is what sf_writef_int must return.
  const int block = std::max(1, 65536 / channels);
  std::vector<int> ints(size_t(block) * channels);
  const uchar *data = track->getRawData();
  for (int s = 0; s < count; s += block) {
    const int n = std::min(block, count - s);
    const uchar *p = data + size_t(s) * stride;
    for (size_t i = 0; i < size_t(n) * channels; ++i, p += bytes) {
      const qint32 v = TSoundSamples::read(p, bytes, format.m_signedSample);
      // Shifted as unsigned to move the bits of negative values too: -2 in 16 bits becomes
      // 0xFFFE0000.
      ints[i] = int(quint32(v) << (32 - bits)); // libsndfile takes integers left-aligned
    }
    if (sf_writef_int(sf.get(), ints.data(), n) != n)
      return fail(error, QString::fromUtf8(sf_strerror(sf.get())));
  }
  // Closing completes the file and can itself fail, so it must happen before the device is
  // committed. release() keeps the smart pointer from closing it again.
  if (sf_close(sf.release()) != 0) return fail(error, trWriter("Cannot write the sound file."));
  return true;
}
} // namespace

bool TSoundTrackWriter::save(const TFilePath &path, const TSoundTrackP &track, QString *error) {
  if (!track) return fail(error, trWriter("There is no sound to write."));
  if (path.isEmpty()) return fail(error, trWriter("No file name given."));
  if (path.getType().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
    return fail(error, trWriter("Sound files are written as WAV only."));
  // Writes to a temporary file, so an existing file is replaced only by a successful commit.
  QSaveFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
  if (!writeWav(file, track, error)) {
    // Discards what was written and leaves an existing file as it was.
    file.cancelWriting();
    return false;
  }
  QString why;
  // The message is passed on only when the commit fails.
  return TSystem::commitSaveFile(file, &why) || fail(error, why);
}

bool TSoundTrackWriter::encode(const TSoundTrackP &track, QByteArray *wav, QString *error) {
  if (!track) return fail(error, trWriter("There is no sound to write."));
  wav->clear();
  // The buffer writes straight into *wav, so wav must not be null.
  QBuffer buffer(wav);
  buffer.open(QIODevice::WriteOnly);
  if (writeWav(buffer, track, error)) return true;
  // A failed write may have left part of a file behind; the caller gets an empty array instead.
  wav->clear();
  return false;
}
