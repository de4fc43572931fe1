// Writing and reading storyboard documents of 100 and 1 000 panels (the pictures are neither
// loaded nor written): both should grow linearly with the panels. The read is set beside a bare
// QXmlStreamReader pass over the same bytes, which is the floor any reader of the document has.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "document/plvreader.h"
#include "document/plvwriter.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"

#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <memory>

namespace {
QString g_document;

Placement at(double x, double y, double scale) {
  Placement p;
  p.pos = QPointF(x, y);
  p.scaleX = p.scaleY = scale;
  p.updateMatrix();
  return p;
}

// Scenes of 10 panels, each with a background and two moving layers kept in files, a camera
// with an end framing, captions and notes; an arrow on every fourth panel, a text box on every
// tenth and a dissolve after every fifth.
std::unique_ptr<Larkmere::StoryBoard> build(int panels) {
  auto sb = std::make_unique<Larkmere::StoryBoard>();
  const QString folder = QFileInfo(g_document).absolutePath() + "/Story/";
  Larkmere::Panel *previous = nullptr;
  for (int made = 0; made < panels;) {
    auto *scene = new Larkmere::Scene(true);
    for (int i = 0; i < 10 && made < panels; ++i, ++made) {
      auto *panel = new Larkmere::Panel(scene, false);
      panel->setTime(6 + made % 20);
      panel->setNote1(QStringLiteral("Panel %1").arg(made));
      panel->setTextCaption(0, QStringLiteral("<p>Line of dialogue %1</p>").arg(made));
      auto *sketch = new Sketch(panel);
      sketch->addLayer(new Layer(TFilePath(folder + "bg.png"), Placement(), false));
      for (int l = 0; l < 2; ++l) {
        auto *layer = new Layer(TFilePath(folder + "layer.png"), at(l * 10, 5, 1), false);
        layer->setPlacement(at(40 + l, 25, 1.5), Layer::EndMatrix);
        layer->setBBox(QRect(10 * l, 20, 200, 150));
        layer->setName(QStringLiteral("Layer %1").arg(l + 1));
        sketch->addLayer(layer);
      }
      auto *camera = new Camera();
      camera->setStartPos(QPointF(320, 240));
      camera->setEndPos(QPointF(360, 250));
      camera->setEndScale(0.8);
      sketch->setCamera(camera);
      if (made % 4 == 0) sketch->addArrow(QPointF(10, 10), QPointF(200, 120));
      if (made % 10 == 0) sketch->addText(QPointF(30, 30))->setHtml(QStringLiteral("<p>Rain</p>"));
      panel->setSketch(sketch);
      if (previous && made % 5 == 0) {
        auto *t = new DissolveTransition(previous, panel);
        previous->setEndTransition(t);
        panel->setStartTransition(t);
      }
      previous = panel;
    }
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
  return sb;
}

QByteArray write(Larkmere::StoryBoard *sb) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PlvWriter writer(sb, QFileInfo(g_document));
  writer.writeFile(&buffer, true);
  return buffer.data();
}

// A reader of the same document that only walks its tokens and looks at what ours looks at.
qint64 barePass(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QXmlStreamReader stream(&buffer);
  qint64 sink = 0;
  while (!stream.atEnd()) {
    stream.readNext();
    if (stream.isStartElement())
      sink += stream.name().size() + stream.attributes().size();
    else if (stream.isCharacters())
      sink += stream.text().size();
  }
  return sink;
}

struct Figures {
  int bytes = 0;
  double writeMs = 0;
  double readMs = 0;
  double bareMs = 0;
};

Figures measure(int panels, int runs) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Figures f;
  auto sb = build(panels);
  const QByteArray bytes = write(sb.get());
  f.bytes = int(bytes.size());
  f.writeMs = medianMs([&] { write(sb.get()); }, runs);

  std::vector<double> reads;
  for (int i = 0; i < runs; ++i) {
    // Each read fills a fresh current storyboard; replacing the last one is not timed.
    handle->setStoryBoard(new Larkmere::StoryBoard());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    PlvReader reader(handle->getStoryBoard(), QFileInfo(g_document));
    if (!reader.read(&buffer).ok()) std::printf("  the document did not read back\n");
    reads.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(reads.begin(), reads.end());
  f.readMs = reads[reads.size() / 2];
  if (handle->getStoryBoard()->getPanelCount() != panels)
    std::printf("  %d panels read back instead of %d\n", handle->getStoryBoard()->getPanelCount(),
                panels);
  handle->setStoryBoard(new Larkmere::StoryBoard());

  f.bareMs = medianMs([&] { keepAlive(barePass(bytes)); }, runs);
  return f;
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  QTemporaryDir folder;
  g_document = folder.filePath(QStringLiteral("Story.plv"));
  // Panels take their captions from the current storyboard.
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());

  const Figures small = measure(100, 21);
  const Figures large = measure(1000, 7);

  std::printf("Storyboard document, pictures neither loaded nor written\n");
  std::printf("                          100 panels    1000 panels    ratio (linear: 10)\n");
  std::printf("  document size        %9d B    %9d B  %7.1f\n", small.bytes, large.bytes,
              double(large.bytes) / small.bytes);
  std::printf("  write                %9.2f ms   %9.2f ms  %7.1f\n", small.writeMs, large.writeMs,
              large.writeMs / small.writeMs);
  std::printf("  read                 %9.2f ms   %9.2f ms  %7.1f\n", small.readMs, large.readMs,
              large.readMs / small.readMs);
  std::printf("  bare QXmlStreamReader %8.2f ms   %9.2f ms  %7.1f\n", small.bareMs, large.bareMs,
              large.bareMs / small.bareMs);
  std::printf("  read over bare pass  %9.2fx    %9.2fx     (goal: within 2x)\n",
              small.readMs / small.bareMs, large.readMs / large.bareMs);
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  return measuredWork({{"the read", small.readMs}, {"the bare pass", small.bareMs}}) ? 0 : 1;
}
