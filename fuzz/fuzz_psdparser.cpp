// The layered-image reader over arbitrary bytes. A document either is refused with
// TImageException, or every picture it gives has the canvas size.

#include "texception.h"
#include "tpsdparser.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
QString g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static QTemporaryDir folder(QStringLiteral("/dev/shm/fuzz-psd-XXXXXX"));
  static QTemporaryDir fallback;
  g_path = (folder.isValid() ? folder.path() : fallback.path()) + QStringLiteral("/fuzz.psd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  try {
    TPSDParser parser{TFilePath(g_path)};
    const TDimension canvas = parser.getSize();
    // Every layer record and one id past them.
    for (int id = 0; id <= int(parser.getLayers().size()) + 1; ++id) {
      TRasterImageP image;
      try {
        parser.load(image, id);
      } catch (const TImageException &) {
        continue; // damaged pixels of one layer
      }
      if (!image) continue;
      const TRaster32P raster(image->getRaster());
      if (!raster || raster->getSize() != canvas) {
        std::fprintf(stderr, "layer %d does not have the canvas size\n", id);
        std::abort();
      }
    }
  } catch (const TImageException &) {
  }
  return 0;
}
