#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// What is burnt into animatic frames, as the preferences say.
struct AnimaticLabelSettings {
  bool timeCode = false, sceneNumber = false, episodeCode = false, sceneTimeCode = false;
  short position = 0; // 0 along the bottom edge, else along the top
  // The scene number of a panel as the storyboard handle formats it.
  std::function<QString(Larkmere::Panel *)> sceneNumberText;
  bool any() const { return timeCode || sceneNumber || episodeCode || sceneTimeCode; }
};

// Composes the frames of animatic movies: each panel's sketch under its camera move, with its
// layer animation and transitions, the labels burnt in. Shared by the movie exports.
class AnimaticRenderer {
public:
  // rangeStart is the storyboard frame the export begins at.
  AnimaticRenderer(Larkmere::StoryBoard *sb, const QSize &frameSize, int rangeStart,
                   bool includeObjects, AnimaticLabelSettings labels);

  // The font of the labels: bold, sized by the frame height, never below one pixel.
  static QFont labelFont(int frameHeight);
  // The size of frames of a camera divided by shrink, at least 1x1.
  static QSize frameSize(const QSize &cameraSize, int shrink);

  // Handed each frame in order with the number of frames rendered before it; false stops.
  using FrameSink = std::function<bool(const QImage &frame, int runningIndex)>;
  // Renders the panel's frames; false when the sink stopped it.
  bool renderPanel(Larkmere::Panel *panel, const FrameSink &sink);
  int getRunningIndex() const { return m_runningIndex; }

  // Whether the panel's camera moves (both framings set).
  static bool cameraMoves(const Larkmere::Panel *panel);
  // Draws what frame k of the panel adds to the picture under the painter's matrix: the
  // layers at the frame, and the other panel's picture during a transition. The transition's
  // clip and framing are in pixels of the renderer's frame size. The other panel's picture is
  // composed here unless the caller kept it (`other`).
  void drawFrameContent(QPainter &p, Larkmere::Panel *panel, int k,
                        const QImage *other = nullptr) const;

private:
  bool renderStatic(Larkmere::Panel *panel, const QImage &still, const FrameSink &sink);
  bool renderMoving(Larkmere::Panel *panel, const QImage &still, const FrameSink &sink);
  QImage labelled(const QImage &frame, Larkmere::Panel *panel) const;
  bool deliver(const QImage &frame, Larkmere::Panel *panel, const FrameSink &sink);

  Larkmere::StoryBoard *m_sb;
  QSize m_size;
  int m_rangeStart;
  bool m_objects;
  AnimaticLabelSettings m_labels;
  QFont m_font;
  int m_runningIndex = 0;
};
