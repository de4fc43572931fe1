#include "playback/loadpanelimagesthread.h"

#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timagecache.h"

#include <climits>

LoadPanelImagesThread::~LoadPanelImagesThread() {
  {
    QMutexLocker lock(&m_mutex);
    m_abort = true;
    m_pending = false;
    m_wake.wakeAll();
  }
  wait();
}

void LoadPanelImagesThread::loadPanelImages(Layers layers) {
  QMutexLocker lock(&m_mutex);
  m_layers = std::move(layers);
  m_pending = true;
  if (isRunning())
    m_wake.wakeAll();
  else
    start(QThread::NormalPriority);
}

void LoadPanelImagesThread::cancel() {
  Layers dropped;
  QMutexLocker lock(&m_mutex);
  m_pending = false;
  ++m_epoch;
  dropped.swap(m_layers);
  while (m_busy)
    m_idle.wait(&m_mutex);
}

int LoadPanelImagesThread::readCount() const {
  QMutexLocker lock(&m_mutex);
  return m_read;
}

void LoadPanelImagesThread::run() {
  QMutexLocker lock(&m_mutex);
  for (;;) {
    while (!m_pending && !m_abort)
      m_wake.wait(&m_mutex);
    if (m_abort) break;
    Layers layers;
    layers.swap(m_layers);
    m_pending = false;
    m_busy = true;
    const int epoch = m_epoch;
    for (const TSmartPointerT<Layer> &layer : layers) {
      // A newer list, a cancel or the end: the rest is not read.
      if (m_pending || m_abort || epoch != m_epoch) break;
      lock.unlock();
      // Only the cache entry matters; the layer counts as read only to be shown.
      layer->getRaster(false);
      lock.relock();
      ++m_read;
    }
    m_busy = false;
    m_idle.wakeAll();
    lock.unlock();
    layers.clear(); // let go of the layers outside the lock
    lock.relock();
  }
}

PanelPreloader::~PanelPreloader() { cancel(); }

void PanelPreloader::preload(const Larkmere::StoryBoard *sb, int panel, int frames) {
  if (!sb) return;
  LoadPanelImagesThread::Layers layers;
  int covered = 0;
  for (int i = panel + 1, n = 0; i < sb->getPanelCount() && (n < 2 || covered < frames); ++i, ++n) {
    const Larkmere::Panel *p = sb->getPanel(i);
    const Sketch *s = p ? p->getSketch() : nullptr;
    covered += p ? p->getTime() : 0;
    if (!s) continue;
    for (int k = 0; k < s->getLayerCount(); ++k) {
      Layer *l = s->getLayer(k);
      layers.push_back(TSmartPointerT<Layer>(l));
      // Pictures not in memory yet are read here only to be shown: they are given back later.
      if (i > m_furthest && !TImageCache::instance()->isCached(l->getCacheId()))
        m_read[i].push_back(TSmartPointerT<Layer>(l));
    }
    m_furthest = std::max(m_furthest, i);
  }
  if (!layers.empty()) m_thread.loadPanelImages(std::move(layers));
}

void PanelPreloader::played(int panel) {
  for (auto it = m_read.begin(); it != m_read.end() && it->first < panel;) {
    for (const TSmartPointerT<Layer> &l : it->second)
      l->releaseShownPicture();
    it = m_read.erase(it);
  }
}

void PanelPreloader::cancel() {
  m_thread.cancel();
  played(INT_MAX);
  m_furthest = -1;
}
