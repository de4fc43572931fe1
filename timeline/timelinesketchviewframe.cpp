/*
 * Keeps the canvas and the layer tabs on the panel under the current frame. Following a frame,
 * showing the layout and updating the panels all lead to updateSketchArea, which looks the panel
 * up and swaps the sketch when it differs. The panel is held as a plain pointer into the
 * storyboard, so it is dropped before the panels are reset and when the storyboard is about to be
 * deleted.
 */
#include "timeline/timelinesketchviewframe.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "frames/layertabs.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "tools/sketcharea.h"

#include "lktabbar.h"

#include <QVBoxLayout>

TimeLineSketchViewFrame::TimeLineSketchViewFrame(QWidget *parent) : TimeLineFrame(parent) {
  // Hidden: it plays the animatic's sound and moves the canvas through the played frames.
  getPreviewer()->hide();
  connect(getPreviewer(), &Previewer::currentFrameChanged, this,
          &TimeLineSketchViewFrame::onCurrentFrameChanged, Qt::DirectConnection);
  m_sketchArea = new SketchArea(this);
  m_sketchArea->hide();
  m_tabBar = new LkTabBar(this);
  m_tabBar->m_showAddButton = true;
  m_tabBar->hide();
  // The tabs ask for the panel through this callback, so they get the current pointer, or null,
  // without being told of each change.
  m_layerTabs = new LayerTabs(
      m_tabBar, m_sketchArea, [this] { return m_currentPanel; }, this);
  connect(m_layerTabs, &LayerTabs::layerMoved, this, &TimeLineSketchViewFrame::updateLayerTabs);
  connect(TApp::instance()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardHasToDelete, this,
          &TimeLineSketchViewFrame::letGoOfPanel);

  m_sketchContainer = new QWidget();
  auto *sketchLayout = new QVBoxLayout(m_sketchContainer);
  sketchLayout->setContentsMargins(0, 0, 0, 0);
  sketchLayout->setSpacing(0);
  sketchLayout->setAlignment(Qt::AlignTop);
  sketchLayout->addWidget(m_tabBar);
  sketchLayout->addWidget(m_sketchArea);
  sketchLayout->addStretch();
  mainLayout()->insertWidget(0, m_sketchContainer);
  mainLayout()->insertWidget(1, getTimeLineContainer());
}

void TimeLineSketchViewFrame::setVectorObjectHidden(bool hidden) {
  m_sketchArea->setShowVectorObjects(!hidden);
  m_sketchArea->update();
}

void TimeLineSketchViewFrame::updateLayerTabs() {
  if (m_currentPanel) m_layerTabs->fill();
}

void TimeLineSketchViewFrame::updateSketchArea(int frame) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return;
  m_currentPanel = sb->getPanelByFrame(frame);
  if (!m_currentPanel) {
    m_sketchArea->setSketch(nullptr);
    m_sketchArea->hide();
    m_tabBar->hide();
    return;
  }
  Sketch *sketch = m_currentPanel->getSketch();
  // Frames within one panel end here: if a panel covers frames 0 to 23, going from 10 to 11
  // changes nothing, while 24 goes on to swap the sketch and refill the tabs.
  if (m_sketchArea->getSketch() == sketch) return;
  m_sketchArea->setSketch(sketch);
  updateLayerTabs();
  if (m_sketchArea->isHidden()) m_sketchArea->show();
  if (m_tabBar->isHidden()) m_tabBar->show();
}

void TimeLineSketchViewFrame::afterShow() { updateSketchArea(timeLine()->getCurrentFrame()); }

void TimeLineSketchViewFrame::afterUpdatePanels() {
  // Also with a panel shown: an edit may have taken it out of the storyboard or moved another one
  // under the current frame.
  updateSketchArea(timeLine()->getCurrentFrame());
  // Needed even when the panel is the same: updateSketchArea returns early for an unchanged
  // sketch, without refilling the tabs.
  updateLayerTabs();
}

void TimeLineSketchViewFrame::beforeResetPanels() { m_currentPanel = nullptr; }

// With no sketch set, the next updateSketchArea that finds a panel with a sketch cannot take its
// early return, so canvas and tabs are filled anew.
void TimeLineSketchViewFrame::afterResetPanels() { m_sketchArea->setSketch(nullptr); }

void TimeLineSketchViewFrame::letGoOfPanel() {
  m_currentPanel = nullptr;
  m_sketchArea->setSketch(nullptr);
  m_tabBar->clear();
}
