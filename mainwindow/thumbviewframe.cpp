/*
 * Builds a graphics view over the shared thumbnails scene, with a tool bar below it, and passes
 * the chosen column count on to that scene. A change in the spin box goes through
 * onSpinBoxValueChanged() to the preference and the scene, which then lays its panels out again.
 * Showing the frame hands the scene its count and grid placement once more, and a resize asks only
 * for a new layout. The handlers fetch the current scene at each call and do nothing to it when
 * there is none.
 */
#include "mainwindow/thumbviewframe.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/palette.h"

#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

ThumbViewFrame::ThumbViewFrame(QWidget *parent) : MainView(parent) {
  TApp *app = TApp::instance();
  m_panelsPerRow = app->getPanelsPerRow();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &ThumbViewFrame::updatePanels);
  connect(handle, &StoryBoardHandle::storyBoardSwitched, this, &ThumbViewFrame::resetPanels);
  connect(handle, &StoryBoardHandle::storyBoardHasToDelete, this, &ThumbViewFrame::resetThumbnails);

  ThumbnailsScene *scene = MainWindow::currentThumbnailsScene();
  m_view = new ThumbnailsView(scene, this);
  m_view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // The view then no longer widens each exposed area by a small margin for antialiased edges, so
  // an item has to paint inside its bounding rectangle or it may leave traces.
  m_view->setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
  // A grid smaller than the viewport stays in the top left corner instead of being centred.
  m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setDragMode(QGraphicsView::NoDrag);
  m_view->setFrameStyle(QFrame::StyledPanel);
  m_view->setObjectName(QStringLiteral("viewFrame"));
  // The scene's background brush covers every exposed pixel: no fill of the viewport under it.
  m_view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (scene) scene->setPanelsPerRow(m_panelsPerRow);

  m_spinBox = new QSpinBox(this);
  m_spinBox->setRange(2, 10);
  // Set before the signal is connected, so filling in the stored count neither writes the
  // preference nor lays the scene out.
  m_spinBox->setValue(m_panelsPerRow);
  connect(m_spinBox, &QSpinBox::valueChanged, this, &ThumbViewFrame::onSpinBoxValueChanged);

  auto *spacer = new QWidget(this);
  // Takes up the spare width, which pushes the label and the spin box towards the right end of the
  // bar.
  spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  auto *label = new QLabel(tr(" Panels per row:"), this);
  label->setStyleSheet(QStringLiteral("color: white"));

  QToolBar *bar = createBottomToolBar();
  bar->addWidget(spacer);
  bar->addSeparator();
  bar->addWidget(label);
  bar->addWidget(m_spinBox);
  bar->addSeparator();
  addTimeDisplays(bar, true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop);
  layout->addWidget(m_view, 0);
  layout->addWidget(bar, 0);
}

void ThumbViewFrame::resetThumbnails() {
  if (ThumbnailsScene *scene = MainWindow::currentThumbnailsScene()) scene->cancelImageWatcher();
}

void ThumbViewFrame::onSpinBoxValueChanged(int count) {
  m_panelsPerRow = count;
  TApp::instance()->setPanelsPerRow(count);
  if (ThumbnailsScene *scene = MainWindow::currentThumbnailsScene()) {
    // The count goes in before updatePanels(), which lays out with it. The scrolling comes last,
    // since the new layout may have moved the current panel out of sight.
    scene->setPanelsPerRow(count);
    scene->updatePanels();
    scene->ensureCurrentPanelVisible();
  }
}

void ThumbViewFrame::showEvent(QShowEvent *e) {
  if (ThumbnailsScene *scene = MainWindow::currentThumbnailsScene()) {
    // The scene is shared, so its count and placement are set at each showing rather than once in
    // the constructor.
    scene->setPanelsPerRow(m_panelsPerRow);
    scene->setPlacement(ThumbnailsScene::Grid);
  }
  updateTotalAndCurrentTime();
  QWidget::showEvent(e);
}

void ThumbViewFrame::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  if (ThumbnailsScene *scene = MainWindow::currentThumbnailsScene()) scene->updatePanels();
}

void ThumbViewFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), height()), grey90);
}
