// The screenplay reader over arbitrary bytes. Whatever it reads, complete or cut short by an
// error, leaves a consistent storyboard: scenes numbered by position, every panel in the flat
// list at its global index, three captions on every panel, and escaped caption text.

#include "export/finaldraftreader.h"
#include "model/caption.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
class FuzzServices final : public ModelServices {
public:
  Larkmere::StoryBoard *currentStoryBoard() const override { return storyBoard.get(); }
  QSize defaultCanvasSize() const override { return QSize(32, 24); }
  QSize defaultCameraSize() const override { return QSize(32, 24); }
  std::unique_ptr<Larkmere::StoryBoard> storyBoard;
};
FuzzServices *g_services = nullptr;

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void check(Larkmere::StoryBoard *sb) {
  int global = 0;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    Larkmere::Scene *scene = sb->getScene(s);
    if (scene->getNumber() != s + 1) fail("scene not numbered by position");
    for (int p = 0; p < scene->getPanelCount(); ++p, ++global) {
      Larkmere::Panel *panel = scene->getPanel(p);
      if (sb->getPanel(global) != panel || panel->getGlobalIndex() != global)
        fail("panel list not rebuilt");
      if (panel->getCaptionCount() != 3) fail("caption columns changed");
      // Every "<" in a caption is markup the reader wrote: "<b>", "</b>" or "<br>".
      for (int c = 0; c < 3; ++c) {
        const QString text = panel->getCaption(c)->getText();
        for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;
             i = text.indexOf(QLatin1Char('<'), i + 1)) {
          const QStringView rest = QStringView(text).mid(i);
          if (!rest.startsWith(u"<b>") && !rest.startsWith(u"</b>") && !rest.startsWith(u"<br>"))
            fail("unescaped screenplay text in a caption");
        }
      }
    }
  }
  if (sb->getPanelCount() != global) fail("panel count differs from the scenes'");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_finaldraftreader";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
  static QTemporaryDir folder;
  TEnv::setStuffDir(TFilePath(folder.path()));
  g_services = new FuzzServices();
  ModelServices::install(g_services);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_services->storyBoard = std::make_unique<Larkmere::StoryBoard>();
  Larkmere::StoryBoard *sb = g_services->storyBoard.get();
  // The columns the import prepares.
  while (sb->getCaptionCount() < 3)
    sb->addTextCaption(sb->getCaptionCount(), QString());
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  FinalDraftReader reader(sb, QFileInfo(QStringLiteral("fuzz.fdx")));
  const bool ok = reader.read(&buffer);
  if (ok != reader.errorMessage().isEmpty()) fail("result and message disagree");
  check(sb);
  g_services->storyBoard.reset();
  return 0;
}
