// Frame arithmetic of a large storyboard: update() and getPanelByFrame over 10 000 panels beside
// the same for 100 panels, measured in the same run. update() is linear in the panels; a lookup
// should grow with the logarithm of the panel count only.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include "tsystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Scenes of up to 100 panels of 1 to 48 frames. The storyboard is not the current one, so the
// duration changes do not update it while it is built.
std::unique_ptr<Larkmere::StoryBoard> build(int panels) {
  auto sb = std::make_unique<Larkmere::StoryBoard>();
  QRandomGenerator rng(11);
  for (int made = 0; made < panels;) {
    auto *scene = new Larkmere::Scene(true);
    for (int i = 0; i < 100 && made < panels; ++i, ++made)
      (new Larkmere::Panel(scene, false))->setTime(1 + rng.bounded(48));
    sb->insertSceneEntry(sb->getSceneCount(), scene);
  }
  sb->renumberScenes();
  sb->update();
  return sb;
}

struct Figures {
  double updateUs;
  double lookupsPerSecond;
  double walkLookupsPerSecond;
  double lookupsMs, walksMs; // the timed loops themselves
};

// What the frame map replaces: walking the scenes and their panels for every lookup.
Larkmere::Panel *walkToFrame(const Larkmere::StoryBoard &sb, int frame) {
  for (int s = 0; s < sb.getSceneCount(); ++s) {
    Larkmere::Scene *scene = sb.getScene(s);
    int start = 0;
    if (Larkmere::Panel *p = scene->getPanelByFrame(frame, start)) return p;
    frame -= scene->getFrameCount();
  }
  return nullptr;
}

Figures measure(int panels) {
  auto sb = build(panels);
  Figures f{};
  f.updateUs = medianUs([&] { sb->update(); }, 31);

  const int lookups = 2000000;
  std::vector<int> frames(lookups);
  QRandomGenerator rng(5);
  for (int &frame : frames)
    frame = rng.bounded(sb->getTotalFrameCount());
  quintptr sink = 0;
  const double us = medianUs(
      [&] {
        for (int frame : frames)
          sink += quintptr(sb->getPanelByFrame(frame));
        keepAlive(sink);
      },
      5);
  f.lookupsPerSecond = lookups / (us / 1e6);
  f.lookupsMs = us / 1e3;

  const int walks = 2000;
  const double walkUs = medianUs(
      [&] {
        for (int i = 0; i < walks; ++i)
          sink += quintptr(walkToFrame(*sb, frames[size_t(i)]));
        keepAlive(sink);
      },
      5);
  f.walkLookupsPerSecond = walks / (walkUs / 1e6);
  f.walksMs = walkUs / 1e3;
  return f;
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  // Panels are made for the current storyboard; this one stays empty.
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());

  const Figures small = measure(100);
  const Figures large = measure(10000);

  std::printf("Storyboard frame arithmetic\n");
  std::printf("                       100 panels   10000 panels    ratio\n");
  std::printf("  update()          %10.1f us  %10.1f us  %7.1f  (linear would be 100)\n",
              small.updateUs, large.updateUs, large.updateUs / small.updateUs);
  std::printf("  getPanelByFrame   %10.2f M/s  %10.2f M/s  %7.2f  (slowdown; log2 ratio %.1f)\n",
              small.lookupsPerSecond / 1e6, large.lookupsPerSecond / 1e6,
              small.lookupsPerSecond / large.lookupsPerSecond,
              std::log2(10000.0) / std::log2(100.0));
  std::printf(
      "  walk over scenes  %10.2f M/s  %10.2f M/s  %7.2f  (the search the index replaces)\n",
      small.walkLookupsPerSecond / 1e6, large.walkLookupsPerSecond / 1e6,
      small.walkLookupsPerSecond / large.walkLookupsPerSecond);
  std::printf("  index over walk at 10000 panels: %.0fx faster\n",
              large.lookupsPerSecond / large.walkLookupsPerSecond);
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  return measuredWork({{"the lookups", small.lookupsMs}, {"the walks", small.walksMs}}) ? 0 : 1;
}
