#include "playback/loadpanelimagesthread.h"

#include "model/layer.h"
#include "model/panel.h"
#include "model/shownpictures.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timagecache.h"

#include <QDeadlineTimer>

#include <climits>

LoadPanelImagesThread::~LoadPanelImagesThread() { stop(); }

void LoadPanelImagesThread::loadPanelImages(Layers layers) {
  std::vector<PanelLoad> panels(1);
  panels.front().layers = std::move(layers);
  loadPanels(std::move(panels));
}

void LoadPanelImagesThread::loadPanels(std::vector<PanelLoad> panels, Garbage garbage) {
  std::vector<PanelLoad> old;
  Garbage freedHere;
  QMutexLocker lock(&mutex());
  old.swap(m_panels);
  m_panels = std::move(panels);
  // A worker that has not taken the last garbage yet gets no more: on a starved machine the
  // pictures would pile up. These are freed here, once the lock is let go.
  if (m_garbage.empty())
    m_garbage = std::move(garbage);
  else
    freedHere = std::move(garbage);
  requested();
}

int LoadPanelImagesThread::readCount() const {
  QMutexLocker lock(&mutex());
  return m_read;
}

void LoadPanelImagesThread::take() {
  m_working.swap(m_panels);
  m_freeing = std::move(m_garbage);
  m_garbage = Garbage();
}

void LoadPanelImagesThread::work() {
  m_freeing = Garbage();
  for (const PanelLoad &panel : m_working) {
    for (const TSmartPointerT<Layer> &layer : panel.layers) {
      // A newer list, a cancel or the end: the rest is not read.
      if (!wanted()) return;
      // Only the cache entry matters; the layer counts as read only to be shown.
      layer->getRaster(false);
      QMutexLocker lock(&mutex());
      ++m_read;
    }
    if (!panel.still || panel.still->done.load(std::memory_order_acquire)) continue;
    if (!wanted()) return;
    AnimaticFrameComposer::composeStill(*panel.still);
    QMutexLocker lock(&mutex());
    m_composed.wakeAll();
  }
}

bool LoadPanelImagesThread::waitComposed(const StillJob &job, int ms) {
  QDeadlineTimer deadline(ms);
  QMutexLocker lock(&mutex());
  while (!job.done.load(std::memory_order_acquire))
    if (!m_composed.wait(&mutex(), deadline)) break;
  return job.done.load(std::memory_order_acquire);
}

void LoadPanelImagesThread::finish(bool) { m_working.clear(); }

void LoadPanelImagesThread::forget() {
  m_panels.clear();
  m_garbage = Garbage();
}

PanelPreloader::~PanelPreloader() { cancel(); }

void PanelPreloader::preload(const Larkmere::StoryBoard *sb, int panel, int frames,
                             const AnimaticFrameComposer *composer) {
  if (!sb) return;
  LoadPanelImagesThread::Garbage garbage = giveBack(panel, true);
  // Playback went back (a loop): the panels ahead are read again.
  if (panel < m_last) m_furthest = panel;
  m_last = panel;
  std::vector<LoadPanelImagesThread::PanelLoad> panels;
  int covered = 0;
  for (int i = panel + 1, n = 0; i < sb->getPanelCount() && (n < 2 || covered < frames); ++i, ++n) {
    Larkmere::Panel *p = sb->getPanel(i);
    const Sketch *s = p ? p->getSketch() : nullptr;
    covered += p ? p->getTime() : 0;
    if (!s) continue;
    LoadPanelImagesThread::PanelLoad load;
    for (int k = 0; k < s->getLayerCount(); ++k) {
      Layer *l = s->getLayer(k);
      load.layers.push_back(TSmartPointerT<Layer>(l));
      // Pictures not in memory yet are read here only to be shown: they are given back later.
      if (i > m_furthest && !TImageCache::instance()->isCached(l->getCacheId()))
        m_read[i].push_back(TSmartPointerT<Layer>(l));
    }
    m_furthest = std::max(m_furthest, i);
    if (composer) load.still = stillJob(i, p, *composer);
    panels.push_back(std::move(load));
  }
  // Nothing more to read at the end: the garbage is freed here.
  if (!panels.empty()) m_thread.loadPanels(std::move(panels), std::move(garbage));
}

// The job of the panel's still picture, asked for once for each state of the composer.
std::shared_ptr<LoadPanelImagesThread::StillJob>
PanelPreloader::stillJob(int i, Larkmere::Panel *panel, const AnimaticFrameComposer &composer) {
  std::shared_ptr<LoadPanelImagesThread::StillJob> &job = m_stills[i];
  if (!job || job->panel != panel || job->generation != composer.generation())
    job = composer.stillJob(panel);
  return job;
}

std::shared_ptr<const LoadPanelImagesThread::StillJob>
PanelPreloader::composedStill(const Larkmere::Panel *panel) const {
  const auto it = panel ? m_stills.find(panel->getGlobalIndex()) : m_stills.end();
  if (it == m_stills.end() || !it->second || it->second->panel != panel ||
      !it->second->done.load(std::memory_order_acquire))
    return nullptr;
  return it->second;
}

bool PanelPreloader::waitComposed(const Larkmere::Panel *panel, int ms) {
  const auto it = panel ? m_stills.find(panel->getGlobalIndex()) : m_stills.end();
  if (it == m_stills.end() || !it->second || it->second->panel != panel) return false;
  return m_thread.waitComposed(*it->second, ms);
}

LoadPanelImagesThread::Garbage PanelPreloader::giveBack(int panel, bool keepPrevious) {
  LoadPanelImagesThread::Garbage garbage;
  const auto stillsEnd = m_stills.lower_bound(keepPrevious ? panel - 1 : panel);
  for (auto it = m_stills.begin(); it != stillsEnd; ++it)
    if (it->second) garbage.stills.push_back(std::move(it->second));
  m_stills.erase(m_stills.begin(), stillsEnd);
  for (auto it = m_read.begin(); it != m_read.end() && it->first < panel;) {
    for (const TSmartPointerT<Layer> &l : it->second)
      if (TImageP picture = releaseShownPicture(l.getPointer()))
        garbage.pictures.push_back(std::move(picture));
    it = m_read.erase(it);
  }
  return garbage;
}

void PanelPreloader::played(int panel) { giveBack(panel, false); }

void PanelPreloader::cancel() {
  m_thread.cancel();
  played(INT_MAX);
  m_furthest = m_last = -1;
}
