/*
 * Turns storyboard panels into a run of finished frames, each handed to a sink. renderPanel()
 * composes the panel's picture once and picks the still or the moving camera path; both fall back
 * on drawFrameContent() for animation or transitions and pass each frame through deliver(), which
 * adds labels and counts. That count carries on from panel to panel and feeds the time labels, so
 * panels must come in playing order. A false from the sink ends the panel at once and is passed up
 * to the caller.
 */
#include "export/animaticrenderer.h"

#include "export/exportcmd.h"
#include "model/camera.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/transition.h"
#include "timecode.h"

#include <QPainter>

#include <algorithm>

AnimaticRenderer::AnimaticRenderer(Larkmere::StoryBoard *sb, const QSize &frameSize, int rangeStart,
                                   bool includeObjects, AnimaticLabelSettings labels)
    : m_sb(sb), m_size(frameSize), m_rangeStart(rangeStart), m_objects(includeObjects),
      m_labels(std::move(labels)), m_font(labelFont(frameSize.height())) {}

QFont AnimaticRenderer::labelFont(int frameHeight) {
  QFont font;
  // A frame under 25 pixels high would ask for a font of size 0, which Qt refuses.
  font.setPixelSize(std::max(1, int(0.04 * frameHeight)));
  font.setWeight(QFont::Bold);
  return font;
}

// Integer division drops the remainder, so 1919 x 1080 with shrink 2 gives 959 x 540; a shrink
// below 1 counts as 1, and neither side falls below 1.
QSize AnimaticRenderer::frameSize(const QSize &cameraSize, int shrink) {
  shrink = std::max(1, shrink);
  return QSize(std::max(1, cameraSize.width() / shrink), std::max(1, cameraSize.height() / shrink));
}

bool AnimaticRenderer::cameraMoves(const Larkmere::Panel *panel) {
  const Sketch *s = panel ? panel->getSketch() : nullptr;
  const Camera *c = s ? s->getCamera() : nullptr;
  return c && c->hasStart && c->hasEnd;
}

// False means only that the sink stopped. A panel without a sketch or with no duration delivers
// nothing, leaves the frame count alone and returns true, so the run goes on.
bool AnimaticRenderer::renderPanel(Larkmere::Panel *panel, const FrameSink &sink) {
  Sketch *s = panel ? panel->getSketch() : nullptr;
  if (!s || panel->getTime() <= 0) return true;
  const QImage still = s->getOverallImage(false, m_objects, Qt::white, 1.0, true);
  return cameraMoves(panel) ? renderMoving(panel, still, sink) : renderStatic(panel, still, sink);
}

// The picture is composed once; only animation or a transition redraws it, frame by frame, over
// the one base picture.
bool AnimaticRenderer::renderStatic(Larkmere::Panel *panel, const QImage &still,
                                    const FrameSink &sink) {
  Sketch *s = panel->getSketch();
  const QTransform m0 = s->getCameraMatrix(0, m_size);
  QImage base(m_size, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::white);
  {
    QPainter p(&base);
    p.setTransform(m0);
    p.drawImage(0, 0, still);
  }
  const bool redraw = s->getAnimationCount() != 0 || panel->hasTransition();
  for (int k = 0; k < panel->getTime(); ++k) {
    if (redraw) {
      // A new painter for each frame, because drawFrameContent() can leave its own transform and
      // clip set.
      QPainter p(&base);
      p.setTransform(m0);
      drawFrameContent(p, panel, k);
    }
    if (!deliver(base, panel, sink)) return false;
  }
  return true;
}

bool AnimaticRenderer::renderMoving(Larkmere::Panel *panel, const QImage &still,
                                    const FrameSink &sink) {
  Sketch *s = panel->getSketch();
  const bool redraw = s->getAnimationCount() != 0 || panel->hasTransition();
  for (int k = 0; k < panel->getTime(); ++k) {
    QImage frame(m_size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
      QPainter p(&frame);
      p.setTransform(s->getCameraMatrix(k, m_size));
      if (redraw)
        drawFrameContent(p, panel, k);
      else
        p.drawImage(0, 0, still);
    }
    if (!deliver(frame, panel, sink)) return false;
  }
  return true;
}

// Expects the painter to carry the panel's camera transform for frame k. Types 0 and 1 are worked
// into the picture by getOverallImage(); types 2 to 4 lay a second picture over it, which is other
// when given and is composed here otherwise.
void AnimaticRenderer::drawFrameContent(QPainter &p, Larkmere::Panel *panel, int k,
                                        const QImage *other) const {
  Sketch *s = panel->getSketch();
  Transition *t = panel->transitionAt(k);
  const int type = t ? t->getType() : -1;
  if (type == 0 || type == 1) {
    p.drawImage(0, 0, s->getOverallImage(k, false, m_objects, t));
    return;
  }
  p.drawImage(0, 0, s->getOverallImage(k, false, m_objects, nullptr));
  auto *d = (type >= 2 && type <= 4) ? static_cast<DissolveTransition *>(t) : nullptr;
  if (!d) return;
  const QImage shown = other ? *other : s->getDissolveImage(d, false, m_objects);
  if (type == 2) {
    p.setTransform(s->getDissolveCameraMatrix(k, m_size, d));
    p.setOpacity(s->getDissolveOpacity(k, d));
    p.drawImage(0, 0, shown);
    p.setOpacity(1);
    return;
  }
  // The clip is set with no transform so that it counts in frame pixels. The camera matrix set
  // afterwards moves the picture but not the clip.
  p.resetTransform();
  p.setClipRect(s->getWipeClipRect(k, static_cast<WipeTransition *>(d), m_size));
  p.setTransform(s->getDissolveCameraMatrix(k, m_size, d));
  p.drawImage(0, 0, shown);
}

QImage AnimaticRenderer::labelled(const QImage &frame, Larkmere::Panel *panel) const {
  // Labels go on a copy: renderStatic() delivers the same base again and again, and labels drawn
  // into it would pile up.
  QImage copy = frame.copy();
  const int fps = m_sb->getFPS();
  const QString time = TimeCode::format(m_runningIndex + m_sb->getFrameCountOffset(), fps, 0);
  QString sceneTime;
  if (m_labels.sceneTimeCode) {
    // The running index starts at the range, not at the storyboard. With a range start of 100,
    // index 20 and a scene starting at 90, the scene time is that of frame 30.
    const int frame = m_rangeStart + m_runningIndex;
    sceneTime = TimeCode::format(frame - m_sb->getSceneStartFrame(panel->getScene()), fps, 0);
  }
  const QString scene = m_labels.sceneNumberText ? m_labels.sceneNumberText(panel) : QString();
  QPainter p(&copy);
  p.setFont(m_font);
  ExportCmd::drawLabels(&p, m_size, m_labels.position, time, scene, m_sb->getEpisodeCode(),
                        sceneTime, m_labels.timeCode, m_labels.sceneNumber, m_labels.episodeCode,
                        m_labels.sceneTimeCode);
  return copy;
}

bool AnimaticRenderer::deliver(const QImage &frame, Larkmere::Panel *panel, const FrameSink &sink) {
  const QImage out = m_labels.any() ? labelled(frame, panel) : frame;
  // The index moves on only after labelled() and the sink have used it, and does so even when the
  // sink says stop.
  const bool go = sink(out, m_runningIndex);
  ++m_runningIndex;
  return go;
}
