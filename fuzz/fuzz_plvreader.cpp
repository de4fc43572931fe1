// The storyboard document reader over arbitrary bytes. A document that reads must also write and
// read again: the writer may never produce what the reader refuses.

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "document/plvreader.h"
#include "document/plvwriter.h"
#include "model/layer.h"
#include "model/storyboard.h"
#include "timeline/timeline.h"

#include "msgbox.h"
#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *g_folder = nullptr;
QUndoStack *g_stack = nullptr;

bool readInto(const QByteArray &bytes) {
  TApp *app = TApp::instance();
  g_stack->clear();
  app->getPanelHandle()->setPanel(nullptr);
  app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  PlvReader reader(app->getStoryBoardHandle()->getStoryBoard(),
                   QFileInfo(g_folder->filePath(QStringLiteral("Fuzz.plv"))));
  return reader.read(&buffer);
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
  // Messages are answered at once.
  setMsgBoxHandler([](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
  TApp *app = TApp::instance();
  app->setCanvasSize(QSize(64, 48));
  app->setCameraSize(QSize(64, 48));
  g_stack = new QUndoStack();
  app->setUndoStack(g_stack);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TApp *app = TApp::instance();
  TimeLine timeLine;
  app->setTimeLine(&timeLine);
  app->clearAnimationStripVisible();
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  if (readInto(input)) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PlvWriter writer(app->getStoryBoardHandle()->getStoryBoard(),
                     QFileInfo(g_folder->filePath(QStringLiteral("Fuzz.plv"))));
    if (!writer.writeFile(&out, true)) {
      std::fprintf(stderr, "a document that read could not be written\n");
      std::abort();
    }
    TimeLine second;
    app->setTimeLine(&second);
    app->clearAnimationStripVisible();
    if (!readInto(out.data())) {
      std::fprintf(stderr, "a written document did not read:\n%s\n", out.data().constData());
      std::abort();
    }
    g_stack->clear();
    app->setTimeLine(&timeLine);
  }
  g_stack->clear();
  app->getStoryBoardHandle()->setStoryBoard(nullptr);
  app->setTimeLine(nullptr);
  Layer::takeUnreadablePictures();
  return 0;
}
