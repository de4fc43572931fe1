/*
 * Plays and steps through a storyboard's frames in a widget, with sound and burned-in labels. A
 * short timer polls a clock; when a later frame is due, advance moves m_currentFrame,
 * m_currentPanel and m_panelFrame together and the paint composes the picture from the last two.
 * The range is the whole storyboard, the listed panels, or one panel when m_selectedPanelsOnly is
 * set and m_panelList is empty, and most methods branch on these three cases. init must run before
 * a range exists. A preloader composes panels ahead, and the sound's clock leads whenever sound
 * could start.
 */
#include "timeline/previewer.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/animaticrenderer.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "playback/animaticframecomposer.h"
#include "playback/animaticsound.h"
#include "playback/loadpanelimagesthread.h"
#include "playback/playbackclock.h"
#include "playback/soundmixer.h"
#include "tsoundoutputdevice.h"

#include <QHideEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

Previewer::Previewer(QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this)), m_labelFont(AnimaticRenderer::labelFont(500)),
      m_monotonic(std::make_unique<MonotonicClock>()), m_clock(m_monotonic.get()),
      m_sound(std::make_unique<AnimaticSound>()),
      m_composer(std::make_unique<AnimaticFrameComposer>()) {
  m_labelFont.setPixelSize(20);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The timer only polls; the clock decides when a frame is due. At 24 fps a frame lasts about 42
  // ms, so a 5 ms poll notices a new one soon after it is due.
  m_timer->setInterval(5);
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, &Previewer::onTimeOut);
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this,
          &Previewer::onStoryBoardHasToDelete);
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &Previewer::onStoryBoardChanged);
  connect(handle, &StoryBoardHandle::FPSChanged, this, &Previewer::onFPSChanged);
  // The time code shown counts from the storyboard's offset.
  connect(handle, &StoryBoardHandle::timeCodeChanged, this, qOverload<>(&QWidget::update));
}

// The preloader was handed a raw pointer to m_composer, so it is cancelled before the members are
// destroyed.
Previewer::~Previewer() { stopWorkers(); }

void Previewer::setSoundDeviceFactory(DeviceFactory factory) {
  m_deviceFactory = std::move(factory);
}

void Previewer::setClock(std::unique_ptr<PlaybackClock> clock) {
  if (!clock) clock = std::make_unique<MonotonicClock>();
  // Compared before the move below destroys the old clock. While the sound's clock leads, m_clock
  // is left on it and the new clock waits for the next start.
  if (m_clock == m_monotonic.get()) m_clock = clock.get();
  m_monotonic = std::move(clock);
}

// --- Range

int Previewer::panelFirstFrame(int index) const {
  // The value for the panel before is taken as this panel's first frame; panel 0 has none before
  // it and starts at 0.
  return index > 0 && m_storyBoard ? m_storyBoard->getFrameByPanel(index - 1) : 0;
}

bool Previewer::isListed(const Larkmere::Panel *panel) const {
  // The list holds global indexes, not pointers: after panels are inserted or moved it means
  // whichever panels now have those indexes.
  return panel && m_panelList.contains(panel->getGlobalIndex());
}

// Walks positions in the sorted list, so a step of 1 finds a later panel and -1 an earlier one.
// Indexes that no longer have a panel are passed over; null means the list ends there or the panel
// is not in it.
Larkmere::Panel *Previewer::nextListed(const Larkmere::Panel *panel, int step) const {
  if (!m_storyBoard || !panel) return nullptr;
  int i = int(m_panelList.indexOf(panel->getGlobalIndex()));
  if (i < 0) return nullptr;
  for (i += step; i >= 0 && i < m_panelList.size(); i += step)
    if (Larkmere::Panel *p = m_storyBoard->getPanel(m_panelList[i])) return p;
  return nullptr;
}

// Derives panel and offset from m_currentFrame, so call it after the frame is set. It suits frames
// of the whole storyboard, including ones in unlisted panels.
void Previewer::followFrame() {
  m_currentPanel = m_storyBoard ? m_storyBoard->getPanelByFrame(m_currentFrame) : nullptr;
  m_panelFrame = m_currentPanel ? m_storyBoard->getPanelFrame(m_currentPanel, m_currentFrame) : 0;
}

// First, last and total over the listed panels that exist.
void Previewer::listedRange() {
  // The total is not the span when panels are left out: with panels of 10, 20 and 30 frames and
  // the first and third listed, the total is 40 while the range runs from 0 to 59. Callers must
  // have a storyboard.
  m_totalFrames = 0;
  Larkmere::Panel *firstPanel = nullptr, *lastPanel = nullptr;
  for (int i : m_panelList) {
    Larkmere::Panel *p = m_storyBoard->getPanel(i);
    if (!p) continue;
    if (!firstPanel) firstPanel = p;
    lastPanel = p;
    m_totalFrames += p->getTime();
  }
  if (!firstPanel) {
    m_firstFrame = m_lastFrame = 0;
    return;
  }
  m_firstFrame = panelFirstFrame(firstPanel->getGlobalIndex());
  m_lastFrame = panelFirstFrame(lastPanel->getGlobalIndex()) + lastPanel->getTime() - 1;
}

void Previewer::computeRange(bool resetFrame) {
  if (m_selectedPanelsOnly && m_panelList.isEmpty()) {
    Larkmere::Panel *p = TApp::instance()->getPanelHandle()->getPanel();
    // The current panel of the application may not belong to this storyboard; it counts only if
    // the storyboard has that same panel at its index.
    if (p && m_storyBoard->getPanel(p->getGlobalIndex()) != p) p = nullptr;
    if (!p) {
      m_currentFrame = m_firstFrame = m_lastFrame = 0;
      m_totalFrames = 0;
      m_currentPanel = nullptr;
      m_panelFrame = 0;
      return;
    }
    // One-panel mode goes to the panel's start whatever resetFrame says.
    m_currentFrame = m_firstFrame = panelFirstFrame(p->getGlobalIndex());
    m_totalFrames = p->getTime();
    m_lastFrame = m_firstFrame + m_totalFrames - 1;
    m_currentPanel = p;
    m_panelFrame = 0;
    return;
  }
  if (m_selectedPanelsOnly) {
    listedRange();
  } else {
    m_firstFrame = 0;
    // Relies on m_totalFrames set by init just before. An empty storyboard gives -1 here, and the
    // test below then puts the frame back to 0.
    m_lastFrame = m_totalFrames - 1;
  }
  // A frame left outside a range that shrank goes back to its start.
  if (resetFrame || m_currentFrame < m_firstFrame || m_currentFrame > m_lastFrame)
    m_currentFrame = m_firstFrame;
  followFrame();
}

void Previewer::init(bool resetFrame) {
  m_storyBoard = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  // Pictures composed from the storyboard before must not be shown for the new one.
  m_composer->clear();
  if (m_storyBoard) {
    m_storyBoard->update();
    // The timeline takes a rate below 1 as 1: so do the clock and the schedule.
    m_fps = std::max(1, m_storyBoard->getFPS());
    m_cameraSize = m_storyBoard->getCameraSize();
    m_labelFont = AnimaticRenderer::labelFont(m_cameraSize.height());
    m_totalFrames = m_storyBoard->getTotalFrameCount();
    computeRange(resetFrame);
  } else {
    m_currentPanel = nullptr;
    m_currentFrame = m_firstFrame = m_lastFrame = m_panelFrame = m_totalFrames = 0;
  }
  // Needs the camera size read above.
  updateFitMatrix();
  update();
}

void Previewer::setSelectedPanels(const QList<int> &panels) {
  // An empty list only turns the mode off; the range stays as it was until something recomputes
  // it.
  if (panels.isEmpty()) {
    m_selectedPanelsOnly = false;
    return;
  }
  m_panelList = panels;
  // listedRange and nextListed rely on ascending order without duplicates: 3, 1, 3 becomes 1, 3.
  std::sort(m_panelList.begin(), m_panelList.end());
  m_panelList.erase(std::unique(m_panelList.begin(), m_panelList.end()), m_panelList.end());
  m_selectedPanelsOnly = true;
  init(true);
}

void Previewer::resetSelectedPanels() {
  // The mode flag is left alone: if it is set, the range becomes that of the application's current
  // panel.
  m_panelList.clear();
  init(true);
}

void Previewer::setCurrentFrame(int frame) {
  // A frame outside the range is ignored, not clamped. No currentFrameChanged is emitted, so a
  // slot on that signal can call this without a loop.
  if (frame < m_firstFrame || frame > m_lastFrame) return;
  m_currentFrame = frame;
  if (m_storyBoard) followFrame();
  update();
}

// --- Stepping

void Previewer::goToStartFrame() {
  if (m_playing || !m_storyBoard) return;
  m_currentFrame = m_firstFrame;
  followFrame();
  m_panelFrame = 0;
  emit currentFrameChanged(m_currentFrame);
  update();
}

void Previewer::goToEndFrame() {
  if (m_playing || !m_storyBoard) return;
  m_currentFrame = m_lastFrame;
  if (m_selectedPanelsOnly && !m_panelList.isEmpty()) {
    // Keeps the last listed index that still has a panel, as listedRange does for m_lastFrame.
    Larkmere::Panel *last = nullptr;
    for (int i : m_panelList)
      if (Larkmere::Panel *p = m_storyBoard->getPanel(i)) last = p;
    m_currentPanel = last;
  } else {
    m_currentPanel = m_storyBoard->getPanelByFrame(m_lastFrame);
  }
  // Offsets count from 0: the end of a 24-frame panel is 23.
  m_panelFrame = m_currentPanel ? m_currentPanel->getTime() - 1 : 0;
  emit currentFrameChanged(m_currentFrame);
  update();
}

void Previewer::goToNextFrame() { step(1); }

void Previewer::goToPreviousFrame() { step(-1); }

// One frame on or back, not past the range. With listed panels, the step out of a listed panel
// lands on the next listed one (its first frame, or its last going back).
void Previewer::step(int d) {
  if (m_playing || !m_storyBoard) return;
  const int f = m_currentFrame + d;
  if (f > m_lastFrame || f < m_firstFrame) {
    m_currentFrame = d > 0 ? m_lastFrame : m_firstFrame;
  } else if (m_selectedPanelsOnly) {
    // With panels of 10, 20 and 30 frames and the first and third listed, a step on from frame 9
    // gives offset 10, past the panel, and lands on frame 30 at offset 0. The step back gives
    // offset -1 and lands on frame 9 again.
    const int k = m_panelFrame + d;
    Larkmere::Panel *other = nullptr;
    if (m_currentPanel && k >= 0 && k < m_currentPanel->getTime()) {
      m_panelFrame = k;
      m_currentFrame = f;
    } else if ((other = nextListed(m_currentPanel, d))) {
      m_currentPanel = other;
      m_panelFrame = d > 0 ? 0 : other->getTime() - 1;
      m_currentFrame = panelFirstFrame(other->getGlobalIndex()) + m_panelFrame;
    } else {
      m_currentFrame = f;
    }
  } else {
    m_currentFrame = f;
    followFrame();
  }
  // Emitted at the ends of the range too, where the frame may not have changed.
  emit currentFrameChanged(m_currentFrame);
  update();
}

// --- Playback

void Previewer::startPlayback() {
  // The monotonic clock is the fallback; the sound's clock replaces it only if the sound starts,
  // so that pictures then keep to what is heard.
  m_clock = m_monotonic.get();
  if (m_soundOn && m_storyBoard) {
    m_sound->setDeviceFactory(m_deviceFactory);
    // The mix reads a copy of the tracks, so editing or replacing them cannot reach the worker.
    if (m_sound->start(MixSnapshot::take(m_storyBoard, m_fps), m_currentFrame))
      m_clock = &m_sound->clock();
  }
  m_clock->start(m_currentFrame, m_fps);
}

// The early return for an unchanged state lets the stop paths call this freely without a second
// playFinished.
void Previewer::setIsPlaying(bool playing) {
  if (playing == m_playing) return;
  m_playing = playing;
  if (playing) {
    m_preloadedPanel = m_currentPanel;
    // The order matters: the composer gets its frame size before the worker composes with it, the
    // first panels are waited for before the clock runs, and the timer starts last.
    prepareComposer();
    preloadFrom(m_currentPanel);
    waitForFirstPanels();
    startPlayback();
    m_timer->start();
    emit playStarted();
    return;
  }
  m_timer->stop();
  m_sound->stop();
  // The sound has stopped, so its clock may no longer lead.
  m_clock = m_monotonic.get();
  if (m_preloader) {
    m_preloader->thread().cancel();
    if (m_currentPanel) m_preloader->played(m_currentPanel->getGlobalIndex());
  }
  emit playFinished();
}

// The panels ahead are read and their pictures composed on the worker, two seconds of them and at
// least two; the pictures of the panels played are given back.
void Previewer::preloadFrom(Larkmere::Panel *panel) {
  if (!panel || !m_storyBoard) return;
  if (!m_preloader) m_preloader = std::make_unique<PanelPreloader>();
  // Two seconds in frames: 48 at 24 fps.
  m_preloader->preload(m_storyBoard, panel->getGlobalIndex(), 2 * m_fps, m_composer.get());
}

// The current panel and those that begin in the first second are composed before the clock
// starts: playback that had to wait for one of them would drop frames right away.
void Previewer::waitForFirstPanels() {
  if (!m_preloader || !m_storyBoard || !m_currentPanel) return;
  // The returned picture is dropped; the call is made so that the current panel is composed before
  // the clock starts.
  currentPicture();
  // From frame 30 at 24 fps, the panels that begin before frame 54 are waited for.
  const int end = m_currentFrame + m_fps;
  for (int i = m_currentPanel->getGlobalIndex() + 1;
       i < m_storyBoard->getPanelCount() && panelFirstFrame(i) < end; ++i)
    m_preloader->waitComposed(m_storyBoard->getPanel(i), 5000);
}

// Leaves m_playing as it is and emits nothing; a caller that must report the stop calls
// setIsPlaying(false) first.
void Previewer::stopWorkers() {
  m_timer->stop();
  m_sound->stop();
  if (m_preloader) m_preloader->cancel();
}

void Previewer::onStoryBoardHasToDelete() {
  // Playback stops while the panel pointers are still valid, since stopping reads the current
  // panel's index. The pointers are dropped last.
  setIsPlaying(false);
  stopWorkers();
  m_composer->clear();
  m_storyBoard = nullptr;
  m_currentPanel = m_preloadedPanel = nullptr;
}

// Compares addresses and does not read the panel given, so a pointer to a deleted panel can be
// tested. Asking it for its index would not do.
bool Previewer::holdsPanel(const Larkmere::Panel *panel) const {
  for (int i = 0; m_storyBoard && panel && i < m_storyBoard->getPanelCount(); ++i)
    if (m_storyBoard->getPanel(i) == panel) return true;
  return false;
}

// An edit, an undo or a redo may delete or move the panel shown, also while playing: the range
// follows the storyboard and the frame stays where it can.
void Previewer::onStoryBoardChanged() {
  m_composer->clear();
  if (!m_storyBoard) return;
  m_storyBoard->update();
  // An audio edit is heard from the next buffer.
  if (m_sound->isRunning()) m_sound->setSnapshot(MixSnapshot::take(m_storyBoard, m_fps));
  m_totalFrames = m_storyBoard->getTotalFrameCount();
  // Both pointers may dangle after the edit, so they are checked before anything below reads them.
  if (!holdsPanel(m_currentPanel)) m_currentPanel = nullptr;
  if (!holdsPanel(m_preloadedPanel)) m_preloadedPanel = nullptr;
  if (m_selectedPanelsOnly && m_panelList.isEmpty()) {
    if (!m_currentPanel) {
      setIsPlaying(false);
      m_firstFrame = m_lastFrame = m_currentFrame = m_panelFrame = m_totalFrames = 0;
    } else {
      m_firstFrame = panelFirstFrame(m_currentPanel->getGlobalIndex());
      m_totalFrames = m_currentPanel->getTime();
      m_lastFrame = m_firstFrame + m_totalFrames - 1;
      // A panel starting at 50 and cut from 24 frames to 10, with frame 70 shown, ends at 59: the
      // frame becomes 59 and the offset 9.
      m_currentFrame = std::clamp(m_currentFrame, m_firstFrame, m_lastFrame);
      m_panelFrame = m_currentFrame - m_firstFrame;
    }
  } else {
    if (m_selectedPanelsOnly) {
      listedRange();
    } else {
      m_firstFrame = 0;
      m_lastFrame = m_totalFrames - 1;
    }
    // std::clamp needs its upper bound not below the lower one; an empty storyboard has a last
    // frame of -1.
    m_currentFrame = std::clamp(m_currentFrame, m_firstFrame, std::max(m_firstFrame, m_lastFrame));
    followFrame();
  }
  update();
}

void Previewer::onTimeOut() {
  if (!m_playing) return;
  const int due = m_clock->dueFrame();
  if (due <= m_currentFrame) return;
  // Late frames are dropped, not played slowly: at frame 10 with 13 due, 11 and 12 are not shown.
  // repaint then paints at once, where update would only queue it.
  advance(due - m_currentFrame);
  repaint();
}

// Playback keeps time at one rate: a new rate stops it, and the next play takes it.
void Previewer::onFPSChanged() {
  setIsPlaying(false);
  if (m_storyBoard) m_fps = std::max(1, m_storyBoard->getFPS());
  update();
}

// The host's storyboard is the one played; a replaced one stops playback before it goes.
void Previewer::updateSelection() {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (sb == m_storyBoard && sb && sb->getPanelCount() > 0) return;
  // The zeroed range makes advance, which adds at least one frame right after, pass m_lastFrame
  // and go to endOfRange.
  m_storyBoard = sb;
  m_currentPanel = nullptr;
  m_currentFrame = m_firstFrame = m_lastFrame = 0;
}

void Previewer::advance(int n) {
  if (n < 1) return;
  if (m_selectedPanelsOnly) updateSelection();
  if (!m_playing) return;
  m_currentFrame += n;
  if (m_currentFrame > m_lastFrame || !m_storyBoard) {
    endOfRange();
    return;
  }
  if (m_selectedPanelsOnly && m_panelList.isEmpty()) {
    m_panelFrame += n;
  } else if (m_selectedPanelsOnly) {
    // With neighbouring panels of 10 and 20 frames, 3 frames on from frame 8 gives offset 11, past
    // 9; the next panel begins at 10, so frame 11 is its offset 1.
    if (m_currentPanel && m_panelFrame + n > m_currentPanel->getTime() - 1) {
      Larkmere::Panel *next = isListed(m_currentPanel) ? nextListed(m_currentPanel, 1) : nullptr;
      if (!next) {
        endOfRange();
        return;
      }
      const int nextFirst = panelFirstFrame(next->getGlobalIndex());
      const int end = panelFirstFrame(m_currentPanel->getGlobalIndex()) + m_currentPanel->getTime();
      if (nextFirst != end) {
        // Unlisted panels lie between: their frames are skipped, not waited for.
        m_currentFrame = nextFirst;
        // Without the jump the clock would still count through the gap, and onTimeOut would hold
        // the picture until it caught up.
        m_clock->jumpTo(nextFirst);
      }
      m_currentPanel = next;
      m_panelFrame = m_currentFrame - nextFirst;
    } else {
      m_panelFrame = m_storyBoard->getPanelFrame(m_currentPanel, m_currentFrame);
    }
  } else {
    followFrame();
  }
  // Preloading is asked for once per panel entered, not at each frame.
  if (m_currentPanel && m_currentPanel != m_preloadedPanel) {
    m_preloadedPanel = m_currentPanel;
    preloadFrom(m_currentPanel);
  }
  m_sound->frameShown(m_currentFrame);
  emit currentFrameChanged(m_currentFrame);
}

void Previewer::endOfRange() {
  m_currentFrame = m_firstFrame;
  if (m_selectedPanelsOnly && !m_panelList.isEmpty() && m_storyBoard) {
    m_currentPanel = nullptr;
    for (int i : m_panelList)
      if ((m_currentPanel = m_storyBoard->getPanel(i))) break;
  } else if (m_storyBoard) {
    m_currentPanel = m_storyBoard->getPanelByFrame(m_firstFrame);
  }
  m_panelFrame = 0;
  // A loop rewinds the clock along with the frame; otherwise the due frames would still lie past
  // the end.
  if (m_looping && m_lastFrame >= m_firstFrame && m_storyBoard) {
    m_clock->jumpTo(m_firstFrame);
    m_preloadedPanel = m_currentPanel;
    preloadFrom(m_currentPanel);
  } else {
    setIsPlaying(false);
  }
  // When playback stops here, this comes after playFinished and reports the frame gone back to.
  emit currentFrameChanged(m_currentFrame);
}

// --- Geometry and painting

void Previewer::updateFitMatrix() {
  const double w = m_cameraSize.width(), h = m_cameraSize.height();
  if (w <= 0 || h <= 0) {
    m_fitMatrix = QTransform();
    return;
  }
  const double sx = width() / w, sy = height() / h;
  // The smaller scale wins and the other direction is centred: a 1920 x 1080 camera in a 960 x 600
  // widget gives 0.5 against 0.56, so the picture is 960 x 540 with 30 pixels above and below.
  if (sx > sy)
    m_fitMatrix = QTransform(sy, 0, 0, sy, (width() - w * sy) * 0.5, 0);
  else
    m_fitMatrix = QTransform(sx, 0, 0, sx, 0, (height() - h * sx) * 0.5);
}

double Previewer::getCameraAspectRatio() const {
  // Asks the handle rather than m_cameraSize, so it does not depend on init having run.
  const QSize s = TApp::instance()->getStoryBoardHandle()->getCameraSize();
  return s.width() > 0 && s.height() > 0 ? double(s.width()) / s.height() : 1.33;
}

QString Previewer::getTimeCodeString(int frame) const {
  if (frame < 0 || !m_storyBoard) return QString();
  // The handle's form: the hours count on past 9 instead of wrapping.
  return TApp::instance()->getStoryBoardHandle()->getTimeCodeString(frame, TApp::HHMMSSFF);
}

void Previewer::adaptGeometry() {
  QWidget *dock = parentWidget();
  // The class is matched by name, and under another parent nothing is resized.
  if (!dock || !dock->inherits("DockPreview") || m_cameraSize.width() <= 0) return;
  const QRect r = m_fitMatrix.mapRect(QRect(QPoint(0, 0), m_cameraSize));
  dock->resize(r.width(), r.height() + 22);
}

QImage Previewer::currentPicture() {
  if (!m_storyBoard || !m_currentPanel || m_totalFrames == 0 || m_cameraSize.width() <= 0)
    return QImage();
  prepareComposer();
  // A panel's picture composed ahead on the worker spares composing it here.
  if (m_preloader && !m_composer->hasStill(m_currentPanel))
    if (const auto job = m_preloader->composedStill(m_currentPanel)) m_composer->adoptStill(*job);
  return m_composer->compose(m_currentPanel, m_panelFrame);
}

// Reads the storyboard and the current panel unchecked: call it only once currentPicture has given
// a picture, which proves both are there.
AnimaticFrameLabels Previewer::currentLabels() const {
  TApp *app = TApp::instance();
  AnimaticFrameLabels labels;
  // With an offset of 100, frame 24 shows the time code of frame 124. The scene's code below
  // counts from the scene's start, without the offset.
  labels.timeCode = getTimeCodeString(m_currentFrame + m_storyBoard->getFrameCountOffset());
  labels.showSceneTimeCode = app->getIncludeSceneTimeCode();
  if (labels.showSceneTimeCode)
    labels.sceneTimeCode = getTimeCodeString(
        m_currentFrame - m_storyBoard->getSceneStartFrame(m_currentPanel->getScene()));
  labels.showSceneNumber = app->getIncludeSceneNumbering();
  if (labels.showSceneNumber)
    labels.sceneNumber = app->getStoryBoardHandle()->getSceneNumber(m_currentPanel);
  labels.showEpisodeCode = app->getIncludeEpisodeCode();
  if (labels.showEpisodeCode) labels.episodeCode = m_storyBoard->getEpisodeCode();
  labels.position = app->getAnimaticLabelPosition();
  return labels;
}

QImage Previewer::currentFrameImage() {
  QImage frame = currentPicture();
  if (!frame.isNull()) m_composer->drawLabels(frame, currentLabels());
  return frame;
}

void Previewer::prepareComposer() {
  // The picture is composed at its size in the widget, so paintEvent draws it unscaled. Set before
  // each picture, it also picks up a resize or a changed option.
  m_composer->setFrameSize(m_fitMatrix.mapRect(QRect(QPoint(0, 0), m_cameraSize)).size());
  m_composer->setIncludeObjects(TApp::instance()->getIncludeSymbols());
}

// The picture as composed, the labels over it: a still panel's picture is not copied each frame
// to burn them in.
void Previewer::paintEvent(QPaintEvent *) {
  const QImage frame = currentPicture();
  if (frame.isNull()) return;
  QPainter p(this);
  const QRect r = m_fitMatrix.mapRect(QRect(QPoint(0, 0), m_cameraSize));
  p.drawImage(r.topLeft(), frame);
  // Label positions count from the picture's corner, and the clip keeps them off the margins
  // around it.
  p.translate(r.topLeft());
  p.setClipRect(QRect(QPoint(0, 0), frame.size()));
  m_composer->drawLabels(p, frame.size(), currentLabels());
}

void Previewer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  updateFitMatrix();
}

void Previewer::hideEvent(QHideEvent *event) {
  setIsPlaying(false);
  QWidget::hideEvent(event);
}
