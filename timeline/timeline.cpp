/*
 * Lays the storyboard out along a time axis and keeps the strips, scroll range, zoom and current
 * frame in step with it. Positions are frames, units (UnitsPerFrame to a frame, used by the scroll
 * bar, the marker and the panel ends) or content pixels, which are units times m_scaleFactor.
 * Audio track edits go to the storyboard, whose signals lead back to updateAudioStrips(); it keeps
 * the audio strips at the front of m_strips, and index lookups rely on that. Panel data is cached,
 * so reset() has to follow a change of the panels.
 */
#include "timeline/timeline.h"

#include "app/selectionhandle.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/panelcmd.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "playback/soundmixer.h"
#include "playback/soundpreview.h"
#include "timeline/audiostrip.h"
#include "commands/transitionselection.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/panelthumbnails.h"
#include "timeline/soundwaveforms.h"
#include "timeline/timelinerulerheader.h"
#include "tools/cursors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include <climits>
#include <cmath>
#include <utility>

namespace {
// Positions are computed in 64 bits, while scroll bar values and frames are int; a value out of
// range is held at the nearest int instead of wrapping round.
int clampToInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }
} // namespace

TimeLine::TimeLine(QWidget *parent)
    : QAbstractScrollArea(parent), m_soundSelection(std::make_unique<SoundSelection>(this)),
      m_transitionSelection(std::make_unique<TransitionSelection>()),
      m_soundPreview(std::make_unique<SoundPreview>()),
      m_soundWaveforms(std::make_unique<SoundWaveforms>()),
      m_thumbnails(std::make_unique<PanelThumbnails>()) {
  // Only the timeline draws its clips and transitions: the other layouts leave them alone.
  const auto drawn = [this] { return isVisible(); };
  m_soundSelection->setDrawnBy(drawn);
  m_transitionSelection->setDrawnBy(drawn);
  // The strips draw what is selected: the panels, the transition and the clips; a switch to
  // another selection empties the one it replaces without a word.
  SelectionHandle *selections = TApp::instance()->getSelectionHandle();
  connect(selections, &SelectionHandle::selectionChanged, this, [this] { viewport()->update(); });
  connect(selections, &SelectionHandle::selectionSwitched, this, [this] { viewport()->update(); });
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setStyleSheet("border: 0px;");
  setFocusPolicy(Qt::StrongFocus);
  // The viewport is a plain widget with a layout of its own: ruler on top, then the strips, then a
  // stretch that takes up the spare height.
  auto *view = new QWidget(this);
  view->setMouseTracking(true);
  auto *outer = new QVBoxLayout(view);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  m_cameraStrip = new CameraStrip(view, this, tr("Camera"));
  m_panelStrip = new PanelStrip(view, this, tr("Panels"));
  m_ruler = new TimeLineRulerHeader(view, this);
  outer->addWidget(m_ruler);
  m_stripLayout = new QVBoxLayout;
  m_stripLayout->setContentsMargins(0, 0, 0, 0);
  m_stripLayout->setSpacing(0);
  outer->addLayout(m_stripLayout);
  outer->addStretch(1);
  // From here on viewport() returns this widget. The audio and animation strips are created with
  // viewport() as their parent, so this has to come before onStoryBoardSwitched() and
  // updateAnimationStrips() below.
  setViewport(view);
  viewport()->setMouseTracking(true);
  verticalScrollBar()->hide();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The scroll bar counts in units, not pixels, so one step is one frame at every zoom.
  horizontalScrollBar()->setSingleStep(UnitsPerFrame);

  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::FPSChanged, this, &TimeLine::onFPSChanged);
  connect(handle, &StoryBoardHandle::timeCodeChanged, this, &TimeLine::onTimeCodeChanged);
  connect(handle, &StoryBoardHandle::storyBoardSwitched, this, &TimeLine::onStoryBoardSwitched);
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &TimeLine::onStoryBoardChanged);
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &TimeLine::storyBoardHasToDelete);
  connect(TApp::instance()->getToolHandle(), &ToolHandle::gestureEndRequested, this,
          &TimeLine::endGesture);
  // Only a picture's own place is painted again, not the strip; a panel whose drawing changed
  // is drawn again once its place is painted.
  const auto updateThumbnail = [this](Larkmere::Panel *panel) {
    m_panelStrip->updateThumbnail(panel->getGlobalIndex());
  };
  connect(m_thumbnails.get(), &PanelThumbnails::landed, this, updateThumbnail);
  connect(m_thumbnails.get(), &PanelThumbnails::outdated, this, updateThumbnail);
  // The application's rate serves as a start value; onFPSChanged() replaces it with the
  // storyboard's own where there is one.
  m_fps = std::max(1, TApp::instance()->getFPS());
  onFPSChanged();
  // Builds the audio strips and takes the stored zoom. The height comes last because it is added
  // up from the strips.
  onStoryBoardSwitched();
  updateAnimationStrips();
  updateStripLayout();
  updateHeight();
}

TimeLine::~TimeLine() {
  cancelThumbnails();
  clearDraggedSoundSequence();
  if (m_timerId) killTimer(m_timerId);
  // The list is emptied before the strips are deleted, so a call that comes back here meanwhile
  // finds no strip that is half gone. The camera and panel strips are not in the list; they go
  // with the viewport as its children.
  const QList<TimeLineStrip *> strips = std::exchange(m_strips, {});
  qDeleteAll(strips);
}

// ---------------------------------------------------------------------------------------------
// Time model

double TimeLine::zoomToScale(int zoom) { return 1.0 + 0.08 * std::clamp(zoom, MinZoom, MaxZoom); }

double TimeLine::boundedScale(double scale) {
  // A hair of rounding either side of the range's ends is the end itself.
  const double low = zoomToScale(MinZoom), high = zoomToScale(MaxZoom);
  // Written as a negation so that NaN fails it too: NaN, infinity, zero and negative scales all
  // become 1.0 instead of reaching the divisions by m_scaleFactor.
  if (!(scale > 0) || !std::isfinite(scale)) return 1.0;
  return std::clamp(scale, low, high);
}

namespace {
// Scales like 0.2 are a hair off in binary; a position that should be whole is made whole.
constexpr double kWhole = 1e-6;
} // namespace

// Gives the content pixel at which a frame begins. With 10 units to a frame and a scale of 1.4,
// frame 15 begins at 210.
qint64 TimeLine::frameToX(qint64 frame) const {
  return qint64(std::floor(double(frame) * UnitsPerFrame * m_scaleFactor + kWhole));
}

// The inverse of frameToX(), rounded down to the frame that covers the pixel: at scale 1.4 and 10
// units to a frame, pixel 219 gives 15.64 and so frame 15.
qint64 TimeLine::xToFrame(qint64 contentX) const {
  return qint64(std::floor(double(contentX) / m_scaleFactor / UnitsPerFrame + kWhole));
}

// Turns a widget pixel into a content pixel. The scroll value is in units and has to be scaled
// first: x 30 with scroll value 100 at scale 1.4 is content pixel 170.
qint64 TimeLine::transformedPos(int x) const {
  return qint64(x + double(getScrollValue()) * m_scaleFactor);
}

int TimeLine::getScrollValue() const { return horizontalScrollBar()->value(); }

void TimeLine::setCurrentFrame(int frame, bool notify) {
  // A repeated frame ends here, which also stops a listener of currentFrameChanged that sets the
  // same frame again from looping, since m_currentFrame is stored before the signal goes out.
  if (frame == m_currentFrame || frame < 0) return;
  m_currentFrame = frame;
  if (notify) emit currentFrameChanged(frame);
  m_markerPosition = qint64(frame) * UnitsPerFrame;
  // Widened first: a frame past the content's end must be scrollable into view.
  updateWidth(true);
  updateScrollBar(m_markerPosition);
  viewport()->update();
}

namespace {
// The horizontal extent of what is seen of the widget; all of it while it is not shown.
QRect visibleArea(const QWidget *w) {
  // The visible region is empty for a hidden widget; without the fallback, centring and paging
  // would work with a width of 0.
  const QRect r = w->visibleRegion().boundingRect();
  return r.isEmpty() ? w->rect() : r;
}
} // namespace

// Brings a unit into view and does nothing when it is in view already. Pixel edges are divided by
// the scale to compare them in units.
void TimeLine::updateScrollBar(qint64 unit) {
  const qint64 v = getScrollValue();
  const double s = m_scaleFactor;
  const QRect area = visibleArea(this);
  const qint64 left = qint64(area.left() / s + v);
  if (unit < left) {
    // The unit comes to the left edge of the visible area: with that edge at unit 500, unit 320
    // scrolls by -180.
    scroll(clampToInt(unit - left));
    return;
  }
  const qint64 right = qint64(v + area.right() / s);
  // Past the right edge the unit comes to the left edge: a page turn.
  if (unit > right) scroll(clampToInt(qint64((unit - right) + width() / s)));
}

void TimeLine::scroll(int delta) {
  QScrollBar *bar = horizontalScrollBar();
  // Added in 64 bits, so a large delta cannot overflow before it is limited. The lower end needs
  // no test because QScrollBar holds its value within its range.
  qint64 value = qint64(bar->value()) + delta;
  if (delta > 0 && value > bar->maximum()) value = bar->maximum();
  bar->setValue(clampToInt(value));
  viewport()->update();
}

void TimeLine::setScaleFactor(double scale) {
  scale = boundedScale(scale);
  // The storyboard gets the bounded scale even if this widget has it already, so the stored zoom
  // and the shown one agree.
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setTimeLineScaleFactor(scale);
  if (scale == m_scaleFactor) return;
  // Stores and announces the scale without touching the width or the scroll range; setZoomFactor()
  // is the one that lays out anew.
  m_scaleFactor = scale;
  emit scaleFactorChanged(scale);
}

// Zooms around a frame, which ends up in the middle of the visible area; -1 stands for the current
// frame. Sends no scaleFactorChanged.
void TimeLine::setZoomFactor(int zoom, int frame) {
  m_scaleFactor = zoomToScale(zoom);
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setTimeLineScaleFactor(m_scaleFactor);
  // The range has to fit the new scale before the value is set, or the scroll bar would cut the
  // value off at the old maximum.
  updateWidth(true);
  const qint64 anchor = qint64(frame == -1 ? m_currentFrame : frame) * UnitsPerFrame;
  const int w = visibleArea(this).width();
  // Half the visible width is converted to units: unit 1000 in an area 800 pixels wide at scale 2
  // gives a scroll value of 1000 - 200 = 800.
  horizontalScrollBar()->setValue(clampToInt(anchor - qint64(w * 0.5 / m_scaleFactor)));
  viewport()->update();
}

void TimeLine::onTimeCodeChanged() { viewport()->update(); }

void TimeLine::setPlaying(bool playing) {
  if (m_playing == playing) return;
  // Playback reads what a drag is changing: the drag ends first, with its undo step.
  if (playing) endStripDrags(true);
  m_playing = playing;
  // Here, on the GUI thread, and never from the mix that playback runs.
  if (playing) stopSoundPreviews();
  viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TimeLine::updateStripLayout() {
  // Only the layout items are deleted. The strips themselves are widgets owned elsewhere and are
  // added again below in their new order.
  while (m_stripLayout->count() > 0)
    delete m_stripLayout->takeAt(m_stripLayout->count() - 1);
  // The last animation strip on top; each follows its visibility entry.
  int k = getStripCount(TimeLineStrip::AnimationType) - 1;
  // Walks the list backwards with k counting down alongside, so each strip meets its own
  // visibility entry: of three animation strips the last is added first and takes entry 2.
  for (int i = m_strips.size() - 1; i >= 0; --i) {
    if (m_strips[i]->getType() != TimeLineStrip::AnimationType) continue;
    m_stripLayout->addWidget(m_strips[i]);
    m_strips[i]->setVisible(TApp::instance()->isAnimationStripVisible(k--));
  }
  m_stripLayout->addWidget(m_cameraStrip);
  m_stripLayout->addWidget(m_panelStrip);
  for (TimeLineStrip *s : std::as_const(m_strips))
    if (s->getType() == TimeLineStrip::AudioType) m_stripLayout->addWidget(s);
}

void TimeLine::updateHeight() {
  // The base height holds with no strip of the list visible; each visible audio strip adds 51 and
  // each visible animation strip 15. Two audio strips and one animation strip make 102 + 102 + 15
  // = 219.
  int h = 102;
  for (const TimeLineStrip *s : std::as_const(m_strips)) {
    if (!s->isVisible()) continue;
    if (s->getType() == TimeLineStrip::AudioType) h += 51;
    if (s->getType() == TimeLineStrip::AnimationType) h += 15;
  }
  m_height = h;
  setFixedHeight(h);
}

// Finds the last end frame of any clip on the audio strips, or 0 without clips. Sound may run on
// past the last panel, and updateWidth() keeps that part within reach.
qint64 TimeLine::computeAudioStripsMaxFrame() const {
  qint64 last = 0;
  for (int i = 0; const AudioStrip *strip = getAudioStrip(i); ++i) {
    const AudioTrack *track = strip->getTrack();
    for (int c = 0; track && c < track->getSoundSequenceCount(); ++c)
      last = std::max(last, qint64(track->getSoundSequence(c)->endFrame()));
  }
  return last;
}

// Computes the content width from the furthest of the last panel, the current frame and the last
// clip. With updateRange false the new width is stored but the scroll bar keeps its range and
// page.
void TimeLine::updateWidth(bool updateRange) {
  const qint64 m =
      std::max({qint64(m_totalFrames), qint64(m_currentFrame), computeAudioStripsMaxFrame()});
  const qint64 d = frameToX(m);
  const int w = width();
  // The content is kept as a number: the viewport widget stays as wide as the timeline, the
  // strips draw from the scroll position, and no widget is asked to be millions of pixels wide.
  const qint64 viewportWidth = w <= d + 30 ? d + 30 : w;
  // An unchanged width leaves the scroll bar alone. resizeEvent() stores -1 beforehand, which no
  // computed width can equal, to get past this test.
  if (viewportWidth == m_viewportWidth) return;
  m_viewportWidth = viewportWidth;
  if (!updateRange) return;
  QScrollBar *bar = horizontalScrollBar();
  // The range is in units, with 20 to spare. Content of 1000 pixels in a width of 600 at scale 1
  // gives a maximum of 420; content that fits gives a negative one, which QScrollBar raises to 0.
  bar->setRange(0, clampToInt(qint64((d - w) / m_scaleFactor) + 20));
  bar->setPageStep(std::max(1, int(w / m_scaleFactor)));
}

void TimeLine::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  // The page and the range follow the new width.
  m_viewportWidth = -1;
  updateWidth(true);
}

void TimeLine::scrollContentsBy(int, int) { viewport()->update(); }

void TimeLine::reset(bool force) {
  if (!currentStoryBoard()) return;
  // Read before updateTotalFrames() overwrites it: keepCurrentFrameWithin() needs the old length
  // to tell a frame left behind from one placed past the end.
  const int framesBefore = m_laidOutFrames;
  updateAnimationStrips();
  updatePanels(force);
  updateTotalFrames();
  keepCurrentFrameWithin(framesBefore);
  // Comes after updateAnimationStrips(), since strips may have been added, removed or hidden
  // there.
  updateHeight();
}

void TimeLine::keepCurrentFrameWithin(int framesBefore) {
  // A frame the user put past the end stays there (the ruler offers those frames); only one that
  // the change left behind the new end comes back to the last frame.
  if (m_currentFrame >= framesBefore || m_currentFrame < m_totalFrames) return;
  // Quietly: the frame that shows the timeline brings the previewer and the canvas along, and
  // playback is not stopped as a scrub stops it.
  setCurrentFrame(std::max(0, m_totalFrames - 1));
}

// Matches the number of animation strips to the storyboard's animation count, adding or removing
// at the end of the list so that strips already there keep their numbers.
void TimeLine::updateAnimationStrips() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  const int n = sb->getAnimationCount();
  int e = getStripCount(TimeLineStrip::AnimationType);
  for (int k = e; k < n; ++k) {
    auto *strip =
        new AnimationStrip(viewport(), this, k + 1, tr("Animation ") + QString::number(k + 1));
    // Hidden until updateStripLayout() below has put it in the layout and applied its visibility
    // entry.
    strip->hide();
    m_strips.append(strip);
  }
  // The surplus goes from the end of the list; the audio strips lead it.
  for (; e > n; --e) {
    TimeLineStrip *last = m_strips.takeLast();
    m_stripLayout->removeWidget(last);
    delete last;
  }
  updateStripLayout();
}

AnimationStrip *TimeLine::getAnimationStrip(int k) const {
  // The animation strips follow the audio strips, so k is shifted by their number: with two audio
  // tracks, animation strip 1 is at list index 3.
  const int first = getStripCount(TimeLineStrip::AudioType);
  TimeLineStrip *s = k >= 0 ? getStrip(first + k) : nullptr;
  return s && s->getType() == TimeLineStrip::AnimationType ? static_cast<AnimationStrip *>(s)
                                                           : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Automatic panning

int TimeLine::getAutoPanSpeed(int distance) { return std::min(100, (40 * distance + 39) / 100); }

// Pans when the pointer leaves the visible area narrowed by a margin on each side; inside it,
// panning stops.
void TimeLine::setAutoPanSpeed(const QPoint &pos) {
  QRect zone = visibleArea(this);
  zone.setLeft(zone.left() + PanFreeLeft);
  zone.setRight(zone.right() - PanFreeRight);
  if (pos.x() >= zone.left() && pos.x() <= zone.right() && pos.y() >= zone.top() &&
      pos.y() <= zone.bottom())
    setAutoPanSpeed(0);
  else
    setAutoPanSpeed(zone, pos);
}

void TimeLine::setAutoPanSpeed(const QRect &zone, const QPoint &pos) {
  int speed = 0;
  // Speed grows with the distance outside the zone: 2 pixels give 1, 50 give 20, and from 250 on
  // it is held at 100. The sign gives the direction, negative to the left.
  if (pos.x() < zone.left())
    speed = -getAutoPanSpeed(zone.left() - pos.x());
  else if (pos.x() > zone.right())
    speed = getAutoPanSpeed(pos.x() - zone.right());
  // A speed of 0 is not passed on, so a pointer above or below the zone but between its sides
  // leaves a running pan as it is.
  if (speed != 0) setAutoPanSpeed(speed);
}

// Starts the timer when panning begins and kills it when it ends. A change from one speed to
// another keeps the running timer, so there is at most one.
void TimeLine::setAutoPanSpeed(int speed) {
  const int old = std::exchange(m_panSpeed, speed);
  if (speed != 0 && old == 0 && m_timerId == 0) {
    m_timerId = startTimer(40);
  } else if (speed == 0 && old != 0 && m_timerId != 0) {
    killTimer(m_timerId);
    m_timerId = 0;
  }
}

void TimeLine::timerEvent(QTimerEvent *e) {
  if (e->timerId() != m_timerId) {
    QAbstractScrollArea::timerEvent(e);
    return;
  }
  // The speed is in scroll units per tick: at speed 20 the content moves 20 units every 40 ms,
  // whatever the zoom.
  if (m_panSpeed != 0) scroll(m_panSpeed);
}

// ---------------------------------------------------------------------------------------------
// Ruler drag, wheel and keys

void TimeLine::moveMarkerTo(int x) {
  // Snaps the pixel down to a whole frame. x 57 with scroll value 100 at scale 1 is unit 157, so
  // frame 15 and marker position 150. The factor 0.1 has to match UnitsPerFrame.
  m_markerPosition =
      qint64(std::floor((x / m_scaleFactor + getScrollValue()) * 0.1 + kWhole)) * UnitsPerFrame;
  // Kept unsnapped and in content pixels, unlike the marker position.
  m_pointerX = transformedPos(x);
  m_currentFrame = clampToInt(std::max<qint64>(0, m_markerPosition / UnitsPerFrame));
}

void TimeLine::mousePressEvent(QMouseEvent *e) {
  m_button = e->button();
  const QPoint pos = e->position().toPoint();
  // Only presses in the ruler's rows start a drag. For others the button is remembered, but
  // mouseMoveEvent() also asks for m_dragging and so ignores them.
  if (pos.y() < 1 || pos.y() > 24) return;
  setRulerDragging(true);
  const int old = m_currentFrame;
  moveMarkerTo(pos.x());
  if (m_currentFrame == old) return;
  emit currentFrameChanged(m_currentFrame);
  viewport()->update();
}

void TimeLine::mouseMoveEvent(QMouseEvent *e) {
  if (m_button != Qt::LeftButton || !m_dragging) return;
  const QPoint pos = e->position().toPoint();
  const int old = m_currentFrame;
  // A pointer left of the widget counts as x 0; going further back is the automatic pan's work.
  moveMarkerTo(std::max(0, pos.x()));
  // Before the return below: dragging past the end makes the content longer, and the range has to
  // grow with it.
  updateWidth(true);
  if (m_currentFrame == old) return;
  emit currentFrameChanged(m_currentFrame);
  setAutoPanSpeed(pos);
  viewport()->update();
}

void TimeLine::mouseReleaseEvent(QMouseEvent *) { endRulerDrag(); }

void TimeLine::endRulerDrag() {
  // Shared by the mouse release and endGesture(). With the button cleared, moves that still arrive
  // after the drag was ended from outside do nothing.
  m_button = Qt::NoButton;
  setAutoPanSpeed(0);
  setRulerDragging(false);
}

void TimeLine::setRulerDragging(bool dragging) {
  // The tool handle hears only of changes, so each start is matched by one end even when
  // endRulerDrag() is called without a drag.
  if (dragging == m_dragging) return;
  m_dragging = dragging;
  TApp::instance()->getToolHandle()->setGestureUnderWay(this, dragging);
}

void TimeLine::wheelEvent(QWheelEvent *e) {
  // The view frame turns the wheel into a zoom step; the wheel never scrolls the timeline.
  const int x = int(e->position().x());
  // Passes on the frame under the pointer along with the wheel's turn, so that a zoom can be
  // centred there.
  emit zoomWheel(e->angleDelta().y(), clampToInt(xToFrame(transformedPos(x))));
  e->accept();
}

void TimeLine::setAltPressed(bool pressed) {
  // Only an audio strip shows the multi-select cursor, by its place in the list.
  AudioStrip *strip = getAudioStrip(m_currentStripIndex);
  if (!strip) return;
  setToolCursor(strip, pressed ? ToolCursor::SelectMulti : ToolCursor::Select);
  m_altPressed = pressed;
  viewport()->update();
}

void TimeLine::keyPressEvent(QKeyEvent *e) {
  // There is no upper limit here: setCurrentFrame() widens the content for a frame past the end.
  // To the left, frame 0 is the stop.
  if (e->key() == Qt::Key_Right)
    setCurrentFrame(m_currentFrame + 1, true);
  else if (e->key() == Qt::Key_Left && m_currentFrame > 0)
    setCurrentFrame(m_currentFrame - 1, true);
  else if (e->key() == Qt::Key_Alt)
    setAltPressed(true);
  // The view frame moves the previewer or the canvas on the same key.
  e->ignore();
}

void TimeLine::keyReleaseEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Alt) setAltPressed(false);
  e->ignore();
}

void TimeLine::onFPSChanged() {
  // Held at 1 or more. Without a storyboard the last rate stays.
  if (const Larkmere::StoryBoard *sb = currentStoryBoard()) m_fps = std::max(1, sb->getFPS());
}

void TimeLine::onStoryBoardSwitched() {
  Larkmere::StoryBoard *current = currentStoryBoard();
  // The signals are connected once per storyboard. Connecting again on a repeated switch to the
  // same one would run each slot twice.
  if (m_storyBoard != current) {
    if (m_storyBoard) disconnect(m_storyBoard, nullptr, this, nullptr);
    m_storyBoard = current;
    if (current) {
      connect(current, &Larkmere::StoryBoard::audioTrackInserted, this,
              &TimeLine::onAudioTrackInserted);
      connect(current, &Larkmere::StoryBoard::audioTrackRemoved, this,
              &TimeLine::onAudioTrackRemoved);
      connect(current, &Larkmere::StoryBoard::audioTrackMoved, this, &TimeLine::onAudioTrackMoved);
    }
  }
  takeStoredZoom();
  updateAudioStrips();
}

void TimeLine::onStoryBoardChanged() {
  // A document read into the current storyboard brings its own zoom.
  takeStoredZoom();
  updateAudioStrips();
}

void TimeLine::takeStoredZoom() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  // A stored zoom outside the range would make the content absurdly wide or narrow.
  const double scale = boundedScale(sb->getTimeLineScaleFactor());
  if (scale == m_scaleFactor) return;
  // Set directly, not through setScaleFactor(), which would write the bounded value back into the
  // storyboard just for having been read.
  m_scaleFactor = scale;
  emit scaleFactorChanged(m_scaleFactor);
  updateWidth(true);
  viewport()->update();
}

// Makes the audio strips match the storyboard's tracks in number and order. A strip is found again
// by its track's address, so it survives moves: strips for A and B with tracks B and C keep B,
// create C and delete A. Without a storyboard all of them go.
void TimeLine::updateAudioStrips() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const int count = sb ? sb->getAudioTrackCount() : 0;
  QList<TimeLineStrip *> audio;
  for (int i = 0; i < count; ++i) {
    AudioTrack *track = sb->getAudioTrack(i);
    auto it = std::find_if(m_strips.begin(), m_strips.end(), [&](TimeLineStrip *s) {
      return s->getType() == TimeLineStrip::AudioType &&
             static_cast<AudioStrip *>(s)->getTrack() == track;
    });
    AudioStrip *strip = nullptr;
    if (it != m_strips.end()) {
      strip = static_cast<AudioStrip *>(*it);
      // Each strip in use is taken out of the list, so the audio strips still in it after the loop
      // are the ones without a track.
      m_strips.erase(it);
    } else {
      strip = new AudioStrip(viewport(), this, track);
    }
    strip->setName(track->getName());
    strip->setVisible(track->isVisible());
    audio.append(strip);
  }
  // Strips of tracks the storyboard no longer holds go; the other strips follow the tracks.
  QList<TimeLineStrip *> others;
  for (TimeLineStrip *s : std::as_const(m_strips)) {
    if (s->getType() == TimeLineStrip::AudioType) {
      // Before the delete, because the drag state holds bare pointers to strips.
      forgetAudioStrip(static_cast<AudioStrip *>(s));
      delete s;
    } else
      others.append(s);
  }
  // Audio first, in track order. This makes a strip's list index equal to its track index, which
  // getAudioStrip() and getAudioStripIndex() depend on.
  m_strips = audio + others;
  updateStripLayout();
}

int TimeLine::getStripCount(const TimeLineStrip::Type &type) const {
  return int(std::count_if(m_strips.begin(), m_strips.end(),
                           [&](const TimeLineStrip *s) { return s->getType() == type; }));
}

TimeLineStrip *TimeLine::getStrip(int index) const {
  return index >= 0 && index < m_strips.size() ? m_strips[index] : nullptr;
}

AudioStrip *TimeLine::getAudioStrip(int index) const {
  // The audio tracks lead the strip list.
  if (index < 0 || index >= getStripCount(TimeLineStrip::AudioType)) return nullptr;
  // The cast is sound because the index is below the number of audio strips and these come first
  // in the list.
  return static_cast<AudioStrip *>(m_strips[index]);
}

int TimeLine::getAudioStripIndex(AudioStrip *strip) const {
  return strip ? m_strips.indexOf(strip) : -1;
}

AudioStrip *TimeLine::insertAudioStrip(int index, const QString &name, bool visible,
                                       bool soundEnabled, double volume) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return nullptr;
  index = std::clamp(index, 0, sb->getAudioTrackCount());
  // The smart pointer holds a reference while the track is set up and inserted, and frees the
  // track if the insertion is refused.
  TSmartPointerT<AudioTrack> track(
      new AudioTrack(name.isEmpty() ? AudioTrack::defaultName(index) : name));
  track->setVisible(visible);
  track->setSoundEnabled(soundEnabled);
  track->setVolume(volume);
  return insertAudioStrip(index, track.getPointer());
}

AudioStrip *TimeLine::insertAudioStrip(int index, AudioTrack *track) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  // A track the storyboard already holds is refused, since strips are matched to tracks by address
  // and two entries could not be told apart.
  if (!sb || !track || sb->getAudioTrackIndex(track) >= 0) return nullptr;
  index = std::clamp(index, 0, sb->getAudioTrackCount());
  // The storyboard's audioTrackInserted signal runs onAudioTrackInserted(), which builds the
  // strip; the line below only looks it up.
  sb->insertAudioTrack(index, track);
  return getAudioStrip(index);
}

// Changes the storyboard only. The strip goes when the storyboard's signal reaches
// onAudioTrackRemoved().
void TimeLine::removeAudioStrip(AudioTrack *track) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->removeAudioTrack(track);
}

void TimeLine::moveAudioStrip(int from, int to) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->moveAudioTrack(from, to);
}

void TimeLine::onAudioTrackInserted(int index) {
  updateAudioStrips();
  emit stripAdded(index);
}

void TimeLine::onAudioTrackRemoved(int index) {
  // The track above becomes current, or none when the first went.
  setCurrentStripIndex(index - 1, true);
  updateAudioStrips();
  emit stripRemoved(index);
}

void TimeLine::onAudioTrackMoved(int from, int to) {
  updateAudioStrips();
  emit audioMoved(from, to);
}

AudioTrack *TimeLine::currentAudioTrack() const {
  const AudioStrip *strip = getCurrentAudioStrip();
  return strip ? strip->getTrack() : nullptr;
}

AudioStrip *TimeLine::addAudioStrip(const QString &name, bool visible, bool soundEnabled,
                                    double volume) {
  // The count of audio strips is the index just after the last one, so the new track is appended.
  return insertAudioStrip(getStripCount(TimeLineStrip::AudioType), name, visible, soundEnabled,
                          volume);
}

bool TimeLine::containsSoundTrack(const QString &fileName) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && sb->getSoundTrackCache().contains(fileName);
}

TSoundTrackP TimeLine::getSoundTrack(const QString &fileName) const {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getSoundTrackCache().value(fileName) : TSoundTrackP();
}

void TimeLine::insertSoundTrack(const QString &fileName, const TSoundTrackP &track) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard())
    sb->getSoundTrackCache().insert(fileName, track);
}

void TimeLine::resetSoundTrackMap() {
  // Each summary holds a reference to its sound and would keep it in memory after the cache has
  // let go of it.
  m_soundWaveforms->clear();
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  sb->getSoundTrackCache().clear();
  sb->getConvertedSounds()->clear();
}

// ---------------------------------------------------------------------------------------------
// Audio tracks: order, names, drags and the mix

bool TimeLine::isFirstAudioStrip(AudioStrip *strip) const {
  return strip && getAudioStripIndex(strip) == 0;
}

bool TimeLine::isLastAudioStrip(AudioStrip *strip) const {
  const int i = getAudioStripIndex(strip);
  return strip && i >= 0 && i + 1 == getStripCount(TimeLineStrip::AudioType);
}

void TimeLine::removeAudioStrips() {
  // From the last to the first: every removal rebuilds the list, and going backwards leaves the
  // indices still to come unchanged.
  for (int i = getStripCount(TimeLineStrip::AudioType) - 1; i >= 0; --i)
    removeAudioStrip(getAudioStrip(i)->getTrack());
}

bool TimeLine::soundFilenameExist(const QString &name) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (int i = 0; sb && i < sb->getAudioTrackCount(); ++i)
    if (sb->getAudioTrack(i)->soundFilenameExist(name)) return true;
  return false;
}

TSoundTrackP TimeLine::getMixedSoundTrack(int from, int to) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return TSoundTrackP();
  try {
    // The mix works on a snapshot of the storyboard at the current rate. A TSoundDeviceException
    // ends as an empty pointer, the same result as without a storyboard, so callers have one case
    // to test.
    return SoundMixer::mix(MixSnapshot::take(sb, m_fps), from, to);
  } catch (const TSoundDeviceException &) {
    return TSoundTrackP();
  }
}

void TimeLine::stopSoundPreviews() { m_soundPreview->stop(); }

void TimeLine::forgetAudioStrip(AudioStrip *strip) {
  if (m_dragSourceStrip == strip) m_dragSourceStrip = nullptr;
  if (m_dragTargetStrip == strip) m_dragTargetStrip = nullptr;
  // Erasing the pairs also drops their references to the clips.
  m_draggedSounds.erase(std::remove_if(m_draggedSounds.begin(), m_draggedSounds.end(),
                                       [&](const auto &d) { return d.first == strip; }),
                        m_draggedSounds.end());
}

void TimeLine::appendDraggedSoundSequence(AudioStrip *strip, SoundSequence *clip) {
  // The smart pointer keeps the clip alive through the drag, even while it is on no track.
  m_draggedSounds.append({strip, TSmartPointerT<SoundSequence>(clip)});
}

void TimeLine::clearDraggedSoundSequence() { m_draggedSounds.clear(); }

TimeLine::DraggedSound TimeLine::getDraggedSoundPair(int i) const {
  if (i < 0 || i >= m_draggedSounds.size()) return {nullptr, nullptr};
  // A bare pointer is handed out, good only as long as the pair is in the list;
  // clearDraggedSoundSequence() ends that.
  return {m_draggedSounds[i].first, m_draggedSounds[i].second.getPointer()};
}

QList<TimeLine::DraggedSound> TimeLine::getDraggedSoundsInOrder(bool rightwards) const {
  QList<DraggedSound> sounds;
  for (int i = 0; i < m_draggedSounds.size(); ++i)
    sounds.append(getDraggedSoundPair(i));
  // Clips are ordered by startFrame plus startOffset, not by startFrame alone.
  const auto first = [](const DraggedSound &d) {
    return d.second->startFrame + d.second->startOffset;
  };
  // Moved in this order, no clip lands on a dragged clip that has not moved yet.
  std::stable_sort(sounds.begin(), sounds.end(), [&](const DraggedSound &a, const DraggedSound &b) {
    // Moving clips at 10 and 30 right by 20 takes the one at 30 first, to 50, and then the one at
    // 10 can go to 30. To the left the order is reversed.
    return rightwards ? first(a) > first(b) : first(a) < first(b);
  });
  return sounds;
}

int TimeLine::getDragAudioStripOffset() const {
  // Counts strips downwards: from strip 0 to strip 2 is 2, and upwards is negative. Both strips
  // have to be set, as a missing one counts as index -1.
  return getAudioStripIndex(m_dragTargetStrip) - getAudioStripIndex(m_dragSourceStrip);
}

// ---------------------------------------------------------------------------------------------
// Panels

qint64 TimeLine::getPanelWidth(int i) const {
  // This is where the panel ends, in units from the start of the timeline, not its own width.
  // Index -1 gives 0, so getPanelWidth(i - 1) is the start of panel i for the first panel too.
  return i >= 0 && i < m_panelEnds.size() ? m_panelEnds[i] : 0;
}

int TimeLine::getPanelAt(qint64 units) const {
  // Finds the first panel that ends after the position. With ends at 100 and 250, unit 99 is in
  // panel 0, unit 100 in panel 1, and unit 250 gives 2, the panel count, meaning past the end.
  return int(std::upper_bound(m_panelEnds.begin(), m_panelEnds.end(), units) - m_panelEnds.begin());
}

// Shifts the end of a panel and of all after it by delta units, in the cached layout only. Ends
// 100, 250 and 300 with first 1 and delta 20 become 100, 270 and 320, and the total grows by 2
// frames.
void TimeLine::setPanelWidth(int first, int delta) {
  if (first < 0 || first >= m_panelEnds.size()) return;
  for (int i = first; i < m_panelEnds.size(); ++i)
    m_panelEnds[i] += delta;
  // m_laidOutFrames is left as it was, so the next reset() still compares the current frame with
  // the length last read from the storyboard.
  m_totalFrames = int(m_totalFrames + delta * 0.1);
  // The scroll range follows only when the content grows. A lowered maximum could pull the scroll
  // value back and shift the view.
  updateWidth(delta > 0);
  viewport()->update();
}

namespace {
template <class T> T *entry(const QList<T *> &list, int i) {
  return i >= 0 && i < list.size() ? list[i] : nullptr;
}
} // namespace

Camera *TimeLine::getPanelCamera(int i) const { return entry(m_panelCameras, i); }
Transition *TimeLine::getStartTransition(int i) const { return entry(m_startTransitions, i); }
Transition *TimeLine::getEndTransition(int i) const { return entry(m_endTransitions, i); }

Layer *TimeLine::getAnimatedLayer(int panel, int k) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const Larkmere::Panel *p = sb ? sb->getPanel(panel) : nullptr;
  const Sketch *sketch = p ? p->getSketch() : nullptr;
  return sketch ? sketch->getAnimatedLayer(k) : nullptr;
}

void TimeLine::resizePanelTime(Larkmere::Panel *panel, int delta) {
  // The delta is in frames here, not in units as in setPanelWidth(), and the storyboard's panel
  // itself is changed.
  if (panel) PanelCmd::setTime(panel, panel->getTime() + delta);
}

// Reads the panels into parallel lists that share the panel index, which the strips then ask
// instead of the storyboard.
void TimeLine::updatePanels(bool force) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  const int n = sb->getPanelCount();
  // A thumbnail goes with its panel wherever it moves; only those of panels that left go.
  if (force) m_thumbnails->clear();
  m_panelCount = n;
  m_panelEnds.clear();
  m_panelCameras.clear();
  m_startTransitions.clear();
  m_endTransitions.clear();
  QList<Larkmere::Panel *> panels;
  panels.reserve(n);
  qint64 end = 0;
  for (int i = 0; i < n; ++i) {
    Larkmere::Panel *panel = sb->getPanel(i);
    const Sketch *sketch = panel->getSketch();
    panels.append(panel);
    // A panel without a sketch gets a null entry; skipping it would shift the cameras of all later
    // panels.
    m_panelCameras.append(sketch ? sketch->getCamera() : nullptr);
    m_startTransitions.append(panel->getStartTransition());
    m_endTransitions.append(panel->getEndTransition());
    // Ends add up from the first panel on: times of 24 and 36 frames at 10 units each give 240 and
    // 600.
    end += qint64(UnitsPerFrame) * panel->getTime();
    m_panelEnds.append(end);
  }
  m_thumbnails->keepOnly(panels);
}

void TimeLine::updateTotalFrames() {
  if (const Larkmere::StoryBoard *sb = currentStoryBoard())
    m_totalFrames = m_laidOutFrames = sb->getTotalFrameCount();
  updateWidth(true);
  viewport()->update();
}

void TimeLine::setCurrentFrameToPanel(int i) {
  // The end of the panel before is the start of this one; for panel 0 that is frame 0.
  setCurrentFrame(clampToInt(getPanelWidth(i - 1) / UnitsPerFrame), true);
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

QSize TimeLine::thumbnailSize() { return PanelThumbnails::size(); }

Larkmere::Panel *TimeLine::laidOutPanel(int i) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  // Bounded by the count from the last updatePanels(), so after storyBoardHasToDelete() has set it
  // to 0 no panel is handed out.
  return sb && i >= 0 && i < m_panelCount ? sb->getPanel(i) : nullptr;
}

QImage TimeLine::getPanelImage(int i) { return m_thumbnails->image(laidOutPanel(i)); }

void TimeLine::resetPanelImages() {
  m_thumbnails->clear();
  m_panelStrip->update();
}

void TimeLine::cancelThumbnails() { m_thumbnails->cancel(); }

bool TimeLine::isDrawingThumbnail() const { return m_thumbnails->isDrawing(); }

void TimeLine::storyBoardHasToDelete() {
  // A drag on the storyboard that goes is given back, not recorded.
  endStripDrags(false);
  m_transitionSelection->selectNone(false);
  cancelThumbnails();
  // Nothing of the old storyboard's sounds stays playing, dragged or summarised.
  stopSoundPreviews();
  clearDraggedSoundSequence();
  m_soundWaveforms->clear();
  // The panels' cameras and transitions go with the storyboard.
  m_panelEnds.clear();
  m_panelCameras.clear();
  m_startTransitions.clear();
  m_endTransitions.clear();
  m_panelCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Editing on the strips

void TimeLine::setCurrentStripIndex(int index, bool notify) {
  // Stored unchecked: -1 means no strip, and the lookups by index test the range themselves.
  m_currentStripIndex = index;
  if (notify) emit currentStripChanged(index);
  viewport()->update();
}

void TimeLine::showToolTipText(const QPoint &pos, const QString &text) {
  QToolTip::showText(viewport()->mapToGlobal(pos), text, viewport());
}

bool TimeLine::areAllStripsVisible() const {
  // isHidden() looks at the strip's own setting, whereas isVisible() would be false for every
  // strip while the timeline itself is not shown.
  return std::all_of(m_strips.begin(), m_strips.end(),
                     [](const TimeLineStrip *s) { return !s->isHidden(); });
}

bool TimeLine::isStripDragging() const {
  return m_panelStrip->isDragging() || m_cameraStrip->isDragging() ||
         std::any_of(m_strips.begin(), m_strips.end(),
                     [](const TimeLineStrip *s) { return s->isDragging(); });
}

void TimeLine::endGesture() {
  // Ends whatever drag is under way, on the ruler or on a strip, and keeps the changes made so
  // far.
  endRulerDrag();
  endStripDrags(true);
}

void TimeLine::endStripDrags(bool commit) {
  // The loop runs over a list of its own that adds the camera and panel strips, which m_strips
  // does not hold, and that a rebuild of m_strips meanwhile leaves alone.
  QList<TimeLineStrip *> strips{m_panelStrip, m_cameraStrip};
  strips += m_strips;
  for (TimeLineStrip *s : std::as_const(strips)) {
    s->endDrag(commit);
    // After endDrag(), so that the report is made from the state the strip has once its drag is
    // over.
    s->reportDrag();
  }
}
