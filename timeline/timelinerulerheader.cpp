/*
 * Paints the band from what the timeline reports at that moment, so it keeps no position, scale or
 * time of its own that could go stale. Frames are placed in 64-bit content coordinates, and
 * subtracting the content x of the left edge turns them into widget coordinates. The ticks go down
 * first and the marker is painted over them.
 */
#include "timeline/timelinerulerheader.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/modelservices.h"
#include "model/palette.h"
#include "model/storyboard.h"
#include "timeline/timeline.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

TimeLineRulerHeader::TimeLineRulerHeader(QWidget *parent, TimeLine *timeLine)
    : QWidget(parent), m_timeLine(timeLine), m_handle(":Resources/timeline_handle.png") {
  setFixedHeight(TimeLine::RulerHeight);
}

TimeLineRulerHeader::~TimeLineRulerHeader() = default;

void TimeLineRulerHeader::paintEvent(QPaintEvent *e) {
  const QRect exposed = e->rect();
  const double scale = m_timeLine->getScaleFactor();
  // Content x of the widget's left edge: a long document passes what an int holds.
  const qint64 origin = m_timeLine->transformedPos(0);
  QPainter p(this);
  p.setClipRect(exposed);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(exposed, grey200);
  const int h = height();
  p.setPen(grey140);
  p.drawLine(exposed.left(), 0, exposed.right(), 0);
  p.setPen(grey90);
  p.drawLine(exposed.left(), h - 1, exposed.right(), h - 1);
  drawTicks(p, exposed, scale, origin);
  const qint64 t =
      m_timeLine->frameToX(m_timeLine->getMarkerPosition() / TimeLine::UnitsPerFrame) - origin;
  // The time code runs to the right of the handle, so a marker less than 200 pixels off the left
  // edge is still drawn. The bounds also keep t within what drawMarker narrows to an int.
  if (t > -200 && t < width() + 20) drawMarker(p, t);
}

void TimeLineRulerHeader::drawTicks(QPainter &p, const QRect &exposed, double scale,
                                    qint64 origin) const {
  const double frameWidth = TimeLine::UnitsPerFrame * scale;
  // At least 1, since frame numbers are taken modulo this below.
  const int fps = std::max(1, m_timeLine->getFps());
  const bool everyFrame = scale > 0.2;
  // Only the frames whose tick falls in the exposed area are visited.
  const qint64 first =
      std::max<qint64>(0, qint64(std::floor((origin + exposed.left()) / frameWidth)));
  // Rounded outward so a tick at the edge is not lost: with frameWidth 4, origin 1000 and an area
  // from 0 to 99, frames 250 to 275 are visited.
  const qint64 last = qint64(std::ceil((origin + exposed.right() + 1) / frameWidth));
  p.setPen(grey90);
  for (qint64 f = first; f <= last; ++f) {
    const bool second = f % fps == 0;
    if (!second && !everyFrame) continue;
    const int x = int(m_timeLine->frameToX(f) - origin);
    p.drawLine(x, second ? 11 : 15, x, 20);
  }
}

void TimeLineRulerHeader::drawMarker(QPainter &p, qint64 t64) const {
  const int t = int(t64);
  const int h = height();
  p.drawPixmap(t - 6, 0, m_handle);
  p.setPen(Qt::white);
  p.drawLine(t, 15, t, h);
  p.setPen(grey60);
  p.drawLine(t - 1, 15, t - 1, h);
  p.drawLine(t + 1, 15, t + 1, h);
  const QString text = getTimeCodeText();
  if (text.isEmpty()) return;
  p.setPen(Qt::black);
  p.drawText(t + 10, 12, text);
}

QString TimeLineRulerHeader::getTimeCodeText() const {
  if (m_timeLine->isPlaying()) return QString();
  int frame = m_timeLine->getCurrentFrame();
  // The offset changes only the written number; the marker stays at the unshifted frame.
  if (const Larkmere::StoryBoard *sb = currentStoryBoard()) frame += sb->getFrameCountOffset();
  return TApp::instance()->getStoryBoardHandle()->getTimeCodeString(frame, TApp::HHMMSSFF);
}
