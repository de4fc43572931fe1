// The storyboard document reader over arbitrary bytes. A document that reads must also write and
// read again: the writer may never produce what the reader refuses. Only the document layer and
// what it stands on are linked: the reader needs nothing of the application.

#include "document/plvreader.h"
#include "document/plvwriter.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/storyboard.h"

#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
QTemporaryDir *g_folder = nullptr;

// The storyboard being read is the current one, as the program has it.
class FuzzServices final : public ModelServices {
public:
  Larkmere::StoryBoard *currentStoryBoard() const override { return storyBoard.get(); }
  QSize defaultCanvasSize() const override { return QSize(64, 48); }
  QSize defaultCameraSize() const override { return QSize(64, 48); }
  std::unique_ptr<Larkmere::StoryBoard> storyBoard;
};
FuzzServices *g_services = nullptr;

QString documentPath() { return g_folder->filePath(QStringLiteral("Fuzz.plv")); }

bool readInto(const QByteArray &bytes) {
  g_services->storyBoard = std::make_unique<Larkmere::StoryBoard>();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  PlvReader reader(g_services->storyBoard.get(), QFileInfo(documentPath()));
  return reader.read(&buffer).ok();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_plvreader";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
  g_folder = new QTemporaryDir();
  TEnv::setStuffDir(TFilePath(g_folder->path()));
  g_services = new FuzzServices();
  ModelServices::install(g_services);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  if (readInto(input)) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
      PlvWriter writer(g_services->storyBoard.get(), QFileInfo(documentPath()));
      if (!writer.writeFile(&out, true).ok()) {
        std::fprintf(stderr, "a document that read could not be written\n");
        std::abort();
      }
    }
    if (!readInto(out.data())) {
      std::fprintf(stderr, "a written document did not read:\n%s\n", out.data().constData());
      std::abort();
    }
  }
  g_services->storyBoard.reset();
  Layer::takeUnreadablePictures();
  return 0;
}
