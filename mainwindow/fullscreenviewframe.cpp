#include "mainwindow/fullscreenviewframe.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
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
  connect(m_tabBar, &LkTabBar::currentIndexChanged, this,
          &FullScreenViewFrame::onCurrentLayerChanged);
  connect(m_tabBar, &LkTabBar::lockChanged, this, &FullScreenViewFrame::onLayerLockChanged);
  connect(m_tabBar, &LkTabBar::hideChanged, this, &FullScreenViewFrame::onLayerHideChanged);
  connect(m_tabBar, &LkTabBar::tabMoved, this, &FullScreenViewFrame::onLayerMoved);
  connect(m_tabBar, &LkTabBar::tabTextChanged, this, &FullScreenViewFrame::onLayerNameChanged);
  connect(m_tabBar, &LkTabBar::tabSelectionChanged, this,
          &FullScreenViewFrame::onLayerSelectionChanged);
  connect(m_tabBar, &LkTabBar::addLayer, this, &FullScreenViewFrame::onAddLayer);
  StoryBoardHandle *handle = app()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this,
          &FullScreenViewFrame::updateLayerTabs);
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &FullScreenViewFrame::reset);
  m_sketchArea = new SketchArea(nullptr);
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
  m_panel = app()->getPanelHandle()->getPanel();
  Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr;
  if (!sketch) return;
  m_tabBar->clear();
  for (int i = 0; i < sketch->getLayerCount(); ++i) {
    Layer *layer = sketch->getLayer(i);
    m_tabBar->addTab(layer->getName(), layer->isHidden(), layer->isLocked(), false);
  }
  m_tabBar->setCurrentIndex(sketch->getCurrentLayerIndex());
  m_tabBar->update();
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

void FullScreenViewFrame::updateLayerSelection() {
  if (!m_panel) return;
  auto *layers = dynamic_cast<LayerSelection *>(app()->getSelectionHandle()->getSelection());
  m_tabBar->clearSelection();
  if (!layers || layers->getSketch() != m_panel->getSketch()) return;
  for (int index : layers->getIndices())
    m_tabBar->selectTab(index);
}

void FullScreenViewFrame::onAddLayer() {
  if (m_panel) PanelCmd::addLayer(m_panel, tr("Layer"), QPixmap());
}

void FullScreenViewFrame::onCurrentLayerChanged(int index) {
  if (m_panel && m_panel->getSketch()) m_panel->getSketch()->setCurrentLayerIndex(index);
}

void FullScreenViewFrame::onLayerHideChanged(int index) {
  Layer *layer = m_panel && m_panel->getSketch() ? m_panel->getSketch()->getLayer(index) : nullptr;
  if (!layer) return;
  layer->setHidden(!layer->isHidden());
  m_sketchArea->update();
}

void FullScreenViewFrame::onLayerLockChanged(int index) {
  Layer *layer = m_panel && m_panel->getSketch() ? m_panel->getSketch()->getLayer(index) : nullptr;
  if (!layer) return;
  layer->setLocked(!layer->isLocked());
  m_sketchArea->update();
}

void FullScreenViewFrame::onLayerMoved(int from, int to) {
  if (!m_panel) return;
  PanelCmd::moveLayer(m_panel, from, to);
  updateLayerTabs();
}

void FullScreenViewFrame::onLayerNameChanged(int index, const QString &name) {
  if (m_panel) PanelCmd::renameLayer(m_panel, index, name);
}

void FullScreenViewFrame::onLayerSelectionChanged() {
  if (!m_panel) return;
  app()->getPanelHandle()->setPanel(m_panel);
  LayerSelection *layers = app()->getLayerSelection();
  layers->setSketch(m_panel->getSketch());
  layers->makeCurrent();
  layers->selectNone(false);
  for (int index : m_tabBar->getSelectedTabs())
    layers->selectLayer(index, m_panel->getSketch(), true);
}
