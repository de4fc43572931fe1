#include "timeline/panelstrip.h"

#include "model/palette.h"
#include "timeline/timeline.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

PanelStrip::PanelStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
    : TimeLineStrip(parent, timeLine, name) {
  m_type = PanelType;
  setFixedHeight(51);
  setMouseTracking(true);
}

void PanelStrip::setSelectedPanelIndex(int index) {
  if (index == m_selectedPanelIndex) return;
  m_selectedPanelIndex = index;
  update();
}

void PanelStrip::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  p.fillRect(e->rect(), grey140);
  TimeLine *t = m_timeLine;
  const double scale = t->getScaleFactor();
  const qint64 origin = t->transformedPos(0);
  const QRect exposed = e->rect();
  for (int i = 0; i < t->getPanelCount(); ++i) {
    const qint64 left = qint64(t->getPanelWidth(i - 1) * scale) - origin;
    const qint64 right = qint64(t->getPanelWidth(i) * scale) - origin;
    if (right < exposed.left()) continue;
    if (left > exposed.right()) break;
    // Clamped to the widget: a far panel's pixels pass what a rectangle holds.
    const QRect block(QPoint(int(std::max<qint64>(left, -1)), 1),
                      QPoint(int(std::min<qint64>(right, width())) - 1, height() - 2));
    p.fillRect(block, i == m_selectedPanelIndex ? grey230 : grey200);
    p.setPen(grey90);
    p.drawRect(block.adjusted(0, 0, -1, -1));
    const QImage thumbnail = t->getPanelImage(i);
    // A thumbnail that starts far left of the view is not in sight.
    if (thumbnail.isNull() || block.width() < 8 || left < -thumbnail.width()) continue;
    p.save();
    p.setClipRect(block.adjusted(1, 1, -1, -1));
    p.drawImage(int(left) + 2, 2, thumbnail);
    p.restore();
  }
}

CameraStrip::CameraStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
    : TimeLineStrip(parent, timeLine, name) {
  m_type = CameraType;
  setFixedHeight(15);
  setMouseTracking(true);
}

AnimationStrip::AnimationStrip(QWidget *parent, TimeLine *timeLine, int number, const QString &name)
    : TimeLineStrip(parent, timeLine, name), m_number(number) {
  m_type = AnimationType;
  setFixedHeight(15);
  setMouseTracking(true);
}
