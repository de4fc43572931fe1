#include "timeline/timelineframe.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "frames/timedisplays.h"
#include "model/audiotrack.h"
#include "commands/panelselection.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "timeline/timelineheader.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
TApp *app() { return TApp::instance(); }

Larkmere::StoryBoard *currentStoryBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }

QLabel *pictureLabel(const QString &path, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setPixmap(QPixmap(path));
  return label;
}
} // namespace

TimeLineFrame::TimeLineFrame(QWidget *parent) : MainView(parent), m_previewer(new Previewer(this)) {
  m_mainLayout = new QVBoxLayout(this);
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
  m_mainLayout->setSpacing(0);
  m_mainLayout->setAlignment(Qt::AlignHCenter);

  m_previewer->setSoundEnabled(true);
  connect(m_previewer, &Previewer::playFinished, this, &TimeLineFrame::onPlayFinished);
  connect(m_previewer, &Previewer::playStarted, this, &TimeLineFrame::onPlayStarted);
  if (TimeLine *t = timeLine()) {
    connect(t, &TimeLine::currentFrameChanged, this, &TimeLineFrame::onCurrentFrameChanged);
    // Played frames move the timeline's cursor without telling anyone.
    connect(
        m_previewer, &Previewer::currentFrameChanged, t,
        [t](int frame) { t->setCurrentFrame(frame); }, Qt::DirectConnection);
    connect(t, &TimeLine::playSinglePanel, this, &TimeLineFrame::onPlaySinglePanel);
    connect(t, &TimeLine::playSingleScene, this, &TimeLineFrame::onPlaySingleScene);
    connect(t, &TimeLine::scaleFactorChanged, this, &TimeLineFrame::onScaleFactorChanged);
    connect(t, &TimeLine::zoomWheel, this, &TimeLineFrame::onZoomWheel);
    connect(t, &TimeLine::currentStripChanged, this, &TimeLineFrame::setCurrentStripIndex);
  }
  m_controls = std::make_unique<PlaybackControls>(this);
  m_controls->connectSteps(m_previewer);
  m_controls->action(PlaybackControls::Play)->setShortcut(QKeySequence(tr("Space")));
  connect(m_controls->action(PlaybackControls::Play), &QAction::triggered, this,
          &TimeLineFrame::play);
  connect(m_controls->action(PlaybackControls::Pause), &QAction::triggered, this,
          &TimeLineFrame::pause);
  connect(m_controls->action(PlaybackControls::Loop), &QAction::triggered, this,
          &TimeLineFrame::loop);
  app()->setSoundActionEnabled(false);
  app()->setTransitionActionEnabled(false);

  StoryBoardHandle *handle = app()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, [this] { updatePanels(false); });
  connect(handle, &StoryBoardHandle::storyBoardSwitched, this, &TimeLineFrame::resetPanels);

  m_totalTime = new TotalTime(this);

  m_timeLineContainer = new QWidget(this);
  m_timeLineLayout = new QHBoxLayout(m_timeLineContainer);
  m_timeLineLayout->setContentsMargins(0, 0, 0, 0);
  m_timeLineLayout->setSpacing(0);
  m_timeLineLayout->setAlignment(Qt::AlignBottom);
  if (TimeLineHeader *header = timeLineHeader())
    connect(header, &TimeLineHeader::currentStripChanged, this,
            &TimeLineFrame::setCurrentStripIndex);

  createBottomBar();
}

TimeLineFrame::~TimeLineFrame() {
  // The timeline and its header column outlive the frames: whichever frame last held them gives
  // them back instead of deleting them with its children.
  for (QWidget *shared :
       {static_cast<QWidget *>(timeLineHeader()), static_cast<QWidget *>(timeLine())}) {
    if (shared && m_timeLineContainer->isAncestorOf(shared)) {
      shared->hide();
      shared->setParent(nullptr);
    }
  }
}

TimeLine *TimeLineFrame::timeLine() { return app()->getTimeLine(); }

TimeLineHeader *TimeLineFrame::timeLineHeader() { return app()->getTimeLineHeader(); }

QWidget *TimeLineFrame::createPlaybackFrame() {
  auto *frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("playBackFrame"));
  frame->setFrameStyle(QFrame::StyledPanel);
  auto *layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QToolBar *bar = PlaybackControls::makeToolBar(this, "playbackToolBar");
  m_controls->addTo(bar);
  layout->addWidget(pictureLabel(QStringLiteral(":Resources/play_bg_left.png"), frame));
  layout->addWidget(bar);
  layout->addWidget(pictureLabel(QStringLiteral(":Resources/play_bg_right.png"), frame));
  return frame;
}

void TimeLineFrame::createBottomBar() {
  m_zoomSlider = new QSlider(Qt::Horizontal, this);
  m_zoomSlider->setRange(TimeLine::MinZoom, TimeLine::MaxZoom);
  m_zoomSlider->setValue(0);
  m_zoomSlider->setMaximumWidth(80);
  // Room for the handle to travel, however narrow the window.
  m_zoomSlider->setMinimumWidth(60);
  // Only a drag of the handle zooms at once; the wheel and the document's zoom move it quietly.
  connect(m_zoomSlider, &QSlider::sliderMoved, this, [](int zoom) {
    if (TimeLine *t = timeLine()) t->setZoomFactor(zoom);
  });
  m_linkAudio = new QCheckBox(tr("Link Audio Tracks"), this);
  m_linkAudio->setChecked(app()->getAudioLinked());
  connect(m_linkAudio, &QCheckBox::clicked, this, &TimeLineFrame::onLinkAudioClicked);

  m_bottomToolBar = createBottomToolBar();
  m_leftSpacer = new QWidget(m_bottomToolBar);
  m_leftSpacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  m_bottomToolBar->addWidget(m_leftSpacer);
  m_bottomToolBar->addWidget(createPlaybackFrame());
  auto *stretch = new QWidget(m_bottomToolBar);
  stretch->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  m_bottomToolBar->addWidget(stretch);
  m_bottomToolBar->addWidget(m_linkAudio);
  QLabel *zoomOut = pictureLabel(QStringLiteral(":Resources/zoom_out.png"), this);
  QLabel *zoomIn = pictureLabel(QStringLiteral(":Resources/zoom_in.png"), this);
  zoomOut->setFixedSize(30, 22);
  zoomIn->setFixedSize(30, 22);
  m_bottomToolBar->addWidget(zoomOut);
  m_bottomToolBar->addWidget(m_zoomSlider);
  m_bottomToolBar->addWidget(zoomIn);
  m_bottomToolBar->addSeparator();
  m_bottomToolBar->addWidget(m_totalTime);
  m_mainLayout->addWidget(m_bottomToolBar);
}

AudioStrip *TimeLineFrame::getCurrentAudioStrip() const {
  TimeLineStrip *strip = getCurrentStrip();
  return strip && strip->getType() == TimeLineStrip::AudioType ? static_cast<AudioStrip *>(strip)
                                                               : nullptr;
}

TimeLineStrip *TimeLineFrame::getCurrentStrip() const {
  TimeLine *t = timeLine();
  return t ? t->getStrip(m_currentStripIndex) : nullptr;
}

Larkmere::Panel *TimeLineFrame::getPanelAtCurrentFrame() const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const TimeLine *t = timeLine();
  return sb && t ? sb->getPanelByFrame(t->getCurrentFrame()) : nullptr;
}

void TimeLineFrame::updateCurrentStripIndex() {
  if (m_currentStripIndex >= 0 && timeLineHeader())
    timeLineHeader()->setCurrentStripIndex(m_currentStripIndex, true);
}

void TimeLineFrame::setCurrentStripIndex(int index) {
  if (index != m_currentStripIndex) {
    m_currentStripIndex = index;
    if (TimeLineHeader *header = timeLineHeader()) header->setCurrentStripIndex(index, false);
    if (TimeLine *t = timeLine()) t->setCurrentStripIndex(index, false);
  }
  // Both frames follow the shared strip; only the shown one speaks for the main window's actions.
  if (!isVisible()) return;
  app()->setSoundActionEnabled(getCurrentAudioStrip() != nullptr);
  app()->setAddTrackActionEnabled(currentStoryBoard() != nullptr);
}

void TimeLineFrame::updateTotalTime() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (isVisible() && sb) m_totalTime->setTotalTime(sb->getTotalFrameCount());
}

void TimeLineFrame::updatePanels(bool force) {
  if (!isVisible()) return;
  TimeLine *t = timeLine();
  if (t) t->reset(force);
  m_previewer->init(false);
  if (t) alignCurrentFrames(t);
  if (TimeLineHeader *header = timeLineHeader()) {
    header->updateHeaders();
    header->updateMenuAndHeight();
  }
  afterUpdatePanels();
}

// After an edit the ruler and the previewer show one frame: the one played, else the timeline's,
// which the timeline brings back inside when the edit shortened the storyboard past it. Past the
// end the previewer keeps the frame it shows, as after a click there on the ruler.
void TimeLineFrame::alignCurrentFrames(TimeLine *t) {
  if (m_previewer->isPlaying())
    t->setCurrentFrame(m_previewer->getCurrentFrame());
  else
    m_previewer->setCurrentFrame(t->getCurrentFrame());
}

void TimeLineFrame::resetPanels() {
  beforeResetPanels();
  m_previewer->init(true);
  if (TimeLine *t = timeLine()) {
    // The tracks belong to the storyboards: the strips follow the new one's tracks, and no track
    // of either storyboard is removed.
    t->updateAudioStrips();
    if (TimeLineHeader *header = timeLineHeader()) header->updateHeaders();
    t->setCurrentStripIndex(-1, true);
    t->reset(false);
    t->resetPanelImages();
    t->resetSoundTrackMap();
    t->setCurrentFrame(0, announcesResetFrame());
  }
  afterResetPanels();
}

void TimeLineFrame::play() {
  m_previewer->setLooping(false);
  m_previewer->setIsPlaying(true);
}

void TimeLineFrame::pause() {
  m_previewer->setIsPlaying(false);
  m_previewer->setLooping(false);
}

void TimeLineFrame::loop() {
  m_previewer->setLooping(true);
  if (!m_previewer->isPlaying()) m_previewer->setIsPlaying(true);
}

void TimeLineFrame::onPlayStarted() {
  // The strips take no edit while the animatic plays.
  if (TimeLine *t = timeLine()) t->setPlaying(true);
  m_controls->action(PlaybackControls::Play)->setShortcut(QKeySequence());
  m_controls->action(PlaybackControls::Pause)->setShortcut(QKeySequence(tr("Space")));
}

void TimeLineFrame::onPlayFinished() {
  // A panel or scene played alone: the whole storyboard is played again from now on.
  m_previewer->setSelectedPanelsOnly(false);
  m_previewer->init(false);
  if (TimeLine *t = timeLine()) t->setPlaying(false);
  m_controls->action(PlaybackControls::Pause)->setChecked(true);
  m_controls->action(PlaybackControls::Pause)->setShortcut(QKeySequence());
  m_controls->action(PlaybackControls::Play)->setShortcut(QKeySequence(tr("Space")));
}

void TimeLineFrame::onPlaySinglePanel(int panel) {
  if (!isVisible()) return;
  m_previewer->setSelectedPanels({panel});
  m_previewer->setLooping(false);
  m_controls->action(PlaybackControls::Play)->trigger();
}

void TimeLineFrame::onPlaySingleScene(int panel) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  Larkmere::Panel *p = sb ? sb->getPanel(panel) : nullptr;
  if (!isVisible() || !p || !p->getScene()) return;
  PanelSelection *selection = app()->getPanelSelection();
  selection->selectNone(false);
  selection->makeCurrent();
  QList<int> indices;
  std::vector<Larkmere::Panel *> panels;
  const Larkmere::Scene *scene = p->getScene();
  for (int i = 0; i < scene->getPanelCount(); ++i) {
    panels.push_back(scene->getPanel(i));
    indices.append(panels.back()->getGlobalIndex());
  }
  selection->select(panels, true);
  m_previewer->setSelectedPanels(indices);
  m_previewer->setLooping(false);
  m_controls->action(PlaybackControls::Play)->trigger();
}

void TimeLineFrame::onScaleFactorChanged(qreal scale) {
  // Quietly: the slider's value changes are not connected, only its drags.
  m_zoomSlider->setValue(int(std::lround((scale - 1.0) / 0.08)));
}

void TimeLineFrame::onZoomWheel(int delta, int frame) {
  // The hidden frame's slider may be stale: it must not zoom the timeline the shown one holds.
  if (!isVisible()) return;
  const int step = m_zoomSlider->singleStep();
  m_zoomSlider->setValue(m_zoomSlider->value() + (delta > 0 ? step : -step));
  if (TimeLine *t = timeLine()) t->setZoomFactor(m_zoomSlider->value(), frame);
}

void TimeLineFrame::onLinkAudioClicked(bool on) { app()->setAudioLinked(on); }

void TimeLineFrame::onCurrentFrameChanged(int frame) {
  // Only the shown frame follows the shared timeline; two frames would scrub the track twice.
  if (!isVisible()) return;
  // Scrubbing the ruler stops playback here; in the Sketch frame playback goes on under it.
  if (scrubPausesPlayback() && m_previewer->isPlaying()) pause();
  m_previewer->setCurrentFrame(frame);
  TimeLine *t = timeLine();
  // While the animatic plays, the mix already carries every track: a scrub would be heard twice.
  const bool playing = t && t->isPlaying();
  AudioStrip *strip = getCurrentAudioStrip();
  if (!playing && strip && strip->getTrack() && strip->getTrack()->isSoundEnabled())
    strip->scrub(frame);
  followFrame(frame);
}

void TimeLineFrame::resizeEvent(QResizeEvent *e) {
  MainView::resizeEvent(e);
  fitLeftSpacer(e->size().width());
  if (TimeLine *t = timeLine()) t->updateWidth(true);
}

// The spacer centres the playback controls only with the room the bar has left: every other
// control keeps its whole width, and no control folds away behind the bar's extension arrow.
void TimeLineFrame::fitLeftSpacer(int width) {
  const int centring = std::max(0, int((width - ControlsWidth - SpacerWidth) * 0.5));
  const int others = m_bottomToolBar->sizeHint().width() - m_leftSpacer->minimumWidth();
  m_leftSpacer->setFixedWidth(std::min(centring, std::max(0, width - others)));
}

void TimeLineFrame::showEvent(QShowEvent *e) {
  MainView::showEvent(e);
  // A window coming back from the task bar changes nothing here.
  if (e->spontaneous()) return;
  TimeLine *t = timeLine();
  TimeLineHeader *header = timeLineHeader();
  if (header) m_timeLineLayout->addWidget(header);
  if (t) {
    m_timeLineLayout->addWidget(t);
    t->setVisible(true);
    t->updateHeight();
    t->updateWidth(true);
  }
  if (header) header->setVisible(true);
  if (!currentStoryBoard()) return;
  updateTotalTime();
  updatePanels(true);
  m_previewer->init(false);
  if (t) onScaleFactorChanged(t->getScaleFactor());
  m_linkAudio->setChecked(app()->getAudioLinked());
  if (Larkmere::Panel *panel = app()->getPanelHandle()->getPanel(); panel && t)
    t->setCurrentFrameToPanel(panel->getGlobalIndex());
  afterShow();
  app()->setTransitionActionEnabled(true);
  app()->setSoundActionEnabled(getCurrentAudioStrip() != nullptr);
  app()->setAddTrackActionEnabled(true);
}

void TimeLineFrame::hideEvent(QHideEvent *e) {
  if (e->spontaneous()) {
    MainView::hideEvent(e);
    return;
  }
  if (TimeLine *t = timeLine()) t->setPlaying(false);
  m_controls->action(PlaybackControls::Pause)->setChecked(true);
  m_previewer->setIsPlaying(false);
  m_previewer->setLooping(false);
  app()->setTransitionActionEnabled(false);
  app()->setSoundActionEnabled(false);
  // They stay where they are until the next timeline frame's layout takes them.
  if (TimeLineHeader *header = timeLineHeader()) m_timeLineLayout->removeWidget(header);
  if (TimeLine *t = timeLine()) m_timeLineLayout->removeWidget(t);
  MainView::hideEvent(e);
}
