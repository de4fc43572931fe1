#include "playback/loadpanelimagesthread.h"

#include "model/layer.h"
#include "model/panel.h"
#include "model/shownpictures.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timagecache.h"

#include <climits>

LoadPanelImagesThread::~LoadPanelImagesThread() { stop(); }

void LoadPanelImagesThread::loadPanelImages(Layers layers) {
  Layers old;
  QMutexLocker lock(&mutex());
  old.swap(m_layers);
  m_layers = std::move(layers);
  requested();
}

int LoadPanelImagesThread::readCount() const {
  QMutexLocker lock(&mutex());
  return m_read;
}

void LoadPanelImagesThread::take() { m_working.swap(m_layers); }

void LoadPanelImagesThread::work() {
  for (const TSmartPointerT<Layer> &layer : m_working) {
    // A newer list, a cancel or the end: the rest is not read.
    if (!wanted()) break;
    // Only the cache entry matters; the layer counts as read only to be shown.
    layer->getRaster(false);
    QMutexLocker lock(&mutex());
    ++m_read;
  }
}

void LoadPanelImagesThread::finish(bool) { m_working.clear(); }

void LoadPanelImagesThread::forget() { m_layers.clear(); }

PanelPreloader::~PanelPreloader() { cancel(); }

void PanelPreloader::preload(const Larkmere::StoryBoard *sb, int panel, int frames) {
  if (!sb) return;
  // Playback went back (a loop): the panels ahead are read again.
  if (panel < m_last) m_furthest = panel;
  m_last = panel;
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
      releaseShownPicture(l.getPointer());
    it = m_read.erase(it);
  }
}

void PanelPreloader::cancel() {
  m_thread.cancel();
  played(INT_MAX);
  m_furthest = m_last = -1;
}
