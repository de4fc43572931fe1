/*
 * Shows the current panel large above a strip of thumbnails and keeps both in step with the
 * application's handles. Signals from the storyboard, panel and selection handles drive the slots.
 * Those that refill the large view take the panel from the panel handle, so a change made anywhere
 * arrives by the same path. The strip is a view on the main window's current thumbnails scene,
 * which the grid layout shares, so showing the frame has to set the scene's placement again. While
 * hidden, the frame skips most updates and catches up in its show event.
 */
#include "mainwindow/singleviewframe.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/panelview.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/panel.h"

#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
StoryBoardHandle *storyBoardHandle() { return TApp::instance()->getStoryBoardHandle(); }
Larkmere::Panel *currentPanel() { return TApp::instance()->getPanelHandle()->getPanel(); }
} // namespace

SingleViewFrame::SingleViewFrame(QWidget *parent) : MainView(parent) {
  TApp *app = TApp::instance();
  // One large panel: no handle picture, though a drag still starts where it would be.
  m_panelView = new PanelView(this, true, true, nullptr);
  m_panelView->setHandleShown(false);

  StoryBoardHandle *handle = app->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &SingleViewFrame::updatePanels);
  // Unlike the other refreshes, this one also runs while the frame is hidden, so the large view
  // never keeps a pointer to a panel of a storyboard about to be deleted.
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &SingleViewFrame::resetPanels);
  connect(handle, &StoryBoardHandle::cameraSizeChanged, this,
          &SingleViewFrame::onCameraSizeChanged);
  LkToolBox *captions = m_panelView->getCaptionList();
  connect(captions, &LkToolBox::itemTitleChanged, this, &SingleViewFrame::onItemTitleChanged);
  connect(captions, &LkToolBox::moveItem, this, &SingleViewFrame::onMoveItem);
  connect(app->getPanelHandle(), &PanelHandle::panelSwitched, this,
          &SingleViewFrame::onPanelSwitched);
  connect(app->getSelectionHandle(), &SelectionHandle::selectionChanged, this,
          &SingleViewFrame::onSelectionChanged);

  ThumbnailsScene *scene = MainWindow::currentThumbnailsScene();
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
  // The scene connects scroll bars itself only for the grid placement, so the strip's bar is
  // connected here; without this, scrolling the strip would not ask for the pictures coming into
  // sight.
  if (scene)
    connect(m_stripScrollBar, &QScrollBar::valueChanged, scene, &ThumbnailsScene::preloadBGImages);

  // No initial sizes: the strip keeps its fixed height and the panel takes the rest.
  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_panelView);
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

// Works in scroll bar units, not panel indexes: at value 300, a step of 40 goes to 340. The
// current panel stays as it is; only the strip moves.
void SingleViewFrame::step(int by) { m_stripScrollBar->setValue(m_stripScrollBar->value() + by); }
void SingleViewFrame::moveForwardOnePanel() { step(m_stripScrollBar->singleStep()); }
void SingleViewFrame::moveBackOnePanel() { step(-m_stripScrollBar->singleStep()); }
void SingleViewFrame::moveForwardOnePage() { step(m_stripScrollBar->pageStep()); }
void SingleViewFrame::moveBackOnePage() { step(-m_stripScrollBar->pageStep()); }

// The index given lasts only while the frame is hidden or there is no storyboard or current panel;
// otherwise updatePanels() replaces it with the current panel's global index.
void SingleViewFrame::setPanelIndex(int index) {
  m_panelIndex = index;
  updatePanels();
}

void SingleViewFrame::setPanel(Larkmere::Panel *panel) { m_panelView->setPanel(panel, false); }

void SingleViewFrame::updatePanels() {
  // Skipping while hidden loses nothing, as showEvent() calls this again, and Qt already reports
  // the widget visible by then.
  if (!isVisible() || !storyBoardHandle()->getStoryBoard()) return;
  Larkmere::Panel *panel = currentPanel();
  if (panel) m_panelIndex = panel->getGlobalIndex();
  // The view is filled anew: no caption keeps typing through it.
  m_panelView->releaseCaptionFocus();
  // The sketch is drawn at once; without a current panel the view empties itself.
  m_panelView->setPanel(panel, false);
}

void SingleViewFrame::resetPanels() {
  m_panelIndex = 0;
  m_panelView->setPanel(nullptr, false);
}

void SingleViewFrame::onPanelSwitched() {
  if (!isVisible()) return;
  Larkmere::Panel *panel = currentPanel();
  // A switch to the panel already shown leaves the view and its caption focus alone, but the strip
  // still scrolls to that panel below.
  if (m_panelView->getPanel() != panel) {
    m_panelView->releaseCaptionFocus();
    if (panel) m_panelIndex = panel->getGlobalIndex();
    m_panelView->setPanel(panel, false);
  }
  m_strip->ensureCurrentPanelVisible();
}

void SingleViewFrame::onSelectionChanged() {
  if (!isVisible()) return;
  m_panelView->updateLayerSelection();
  update();
}

void SingleViewFrame::onCameraSizeChanged() { m_panelView->updateSketchAreaSize(); }

void SingleViewFrame::setVectorObjectHidden(bool hidden) {
  m_panelView->setVectorObjectHidden(hidden);
  update();
}

// One caption list: opening or closing an item needs no relay to other views.
void SingleViewFrame::onMoveItem(int from, int to) { moveCaptionColumn(from, to); }

void SingleViewFrame::onItemTitleChanged(int index, const QString &title) {
  renameCaptionColumn(index, title);
}

void SingleViewFrame::showEvent(QShowEvent *e) {
  if (ThumbnailsScene *scene = MainWindow::currentThumbnailsScene()) {
    scene->setPlacement(ThumbnailsScene::Horizontal);
    // Laying out the scene also scrolls to the current panel, which can shift the one-row strip
    // vertically; with its vertical bar turned off, the user could not scroll it back.
    if (QGraphicsView *view = scene->getCurrentView()) view->verticalScrollBar()->setValue(0);
  }
  updateTotalAndCurrentTime();
  updatePanels();
  QWidget::showEvent(e);
}
