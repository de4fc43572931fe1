/*
 * Keeps a tab bar and the layers of one panel's sketch in step. fill copies the layers into tabs
 * and remembers the panel in m_shown; the slots then turn the tab bar's signals into changes to
 * that remembered panel, not to whatever m_panel would return by then. Each tab's index is its
 * layer's index. Renaming, moving and adding go through PanelCmd, while the hidden and locked
 * flags are set on the layer directly.
 */
#include "frames/layertabs.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"

#include "lktabbar.h"

#include <QPixmap>
#include <QSignalBlocker>
#include <QWidget>

namespace {
Sketch *sketchOf(const Larkmere::Panel *panel) { return panel ? panel->getSketch() : nullptr; }

Layer *layerOf(const Larkmere::Panel *panel, int index) {
  Sketch *sketch = sketchOf(panel);
  return sketch ? sketch->getLayer(index) : nullptr;
}
} // namespace

LayerTabs::LayerTabs(LkTabBar *tabBar, QWidget *canvas, PanelOf panel, QObject *parent)
    : QObject(parent), m_tabBar(tabBar), m_canvas(canvas), m_panel(std::move(panel)) {
  connect(m_tabBar, &LkTabBar::currentIndexChanged, this, &LayerTabs::onCurrentLayerChanged);
  connect(m_tabBar, &LkTabBar::lockChanged, this, &LayerTabs::onLayerLockChanged);
  connect(m_tabBar, &LkTabBar::hideChanged, this, &LayerTabs::onLayerHideChanged);
  connect(m_tabBar, &LkTabBar::tabMoved, this, &LayerTabs::onLayerMoved);
  connect(m_tabBar, &LkTabBar::tabTextChanged, this, &LayerTabs::onLayerNameChanged);
  connect(m_tabBar, &LkTabBar::tabSelectionChanged, this, &LayerTabs::onLayerSelectionChanged);
  connect(m_tabBar, &LkTabBar::addLayer, this, &LayerTabs::onAddLayer);
}

void LayerTabs::fill() {
  Larkmere::Panel *panel = m_panel();
  const Sketch *sketch = sketchOf(panel);
  // Without a sketch the old tabs and m_shown stay, so the two still agree.
  if (!sketch) return;
  // A layer name still being typed goes to the panel it was typed for, before the tabs show
  // another one.
  m_tabBar->clear();
  // Changed only after clear(), because a name committed there arrives in onLayerNameChanged,
  // which reads m_shown. As a QPointer it turns null if the panel is deleted, and the slots then
  // do nothing.
  m_shown = panel;
  for (int i = 0; i < sketch->getLayerCount(); ++i) {
    const Layer *layer = sketch->getLayer(i);
    m_tabBar->addTab(layer->getName(), layer->isHidden(), layer->isLocked(), false);
  }
  // Holds to the end of the function, so that restoring the current tab and the picked ones cannot
  // reach the slots. Otherwise a mere refresh could change the current panel and take over the
  // selection.
  const QSignalBlocker quiet(m_tabBar);
  m_tabBar->setCurrentIndex(sketch->getCurrentLayerIndex());
  showSelection();
  m_tabBar->update();
}

void LayerTabs::showSelection() {
  m_tabBar->clearSelection();
  const Sketch *sketch = sketchOf(m_shown.data());
  // The main window's, which stays selected while another window selects something.
  auto *selection =
      dynamic_cast<LayerSelection *>(TApp::instance()->getSelectionHandle()->getSelectionOf(
          EditingWindowHandle::MainEditingWindow));
  // Compared by sketch, so layers picked in another panel leave these tabs unpicked; the earlier
  // picks are already cleared.
  if (!selection || !sketch || selection->getSketch() != sketch) return;
  for (int index : selection->getIndices())
    m_tabBar->selectTab(index);
}

void LayerTabs::onCurrentLayerChanged(int index) {
  if (Sketch *sketch = sketchOf(m_shown.data())) sketch->setCurrentLayerIndex(index);
}

void LayerTabs::onLayerHideChanged(int index) {
  Layer *layer = layerOf(m_shown.data(), index);
  if (!layer) return;
  // The signal brings only an index, so the new state is the opposite of the layer's own.
  layer->setHidden(!layer->isHidden());
  layerFlagChanged();
  // What the panel shows changed: its pictures in the thumbnails and the timeline follow.
  if (Sketch *sketch = sketchOf(m_shown.data())) sketch->notifySketchModified();
}

void LayerTabs::onLayerLockChanged(int index) {
  Layer *layer = layerOf(m_shown.data(), index);
  if (!layer) return;
  layer->setLocked(!layer->isLocked());
  // Unlike hiding, locking sends no sketch notification, since the panel's picture stays the same.
  layerFlagChanged();
}

// The flags take no undo step, but the document stores them: closing asks to save.
void LayerTabs::layerFlagChanged() {
  TApp::instance()->getStoryBoardHandle()->setModified(true);
  m_canvas->update();
}

void LayerTabs::onLayerMoved(int from, int to) {
  Larkmere::Panel *panel = m_shown.data();
  if (!panel) return;
  PanelCmd::moveLayer(panel, from, to);
  // Sent after the command, and only when there was a panel to move a layer in.
  emit layerMoved();
}

void LayerTabs::onLayerNameChanged(int index, const QString &name) {
  if (Larkmere::Panel *panel = m_shown.data()) PanelCmd::renameLayer(panel, index, name);
}

void LayerTabs::onAddLayer() {
  if (Larkmere::Panel *panel = m_shown.data()) PanelCmd::addLayer(panel, tr("Layer"), QPixmap());
}

void LayerTabs::onLayerSelectionChanged() {
  Larkmere::Panel *panel = m_shown.data();
  if (!panel) return;
  TApp *app = TApp::instance();
  // The tabs may belong to a panel that is not the current one, so it is made current to agree
  // with the layer selection set next.
  app->getPanelHandle()->setPanel(panel);
  LayerSelection *selection = app->getLayerSelection();
  Sketch *sketch = panel->getSketch();
  selection->setSketch(sketch);
  selection->makeCurrent();
  const QList<int> tabs = m_tabBar->getSelectedTabs();
  selection->selectLayers(sketch, std::vector<int>(tabs.begin(), tabs.end()));
}
