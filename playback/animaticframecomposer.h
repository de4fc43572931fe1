#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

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

  // How often a panel's picture was composed afresh (tests).
  int composedCount() const { return m_composed; }

private:
  QImage still(Larkmere::Panel *panel);
  const QImage &otherPanel(Larkmere::Panel *panel, Transition *t);

  QSize m_size{1, 1};
  bool m_objects = false;
  int m_composed = 0;
  // The last panel's picture: the whole frame when its camera stays, else the canvas.
  Larkmere::Panel *m_stillPanel = nullptr;
  QImage m_still;
  bool m_stillIsFrame = false;
  // The other panel's picture of the last dissolve or wipe.
  Larkmere::Panel *m_otherFor = nullptr;
  Transition *m_otherTransition = nullptr;
  QImage m_other;
};
