#pragma once

// Mouse gestures on the timeline's strips, and a text of every duration, timing and transition
// length of the storyboard, to compare the document before, after, undone and redone.

#include "timelinefixture.h"

#include "model/camera.h"
#include "model/placement.h"
#include "model/transition.h"

#include <QApplication>
#include <QMouseEvent>

namespace fixture {

inline void mouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
  QApplication::sendEvent(w, &e);
}

// Hovers at the first x, presses, moves through the others with the button held and releases at
// the last one.
inline void dragAlong(QWidget *w, int y, const QList<int> &xs,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  mouse(w, QEvent::MouseMove, QPoint(xs.first(), y), Qt::NoButton, modifiers);
  mouse(w, QEvent::MouseButtonPress, QPoint(xs.first(), y), Qt::LeftButton, modifiers);
  for (int k = 1; k < xs.size(); ++k)
    mouse(w, QEvent::MouseMove, QPoint(xs[k], y), Qt::LeftButton, modifiers);
  mouse(w, QEvent::MouseButtonRelease, QPoint(xs.last(), y), Qt::NoButton, modifiers);
}

// The x positions of a drag from x0 by whole-frame steps at 10 px a frame.
inline QList<int> steps(int x0, const QList<int> &frames) {
  QList<int> xs{x0};
  for (int f : frames)
    xs.append(xs.last() + 10 * f);
  return xs;
}

// An animated layer: its end placement differs from its start.
inline Layer *movingLayer() {
  auto *layer = new Layer(QSize(40, 40), false);
  Placement end;
  end.pos = QPointF(30, 0);
  end.updateMatrix();
  layer->setPlacement(end, Layer::EndMatrix);
  return layer;
}

// A camera with both framings (it moves) and the timing given.
inline Camera *movingCamera(int startOffset, int endOffset, int easeIn, int easeOut) {
  auto *camera = new Camera();
  camera->hasStart = camera->hasEnd = true;
  camera->startOffset = startOffset;
  camera->endOffset = endOffset;
  camera->easeIn = easeIn;
  camera->easeOut = easeOut;
  return camera;
}

inline QString timing(const MotionTiming &m) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(m.startOffset)
      .arg(m.endOffset)
      .arg(m.easeIn)
      .arg(m.easeOut);
}

inline QString documentTimes() {
  QStringList out;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (int i = 0; sb && i < sb->getPanelCount(); ++i) {
    Larkmere::Panel *p = sb->getPanel(i);
    out << QStringLiteral("panel %1: %2").arg(i).arg(p->getTime());
    Sketch *s = p->getSketch();
    if (s && s->getCamera()) out << QStringLiteral(" camera ") + timing(*s->getCamera());
    for (int n = 1; s && n <= s->getAnimationCount(); ++n)
      out << QStringLiteral(" layer %1 ").arg(n) + timing(*s->getAnimatedLayer(n));
    for (const Transition *t : {p->getStartTransition(), p->getEndTransition()})
      if (t)
        out << QStringLiteral(" transition %1 %2 %3")
                   .arg(t->getDuration())
                   .arg(t->getStartDuration())
                   .arg(t->getEndDuration());
  }
  return out.join('\n');
}

} // namespace fixture
