/*
 * Composes a panel's frames for display, keeping two pictures between calls: the last still and
 * the other panel's side of a two-panel transition. compose() reuses the still where neither a
 * transition nor layer animation is at work, and otherwise draws the frame through
 * AnimaticRenderer. A still can also be made ahead: stillJob() gathers the inputs, composeStill()
 * draws from them alone, and adoptStill() installs the result. Both pictures are looked up by
 * pointer, so a change to what a panel shows needs a clear().
 */
#include "playback/animaticframecomposer.h"

#include "export/animaticrenderer.h"
#include "export/exportcmd.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/transition.h"

#include <QPainter>

#include <algorithm>

namespace {
QImage whiteFrame(const QSize &size) {
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  return frame;
}

// Only the layers and the camera: what a transition or layer animation does not change.
bool isStill(Larkmere::Panel *panel, Transition *t) {
  return !t && panel->getSketch()->getAnimationCount() == 0;
}
} // namespace

void AnimaticFrameComposer::setFrameSize(const QSize &size) {
  const QSize s(std::max(1, size.width()), std::max(1, size.height()));
  if (s == m_size) return;
  m_size = s;
  clear();
}

void AnimaticFrameComposer::setIncludeObjects(bool on) {
  if (on == m_objects) return;
  m_objects = on;
  clear();
}

void AnimaticFrameComposer::clear() {
  // Outdates every job taken so far, so a picture drawn from the old state or size cannot come
  // back through adoptStill().
  ++m_generation;
  m_stillPanel = nullptr;
  m_still = QImage();
  m_otherFor = nullptr;
  m_otherTransition = nullptr;
  m_other = QImage();
}

QImage AnimaticFrameComposer::frameStill(const QImage &canvas, const QTransform &camera,
                                         const QSize &size) {
  QImage frame = whiteFrame(size);
  QPainter p(&frame);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(camera);
  p.drawImage(0, 0, canvas);
  return frame;
}

QImage AnimaticFrameComposer::still(Larkmere::Panel *panel) {
  if (m_stillPanel == panel && !m_still.isNull()) return m_still;
  Sketch *s = panel->getSketch();
  const QImage canvas = s->getOverallImage(false, m_objects, Qt::white, 1.0, true);
  ++m_composed;
  m_stillPanel = panel;
  // With a moving camera the unframed canvas is kept instead, and compose() applies the matrix of
  // each frame to it.
  m_stillIsFrame = !AnimaticRenderer::cameraMoves(panel);
  // A camera that stays frames the same picture every frame: it is scaled once.
  m_still = m_stillIsFrame ? frameStill(canvas, s->getCameraMatrix(0, m_size), m_size) : canvas;
  return m_still;
}

std::shared_ptr<AnimaticFrameComposer::StillJob>
AnimaticFrameComposer::stillJob(Larkmere::Panel *panel) const {
  Sketch *s = panel ? panel->getSketch() : nullptr;
  if (!s || s->getLayerCount() == 0 || s->getAnimationCount() != 0) return nullptr;
  auto job = std::make_shared<StillJob>();
  job->sketch = s->takeSnapshot();
  // With objects included, the snapshot can be drawn on another thread only if it is portable;
  // without them that flag does not matter.
  if (m_objects && !job->sketch.portable) return nullptr;
  job->panel = panel;
  job->generation = m_generation;
  job->objects = m_objects;
  job->framed = !AnimaticRenderer::cameraMoves(panel);
  // Frame 0 stands for every frame when the camera stays; when it moves, composeStill() leaves
  // this matrix unused.
  job->camera = s->getCameraMatrix(0, m_size);
  job->size = m_size;
  return job;
}

void AnimaticFrameComposer::composeStill(StillJob &job) {
  const QImage canvas = Sketch::getOverallImage(job.sketch, job.objects);
  job.picture = job.framed ? frameStill(canvas, job.camera, job.size) : canvas;
  // The release store comes after the picture is written and pairs with the acquire load in
  // adoptStill(): whoever sees done set also sees the whole picture.
  job.done.store(true, std::memory_order_release);
}

void AnimaticFrameComposer::adoptStill(const StillJob &job) {
  // The picture is looked at only after done reads true, since until then a worker may still be
  // writing it.
  if (job.generation != m_generation || !job.done.load(std::memory_order_acquire) ||
      job.picture.isNull())
    return;
  m_stillPanel = job.panel;
  m_still = job.picture;
  m_stillIsFrame = job.framed;
}

const QImage &AnimaticFrameComposer::otherPanel(Larkmere::Panel *panel, Transition *t) {
  // The transition is part of the key because the same panel can have more than one, each with its
  // own picture.
  if (m_otherFor != panel || m_otherTransition != t || m_other.isNull()) {
    m_other = panel->getSketch()->getDissolveImage(static_cast<DissolveTransition *>(t), false,
                                                   m_objects);
    m_otherFor = panel;
    m_otherTransition = t;
  }
  return m_other;
}

QImage AnimaticFrameComposer::compose(Larkmere::Panel *panel, int k) {
  Sketch *s = panel ? panel->getSketch() : nullptr;
  if (!s || s->getLayerCount() == 0) return whiteFrame(m_size);
  // A 24-frame panel takes k from 0 to 23; one with no duration uses frame 0.
  k = std::clamp(k, 0, std::max(0, panel->getTime() - 1));
  Transition *t = panel->transitionAt(k);
  // An invalid transition counts as none, which also lets the frame come from the still.
  if (t && !t->isValid()) t = nullptr;
  if (isStill(panel, t)) {
    const QImage picture = still(panel);
    // The returned image shares its pixels with m_still until someone paints on it; Qt then
    // detaches the copy, so labels drawn into the frame do not reach the kept still.
    if (m_stillIsFrame) return picture;
    QImage frame = whiteFrame(m_size);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(s->getCameraMatrix(k, m_size));
    p.drawImage(0, 0, picture);
    return frame;
  }
  const AnimaticRenderer renderer(nullptr, m_size, 0, m_objects, AnimaticLabelSettings());
  // Points into m_other, which the next otherPanel() or clear() may replace, so it is used within
  // this call only.
  const QImage *other = t && t->isTwoPanel() ? &otherPanel(panel, t) : nullptr;
  QImage frame = whiteFrame(m_size);
  QPainter p(&frame);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(s->getCameraMatrix(k, m_size));
  renderer.drawFrameContent(p, panel, k, other);
  return frame;
}

void AnimaticFrameComposer::drawLabels(QImage &frame, const AnimaticFrameLabels &l) const {
  QPainter p(&frame);
  drawLabels(p, frame.size(), l);
}

void AnimaticFrameComposer::drawLabels(QPainter &p, const QSize &frame,
                                       const AnimaticFrameLabels &l) const {
  // The font follows the frame's height, so labels keep their proportion to the picture at
  // different preview sizes.
  p.setFont(AnimaticRenderer::labelFont(frame.height()));
  ExportCmd::drawLabels(&p, frame, l.position, l.timeCode, l.sceneNumber, l.episodeCode,
                        l.sceneTimeCode, l.showTimeCode, l.showSceneNumber, l.showEpisodeCode,
                        l.showSceneTimeCode);
}
