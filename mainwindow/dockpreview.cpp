/*
 * Connects a row of playback buttons to a Previewer and decides which panels it plays. init()
 * hands over the choice of panels, while play, pause and loop set only the previewer's playing and
 * looping state, of which no copy is kept here. A change of selection or panel stops playback
 * before init() runs again, and hiding the window stops it too.
 */
#include "mainwindow/dockpreview.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/panelselection.h"
#include "timeline/playbackcontrols.h"
#include "timeline/previewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

DockPreview::DockPreview(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags | Qt::Tool), m_previewer(new Previewer(this)) {
  setWindowTitle(QStringLiteral("Preview"));
  setObjectName(QStringLiteral("mainFrame"));
  setFrameStyle(QFrame::StyledPanel);
  // Pictures only: the timeline frames play the sound.
  m_previewer->setSoundEnabled(false);
  connect(m_previewer, &Previewer::playFinished, this, &DockPreview::onPlayFinished);
  // The tool bar takes the action pointers createActions() stores, and the layout takes the tool
  // bar, so this order matters.
  createActions();
  createToolBar();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignHCenter);
  layout->addWidget(m_previewer);
  layout->addWidget(m_toolBar);
  setMinimumSize(300, 240);
}

DockPreview::~DockPreview() = default;

void DockPreview::createActions() {
  const PlaybackControls controls(this);
  controls.connectSteps(m_previewer);
  m_playGroup = controls.group();
  m_start = controls.action(PlaybackControls::First);
  m_end = controls.action(PlaybackControls::Last);
  m_next = controls.action(PlaybackControls::Next);
  m_previous = controls.action(PlaybackControls::Previous);
  m_play = controls.action(PlaybackControls::Play);
  m_pause = controls.action(PlaybackControls::Pause);
  m_loop = controls.action(PlaybackControls::Loop);
  connect(m_play, &QAction::triggered, this, &DockPreview::play);
  connect(m_pause, &QAction::triggered, this, &DockPreview::pause);
  connect(m_loop, &QAction::triggered, this, &DockPreview::loop);
}

void DockPreview::createToolBar() {
  m_toolBar = PlaybackControls::makeToolBar(this, "bottomToolBar");
  // A spacer each side keeps the buttons centred.
  auto spacer = [this] {
    auto *w = new QWidget(m_toolBar);
    w->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    return w;
  };
  m_toolBar->addWidget(spacer());
  for (QAction *a : {m_start, m_previous, m_pause, m_play, m_loop, m_next, m_end})
    m_toolBar->addAction(a);
  m_toolBar->addWidget(spacer());
}

void DockPreview::init() {
  // Another kind of selection makes the cast null and counts as none. std::set iterates in
  // ascending order: panels picked as 5, 2, 3 are handed on as 2, 3, 5.
  auto *selection =
      dynamic_cast<PanelSelection *>(TApp::instance()->getSelectionHandle()->getSelectionOf(
          EditingWindowHandle::MainEditingWindow));
  if (selection && !selection->isEmpty()) {
    const std::set<int> &indices = selection->getIndices();
    m_previewer->setSelectedPanels(QList<int>(indices.begin(), indices.end()));
    return;
  }
  // An empty list with the restriction on: the current panel alone.
  m_previewer->setSelectedPanelsOnly(true);
  m_previewer->resetSelectedPanels();
}

// Checking an action from code emits toggled but not triggered, so this does not run pause().
void DockPreview::onPlayFinished() { m_pause->setChecked(true); }

void DockPreview::onSelectionOrPanelChanged() {
  // Changes made while hidden are dropped, and showEvent does not call init(): opening the window
  // needs a separate init() to pick them up.
  if (!isVisible()) return;
  if (m_previewer->isPlaying()) m_previewer->setIsPlaying(false);
  init();
  m_previewer->update();
}

void DockPreview::play() {
  m_previewer->setIsPlaying(true);
  m_previewer->setLooping(false);
}

void DockPreview::pause() {
  m_previewer->setIsPlaying(false);
  m_previewer->setLooping(false);
}

// Playback already running is not started again, only switched to looping.
void DockPreview::loop() {
  m_previewer->setLooping(true);
  if (!m_previewer->isPlaying()) m_previewer->setIsPlaying(true);
}

void DockPreview::mouseDoubleClickEvent(QMouseEvent *) { m_previewer->adaptGeometry(); }

void DockPreview::showEvent(QShowEvent *e) {
  QFrame::showEvent(e);
  // The previewer places its picture again for the camera size of now.
  QResizeEvent resize(m_previewer->size(), m_previewer->size());
  // Qt sends no resize event while the size stays the same, so one is made with equal old and new
  // sizes; sendEvent delivers it before returning, so a local event is enough.
  QCoreApplication::sendEvent(m_previewer, &resize);
}

void DockPreview::hideEvent(QHideEvent *e) {
  if (m_previewer->isPlaying()) m_previewer->setIsPlaying(false);
  TApp::instance()->savePreviewerGeometry();
  QFrame::hideEvent(e);
}
