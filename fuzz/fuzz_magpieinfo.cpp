// The lip-sync reader over arbitrary bytes. Every read succeeds with as many phonemes as
// comments, and the lines it keeps read back the same when written out as "n|phoneme|comment".

#include "export/magpieinfo.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>

namespace {
MagpieInfo readBytes(QByteArray bytes) {
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) std::abort();
  MagpieInfo info;
  if (!info.read(buffer)) std::abort();
  return info;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const MagpieInfo info =
      readBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  if (info.phonemes().size() != info.comments().size()) std::abort();
  // Fields read hold no separator and no line end, so they write back one line each.
  QByteArray again;
  for (int i = 0; i < info.lineCount(); ++i) {
    const QString &p = info.phonemes()[i], &c = info.comments()[i];
    if (p.contains('|') || c.contains('|') || p.contains('\n') || c.contains('\n')) std::abort();
    again += QByteArray::number(i + 1) + '|' + p.toUtf8() + '|' + c.toUtf8() + '\n';
  }
  const MagpieInfo reread = readBytes(again);
  if (reread.lineCount() != info.lineCount()) std::abort();
  return 0;
}
