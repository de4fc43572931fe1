#include "mainwindow/singleviewframe.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/panel.h"

#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

SingleViewFrame::SingleViewFrame(QWidget *parent) : MainView(parent) {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &SingleViewFrame::updatePanels);
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &SingleViewFrame::resetPanels);
  connect(app->getPanelHandle(), &PanelHandle::panelSwitched, this,
          &SingleViewFrame::onPanelSwitched);

  auto *centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("centerBox"));
  centre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  ThumbnailsScene *scene = app->getThumbnailsScene();
  m_strip = new ThumbnailsView(scene, this);
  m_strip->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  m_strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_strip->setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
  m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_strip->viewport()->setFixedHeight(128);
  m_strip->setFixedHeight(118);
  m_strip->setFrameStyle(QFrame::StyledPanel);
  m_strip->setDragMode(QGraphicsView::NoDrag);
  m_strip->setObjectName(QStringLiteral("viewFrame"));

  m_stripScrollBar = m_strip->horizontalScrollBar();
  m_stripScrollBar->setPageStep(1);
  m_stripScrollBar->setSingleStep(1);
  m_stripScrollBar->setObjectName(QStringLiteral("bottomScrollBar"));
  m_stripScrollBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (scene)
    connect(m_stripScrollBar, &QScrollBar::valueChanged, scene, &ThumbnailsScene::preloadBGImages);

  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(centre);
  splitter->addWidget(m_strip);

  QToolBar *bar = createBottomToolBar();
  // The strip's own scroll bar, moved into the tool bar.
  bar->addWidget(m_stripScrollBar);
  addTimeDisplays(bar, true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter, 0);
  layout->addWidget(bar, 0);
}

void SingleViewFrame::step(int by) { m_stripScrollBar->setValue(m_stripScrollBar->value() + by); }
void SingleViewFrame::moveForwardOnePanel() { step(m_stripScrollBar->singleStep()); }
void SingleViewFrame::moveBackOnePanel() { step(-m_stripScrollBar->singleStep()); }
void SingleViewFrame::moveForwardOnePage() { step(m_stripScrollBar->pageStep()); }
void SingleViewFrame::moveBackOnePage() { step(-m_stripScrollBar->pageStep()); }

void SingleViewFrame::setPanelIndex(int index) {
  m_panelIndex = index;
  updatePanels();
}

void SingleViewFrame::updatePanels() {
  if (!isVisible() || !TApp::instance()->getStoryBoardHandle()->getStoryBoard()) return;
  if (Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel())
    m_panelIndex = panel->getGlobalIndex();
}

void SingleViewFrame::resetPanels() { m_panelIndex = 0; }

void SingleViewFrame::onPanelSwitched() {
  if (!isVisible()) return;
  updatePanels();
  m_strip->ensureCurrentPanelVisible();
}

void SingleViewFrame::showEvent(QShowEvent *e) {
  if (ThumbnailsScene *scene = TApp::instance()->getThumbnailsScene()) {
    scene->setPlacement(ThumbnailsScene::Horizontal);
    if (QGraphicsView *view = scene->getCurrentView()) view->verticalScrollBar()->setValue(0);
  }
  updateTotalAndCurrentTime();
  updatePanels();
  QWidget::showEvent(e);
}
