#pragma once

#include "model/layer.h"
#include "tsmartobject.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <map>
#include <vector>

class Layer;
namespace Larkmere {
class StoryBoard;
}

// Reads the pictures of the layers it is handed into the image cache, ahead of playback, so that
// painting a panel never waits for its files. It holds the layers, never their panels or the
// storyboard. One request slot: a new list replaces the one being read, between two layers.
// Started by the first request; sleeps between requests until destroyed.
class LoadPanelImagesThread : public QThread {
public:
  using Layers = std::vector<TSmartPointerT<Layer>>;

  LoadPanelImagesThread() = default;
  // Waits for the layer being read; returns at once while the thread sleeps.
  ~LoadPanelImagesThread() override;

  void loadPanelImages(Layers layers);
  // Drops the request and waits for the layer being read; the thread sleeps on.
  void cancel();
  // Layers read so far (tests).
  int readCount() const;

protected:
  void run() override;

private:
  mutable QMutex m_mutex;
  QWaitCondition m_wake, m_idle;
  Layers m_layers;
  bool m_pending = false, m_busy = false, m_abort = false;
  int m_read = 0;
  int m_epoch = 0; // counts cancels
};

// What the previewer asks of the preloader: every layer of the panels ahead, far enough ahead
// that short panels are read in time; the pictures read only to be shown are given back once
// their panel has played, so a long animatic does not keep them all. Lives on the GUI thread.
class PanelPreloader {
public:
  PanelPreloader() = default;
  ~PanelPreloader();
  PanelPreloader(const PanelPreloader &) = delete;
  PanelPreloader &operator=(const PanelPreloader &) = delete;

  // The panels after `panel` (a global index) are read: at least two, and as many as cover
  // `frames` frames.
  void preload(const Larkmere::StoryBoard *sb, int panel, int frames);
  // Panels before `panel` have been played: their pictures read here are given back.
  void played(int panel);
  // Stops reading, waits for the layer being read and gives back every picture read here.
  void cancel();
  LoadPanelImagesThread &thread() { return m_thread; }
  // Panels whose pictures were read here and are still held.
  int heldPanelCount() const { return int(m_read.size()); }

private:
  LoadPanelImagesThread m_thread;
  // The layers handed to the thread that were not in the cache yet, by panel.
  std::map<int, LoadPanelImagesThread::Layers> m_read;
  int m_furthest = -1;
};
