#pragma once

#include "model/sketch.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <atomic>
#include <memory>

class QPainter;
class Transition;
namespace Larkmere {
class Panel;
}

// The texts burned into a frame and where; empty texts of switched-on labels are drawn empty.
struct AnimaticFrameLabels {
  QString timeCode, sceneNumber, episodeCode, sceneTimeCode;
  bool showTimeCode = true, showSceneNumber = false, showEpisodeCode = false,
       showSceneTimeCode = false;
  short position = 0; // 0 along the bottom edge, else along the top
};

// Composes the frames the previewer shows, at the size they are shown: a panel's sketch through
// its camera at a frame, with layer animation and its transitions, and the labels. A panel whose
// picture does not change from frame to frame is composed once and reused; the other panel's
// picture of a dissolve or wipe once per transition. Lives on the GUI thread.
class AnimaticFrameComposer {
public:
  // A new size drops what was composed.
  void setFrameSize(const QSize &size);
  QSize frameSize() const { return m_size; }
  void setIncludeObjects(bool on);
  // Forgets every composed picture: the storyboard or a sketch changed.
  void clear();

  // Frame k of the panel, opaque, at the frame size; white without a sketch.
  QImage compose(Larkmere::Panel *panel, int k);
  // Burns the labels into a frame of the frame size, with a font sized by its height.
  void drawLabels(QImage &frame, const AnimaticFrameLabels &labels) const;
  // Draws them over a frame of that size painted at the painter's origin.
  void drawLabels(QPainter &p, const QSize &frame, const AnimaticFrameLabels &labels) const;

  // What a worker needs to compose a panel's still picture, the picture of its frames without a
  // transition, off this thread: taken here, composed there, adopted here.
  struct StillJob {
    Larkmere::Panel *panel = nullptr; // names the picture; never touched off this thread
    int generation = 0;
    Sketch::Snapshot sketch;
    bool objects = false;
    bool framed = false; // the camera stays: the frame itself, else the canvas
    QTransform camera;
    QSize size;
    QImage picture;
    std::atomic<bool> done{false};
  };
  // Null where the panel has no still picture or only this thread may draw it.
  std::shared_ptr<StillJob> stillJob(Larkmere::Panel *panel) const;
  // On any thread: the picture still() composes, into the job, which is then done.
  static void composeStill(StillJob &job);
  // A done job's picture becomes the panel's still, unless the composer was cleared since.
  void adoptStill(const StillJob &job);
  bool hasStill(const Larkmere::Panel *panel) const {
    return m_stillPanel == panel && !m_still.isNull();
  }
  // Counts clear()s: a job taken before one is not adopted.
  int generation() const { return m_generation; }

  // How often a panel's picture was composed afresh on this thread (tests).
  int composedCount() const { return m_composed; }

private:
  QImage still(Larkmere::Panel *panel);
  // The composed canvas, framed at the size by a camera that stays.
  static QImage frameStill(const QImage &canvas, const QTransform &camera, const QSize &size);
  const QImage &otherPanel(Larkmere::Panel *panel, Transition *t);

  QSize m_size{1, 1};
  bool m_objects = false;
  int m_composed = 0;
  int m_generation = 0;
  // The last panel's picture: the whole frame when its camera stays, else the canvas.
  Larkmere::Panel *m_stillPanel = nullptr;
  QImage m_still;
  bool m_stillIsFrame = false;
  // The other panel's picture of the last dissolve or wipe.
  Larkmere::Panel *m_otherFor = nullptr;
  Transition *m_otherTransition = nullptr;
  QImage m_other;
};
