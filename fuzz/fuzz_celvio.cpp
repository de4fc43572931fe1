// The Celvio project and scene readers over arbitrary bytes (a reference project comes from
// outside). A file is refused, or what was read writes out and reads back to the same file.

#include "celvioscene.h"
#include "tproject.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void failure(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

template <class T> QByteArray reread(T &first) {
  QByteArray bytes = first.toXml();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  T second;
  if (!second.read(buffer)) failure("what was written does not read back");
  return second.toXml();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TProjectP project(new TProject);
    if (project->read(buffer) && reread(*project) != project->toXml())
      failure("project changed on the way round");
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  CelvioScene scene;
  if (scene.read(buffer) && reread(scene) != scene.toXml())
    failure("scene changed on the way round");
  return 0;
}
