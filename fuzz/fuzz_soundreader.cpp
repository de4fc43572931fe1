// The sound file reader over arbitrary bytes. A file either is refused, or gives a playable track
// whose samples fill it exactly and which reads back the same once written as WAV.

#include "texception.h"
#include "tsoundio.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
QString g_in, g_out;

[[noreturn]] void failure(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// A TException counts as a refusal, the same as a load that returns false; an exception of another
// type passes through to the caller.
bool read(const QString &path, TSoundTrackP &track) {
  try {
    return TSoundTrackReader::load(TFilePath(path), track);
  } catch (const TException &) {
    return false;
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Both folders are static, so they last for the whole process, and the inputs reuse the same two
  // file names in them. The second folder serves where the first cannot be created.
  static QTemporaryDir folder(QStringLiteral("/dev/shm/fuzz-sound-XXXXXX"));
  static QTemporaryDir fallback;
  const QString dir = folder.isValid() ? folder.path() : fallback.path();
  g_in = dir + QStringLiteral("/fuzz.wav");
  g_out = dir + QStringLiteral("/again.wav");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    // The inner scope closes the file, so its bytes are written out before the reader opens it by
    // path.
    QFile file(g_in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TSoundTrackP track;
  if (!read(g_in, track)) return 0;
  if (!track || !track->getFormat().isPlayable()) failure("an unplayable track was read");
  if (!TSoundTrackWriter::save(TFilePath(g_out), track)) failure("a track that read did not write");
  TSoundTrackP again;
  if (!read(g_out, again)) failure("a written track did not read");
  // Widened before multiplying, so the byte count of a long track does not overflow an int.
  const qint64 bytes = qint64(track->getSampleCount()) * track->getSampleSize();
  // Format and sample count are compared first, so memcmp runs only over buffers of equal length,
  // and not for an empty track.
  if (again->getFormat() != track->getFormat() ||
      again->getSampleCount() != track->getSampleCount() ||
      (bytes > 0 && std::memcmp(again->getRawData(), track->getRawData(), size_t(bytes)) != 0))
    failure("a written track read back different");
  return 0;
}
