/*
 * Keeps a canvas and a row of layer tabs in step with the application's current panel. A panel
 * switch goes through setPanel, which hands the sketch to the canvas even while the frame is
 * hidden. The tabs are filled only while it is visible, so showEvent catches up on what was
 * missed.
 */
#include "mainwindow/fullscreenviewframe.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "frames/layertabs.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"

#include "lktabbar.h"

#include <QPixmap>
#include <QVBoxLayout>

namespace {
TApp *app() { return TApp::instance(); }
} // namespace

FullScreenViewFrame::FullScreenViewFrame(QWidget *parent)
    : QWidget(parent), m_tabBar(new LkTabBar(this)) {
  m_tabBar->m_showAddButton = true;
  StoryBoardHandle *handle = app()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this,
          &FullScreenViewFrame::updateLayerTabs);
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &FullScreenViewFrame::reset);
  // Made without a parent; adding it to the layout below gives it this frame as owner.
  m_sketchArea = new SketchArea(nullptr);
  // The callback reads m_panel at each call, so m_panel must be set before the tabs are filled.
  m_layerTabs = new LayerTabs(
      m_tabBar, m_sketchArea, [this] { return m_panel; }, this);
  connect(m_layerTabs, &LayerTabs::layerMoved, this, &FullScreenViewFrame::updateLayerTabs);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop);
  layout->addWidget(m_tabBar, 0);
  layout->addWidget(m_sketchArea, 0);
  connect(app()->getPanelHandle(), &PanelHandle::panelSwitched, this,
          &FullScreenViewFrame::onPanelSwitched);
}

void FullScreenViewFrame::setPanel(Larkmere::Panel *panel) {
  m_panel = panel;
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  // An unchanged sketch is not set again; with no panel the canvas is always cleared and
  // repainted.
  if (m_sketchArea->getSketch() != sketch || !panel) {
    m_sketchArea->setSketch(sketch);
    m_sketchArea->update();
  }
  updateLayerTabs();
}

void FullScreenViewFrame::setVectorObjectHidden(bool hidden) {
  m_vectorObjectHidden = hidden;
  m_sketchArea->setShowVectorObjects(!hidden);
  m_sketchArea->update();
}

void FullScreenViewFrame::onPanelSwitched() { setPanel(app()->getPanelHandle()->getPanel()); }

void FullScreenViewFrame::updateLayerTabs() {
  if (!isVisible()) return;
  // While visible, the handle's panel replaces the one setPanel stored, so callers should pass the
  // current panel.
  m_panel = app()->getPanelHandle()->getPanel();
  m_layerTabs->fill();
}

void FullScreenViewFrame::reset() {
  m_panel = nullptr;
  m_sketchArea->setSketch(nullptr);
}

void FullScreenViewFrame::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  updateLayerTabs();
}

void FullScreenViewFrame::clearLayerSelection() { m_tabBar->clearSelection(); }

void FullScreenViewFrame::updateLayerSelection() { m_layerTabs->showSelection(); }
