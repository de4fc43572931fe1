// The thumbnails of a storyboard as a user meets them, at 250 and 2000 panels: the program's
// own writer saves the document, and a session of the user's opens the main window (1280x800),
// loads the document through it and shows it in the Columns layout. Then Alt+4 shows the
// Thumbnails layout, for the first time in the window (its view not laid out yet, as after a
// start of the program); back in Columns a drag of panel 1 onto panel 3 moves it (the panel
// command the drag uses), Ctrl+Z and Ctrl+Y take the move back and do it again, and Ctrl+A adds
// a panel behind panel 4. Each step is timed up to the next paint of the window, the median of
// several sessions. The 250-panel figures are the baseline: the goal is each 2000-panel step at
// most 16 times as long (a cost in proportion to the panels is 8 times).
//
// Options: --runs N (sessions per count, default 3), --scene-size K (panels per scene; default
// all in one scene, where a move renumbers every panel). A step whose set-up does not hold (an
// item for each panel laid out in rows, the moved panel where the drop puts it, Undo giving back
// the order, Redo the move, the new panel behind panel 4) has measured nothing, and the benchmark
// exits non-zero. Run it pinned to two cores: taskset -c 0,1 build/bench/bench_thumbnailsload

#include "benchstoryboard.h"
#include "benchutil.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelcmd.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <cstring>

namespace {

struct Figures {
  double thumbnails = 0, move = 0, undo = 0, redo = 0, add = 0;
};

// A small drawing of its own on the panel's background: a frame and a disc placed by the seed.
void drawSmallPicture(Layer *layer, int seed) {
  QImage image = layer->getImage();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 3));
  p.drawRect(image.rect().adjusted(10, 10, -10, -10));
  p.setBrush(QColor::fromHsv(seed * 37 % 360, 160, 200));
  p.drawEllipse(QPoint(40 + seed * 13 % (image.width() - 80), image.height() / 2), 30, 30);
  p.end();
  layer->setStatus(Layer::Modified);
}

// Writes a storyboard of `panels` panels in scenes of `sceneSize` on a 320x180 canvas, each
// panel with one drawn layer, through the program's own writer.
bool writeDocument(const QString &path, int panels, int sceneSize) {
  newStoryBoard(panels, sceneSize, QSize(320, 180), [](Larkmere::Scene *scene, int made) {
    auto *panel = new Larkmere::Panel(scene, true);
    panel->setTime(12);
    drawSmallPicture(panel->getSketch()->getLayer(0), made);
  });
  DocumentController writer;
  return writer.saveFile(path);
}

void settle(QWidget *window) {
  QCoreApplication::processEvents();
  window->grab();
}

template <class F> double timedToPaint(QWidget *window, F step) {
  QElapsedTimer timer;
  timer.start();
  step();
  settle(window);
  return timer.nsecsElapsed() / 1e6;
}

// The panels of every scene, in order: what Undo must give back.
QList<QList<Larkmere::Panel *>> order(const Larkmere::StoryBoard *sb) {
  QList<QList<Larkmere::Panel *>> scenes;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    QList<Larkmere::Panel *> &panels = scenes.emplace_back();
    for (int p = 0; p < sb->getScene(s)->getPanelCount(); ++p)
      panels << sb->getScene(s)->getPanel(p);
  }
  return scenes;
}

// Whether the thumbnails scene holds one item for each panel, in panel order, laid out in rows.
bool itemsFollow(MainWindow &window, const Larkmere::StoryBoard *sb) {
  const ThumbnailsScene *scene = window.getThumbnailsScene();
  const int count = sb->getPanelCount();
  if (scene->getItemCount() != count) return false;
  for (int i = 0; i < count; ++i)
    if (scene->getItem(i)->getPanel() != sb->getPanel(i)) return false;
  return scene->getItem(count - 1)->pos().y() > scene->getItem(0)->pos().y();
}

// Ctrl+A behind panel 4, made current as a click on it does, timed; false when the new panel
// does not stand behind it in its scene.
bool addPanelHolds(MainWindow &window, Larkmere::StoryBoard *sb, Figures &figures) {
  Larkmere::Panel *current = sb->getPanel(3);
  TApp::instance()->getPanelHandle()->setPanel(current);
  settle(&window);
  const int panels = sb->getPanelCount();
  figures.add = timedToPaint(&window, [&] { window.getAction("&Add Panel")->trigger(); });
  Larkmere::Panel *added = sb->getPanel(4);
  if (sb->getPanelCount() == panels + 1 && added && added->getScene() == current->getScene())
    return true;
  return std::printf("  Add Panel did not hold\n"), false;
}

// The document loaded into the window and the user's steps on it, each timed; false with the
// step that did not hold.
bool stepsHold(MainWindow &window, const QString &document, int panels, Figures &figures) {
  for (const char *action : {"&Columns", "&Thumbnails", "&Undo", "&Redo", "&Add Panel"})
    if (!window.getAction(action)) return std::printf("  no action %s\n", action), false;
  if (!window.loadFile(document)) return std::printf("  the document did not load\n"), false;
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (sb->getPanelCount() != panels) return std::printf("  the document lost panels\n"), false;
  window.getAction("&Columns")->trigger();
  settle(&window);
  figures.thumbnails = timedToPaint(&window, [&] { window.getAction("&Thumbnails")->trigger(); });
  if (!itemsFollow(window, sb)) return std::printf("  the thumbnails miss panels\n"), false;
  window.getAction("&Columns")->trigger();
  settle(&window);

  const QList<QList<Larkmere::Panel *>> before = order(sb);
  Larkmere::Panel *first = sb->getPanel(0);
  // Panel 1 dropped on panel 3, as PanelView::dropPanel moves it: behind panel 3.
  figures.move = timedToPaint(&window, [] { PanelCmd::movePanels({0}, 3); });
  const bool moved = sb->getPanel(2) == first && sb->getPanelCount() == panels;
  const QList<QList<Larkmere::Panel *>> after = order(sb);
  figures.undo = timedToPaint(&window, [&] { window.getAction("&Undo")->trigger(); });
  const bool undone = order(sb) == before;
  figures.redo = timedToPaint(&window, [&] { window.getAction("&Redo")->trigger(); });
  const bool redone = order(sb) == after;
  if (!moved || !undone || !redone)
    return std::printf("  move %d, undo %d, redo %d did not hold\n", moved, undone, redone), false;
  return addPanelHolds(window, sb, figures);
}

// A session of the user's: the main window opened, the document loaded, Columns shown, then
// the steps timed; false with the step that did not hold. The Thumbnails layout is shown for
// the first time in the window, as after a start of the program.
bool runOnce(const QString &document, int panels, Figures &figures) {
  MainWindow window;
  window.resize(1280, 800);
  window.show();
  settle(&window);
  const bool ok = stepsHold(window, document, panels, figures);
  TApp::instance()->getPanelHandle()->setPanel(nullptr);
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  return ok;
}

// The median figures of `runs` sessions on a document of `panels` panels.
bool measure(int panels, int sceneSize, int runs, Figures &median) {
  QTemporaryDir folder;
  const QString document = folder.filePath(QStringLiteral("Story.plv"));
  if (!writeDocument(document, panels, sceneSize))
    return std::printf("  the document could not be written\n"), false;
  std::vector<Figures> all(static_cast<size_t>(runs));
  for (Figures &figures : all)
    if (!runOnce(document, panels, figures)) return false;
  const auto mid = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures &f : all)
      values.push_back(f.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  median = {mid(&Figures::thumbnails), mid(&Figures::move), mid(&Figures::undo),
            mid(&Figures::redo), mid(&Figures::add)};
  return true;
}

int option(int argc, char *argv[], const char *name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
  return fallback;
}

} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  const int runs = option(argc, argv, "--runs", 3);
  const int sceneSize = option(argc, argv, "--scene-size", 1 << 30);
  Figures warm, baseline, ours;
  // First-use costs (fonts, style, the writer) out of the figures.
  if (!measure(20, sceneSize, 1, warm) || !measure(250, sceneSize, runs, baseline) ||
      !measure(2000, sceneSize, runs, ours))
    return 1;
  if (!measuredWork({{"Thumbnails, 250", baseline.thumbnails},
                     {"move, 250", baseline.move},
                     {"undo, 250", baseline.undo},
                     {"redo, 250", baseline.redo},
                     {"Add Panel, 250", baseline.add}}))
    return 1;
  std::printf("Thumbnails of a loaded storyboard, %s, 1280x800 window (median of %d sessions)\n",
              sceneSize >= 2000 ? "one scene"
                                : qPrintable(QStringLiteral("scenes of %1").arg(sceneSize)),
              runs);
  std::printf("  %-34s %12s %12s   %s\n", "step, up to the next paint", "250 panels", "2000 panels",
              "ratio (goal at most 16; linear is 8)");
  const auto row = [](const char *what, double base, double our) {
    std::printf("  %-34s %9.1f ms %9.1f ms   %.2f\n", what, base, our, our / base);
  };
  row("Alt+4 from Columns, first time", baseline.thumbnails, ours.thumbnails);
  row("move panel 1 onto panel 3", baseline.move, ours.move);
  row("Ctrl+Z of the move", baseline.undo, ours.undo);
  row("Ctrl+Y of the move", baseline.redo, ours.redo);
  row("Ctrl+A behind panel 4", baseline.add, ours.add);
  return 0;
}
