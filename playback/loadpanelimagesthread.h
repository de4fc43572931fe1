#pragma once

#include "model/layer.h"
#include "playback/animaticframecomposer.h"
#include "playback/requestthread.h"
#include "tsmartobject.h"

#include <map>
#include <vector>

class Layer;
namespace Larkmere {
class StoryBoard;
}

// Reads the pictures of the layers it is handed into the image cache, ahead of playback, so that
// painting a panel never waits for its files, and composes the still pictures of their panels
// it is handed, so that showing a panel never waits for them. It holds the layers and copies of
// the sketches, never their panels or the storyboard. One request slot: a new list replaces the
// one being read, between two layers. Started by the first request; sleeps between requests
// until destroyed. It also frees the pictures handed back to it: giving back a panel's megabytes
// takes milliseconds the GUI thread is better spent showing frames with.
class LoadPanelImagesThread : public RequestThread {
public:
  using Layers = std::vector<TSmartPointerT<Layer>>;
  using StillJob = AnimaticFrameComposer::StillJob;
  // One panel's layers, and its still picture to compose once they are read (or null).
  struct PanelLoad {
    Layers layers;
    std::shared_ptr<StillJob> still;
  };
  // Pictures nobody is to use again, freed on this thread.
  struct Garbage {
    std::vector<TImageP> pictures;
    std::vector<std::shared_ptr<StillJob>> stills;
    bool empty() const { return pictures.empty() && stills.empty(); }
  };

  LoadPanelImagesThread() = default;
  // Waits for the layer being read; returns at once while the thread sleeps.
  ~LoadPanelImagesThread() override;

  void loadPanelImages(Layers layers);
  // The garbage is freed before the panels are read; on the caller's thread when the last
  // garbage is still waiting for the worker, or on a cancel.
  void loadPanels(std::vector<PanelLoad> panels, Garbage garbage = {});
  // Waits until the job is done, at most the time given; whether it is.
  bool waitComposed(const StillJob &job, int ms);
  // Layers read so far (tests).
  int readCount() const;

protected:
  void take() override;
  void work() override;
  void finish(bool) override;
  void forget() override;

private:
  std::vector<PanelLoad> m_panels, m_working;
  Garbage m_garbage, m_freeing;
  int m_read = 0;
  QWaitCondition m_composed;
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
  // `frames` frames. With a composer, their still pictures are composed as it would compose them.
  // The panels before `panel` have played: their pictures are given back as played() does, and
  // freed on the worker.
  void preload(const Larkmere::StoryBoard *sb, int panel, int frames,
               const AnimaticFrameComposer *composer = nullptr);
  // The panel's still picture composed ahead for the composer, or null when it is not ready.
  std::shared_ptr<const LoadPanelImagesThread::StillJob>
  composedStill(const Larkmere::Panel *panel) const;
  // Waits for the still picture asked for the panel, at most the time given; false when none
  // was asked for or it is not ready in time.
  bool waitComposed(const Larkmere::Panel *panel, int ms);
  // Panels before `panel` have been played: their pictures read here are given back, at once.
  // (preload() gives them back too, and has them freed on the worker.)
  void played(int panel);
  // Stops reading, waits for the layer being read and gives back every picture read here.
  void cancel();
  LoadPanelImagesThread &thread() { return m_thread; }
  // Panels whose pictures were read here and are still held.
  int heldPanelCount() const { return int(m_read.size()); }

private:
  // Gives back what was read and composed for the panels played before `panel`; the still picture
  // of the panel just before stays asked for, since the composer may still show it.
  LoadPanelImagesThread::Garbage giveBack(int panel, bool keepPrevious);
  std::shared_ptr<LoadPanelImagesThread::StillJob> stillJob(int i, Larkmere::Panel *panel,
                                                            const AnimaticFrameComposer &composer);

  LoadPanelImagesThread m_thread;
  // The layers handed to the thread that were not in the cache yet, by panel.
  std::map<int, LoadPanelImagesThread::Layers> m_read;
  // The still pictures asked for, by panel, until their panel has played.
  std::map<int, std::shared_ptr<LoadPanelImagesThread::StillJob>> m_stills;
  int m_furthest = -1; // the last panel handed over
  int m_last = -1;     // the panel of the last request
};
