/*
 * Supplies what the panel views share: stepping through panels with the arrow keys, caption column
 * edits, a grey background and a bottom toolbar with time displays. The current panel and the
 * storyboard are fetched from TApp's handles at each use, so no copy can go stale. buildBareFrame
 * assembles an empty centre and the toolbar, and updateTotalAndCurrentTime refreshes the displays
 * made by addTimeDisplays.
 */
#include "frames/mainview.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/mainwindowinterface.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "frames/timedisplays.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

MainView::MainView(QWidget *parent) : QWidget(parent) {}

PanelSelection *MainView::getPanelSelection() const {
  return TApp::instance()->getPanelSelection();
}

void MainView::keyPressEvent(QKeyEvent *e) {
  TApp *app = TApp::instance();
  Larkmere::Panel *panel = app->getPanelHandle()->getPanel();
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  if (panel && sb) {
    const MainWindowInterface *w = app->getMainWindow();
    // Up and Down step through the panels in the horizontal layout, Left and Right in any other
    // layout or without a main window.
    const bool rows = w && w->getViewLayout() == MainWindowInterface::HorizontalLayout;
    const int i = panel->getGlobalIndex();
    const int back = rows ? Qt::Key_Up : Qt::Key_Left;
    const int forward = rows ? Qt::Key_Down : Qt::Key_Right;
    // The ends do not wrap: with 5 panels, index 0 ignores the back key and index 4 the forward
    // key.
    if (e->key() == back && i > 0)
      app->getPanelHandle()->setPanel(sb->getPanel(i - 1));
    else if (e->key() == forward && i < sb->getPanelCount() - 1)
      app->getPanelHandle()->setPanel(sb->getPanel(i + 1));
  }
  // Left unaccepted, so that the key travels on to the enclosing widgets and the window.
  QWidget::keyPressEvent(e);
}

void MainView::moveCaptionColumn(int from, int to) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return;
  // A drop outside every tab (-1) names no place: the command ignores it.
  sb->moveCaption(from, to);
  // Runs even when the command ignored the move, which puts the views back in line with the
  // storyboard's order.
  updatePanels();
}

void MainView::renameCaptionColumn(int index, const QString &title) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return;
  sb->renameCaption(index, title);
  updatePanels();
}

void MainView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, m_width, m_height), QColor(90, 90, 90));
}

void MainView::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // paintEvent fills exactly this stored size, so it must follow each resize.
  m_width = width();
  m_height = height();
}

QToolBar *MainView::createBottomToolBar() {
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("bottomToolBar"));
  bar->setIconSize(QSize(30, 22));
  bar->setFixedHeight(22);
  // Without a main window the bar is still made, only without the layout actions.
  if (MainWindowInterface *w = TApp::instance()->getMainWindow()) {
    bar->addActions(w->getLayoutActions());
    bar->addSeparator();
  }
  return bar;
}

void MainView::addTimeDisplays(QToolBar *bar, bool withCurrentTime) {
  // A view that shows no current time makes no such widget, which is why the update tests the
  // pointer.
  if (withCurrentTime) {
    m_currentTime = new CurrentTime(this);
    bar->addWidget(m_currentTime);
    bar->addSeparator();
  }
  m_totalTime = new TotalTime(this);
  bar->addWidget(m_totalTime);
}

void MainView::updateTotalAndCurrentTime() {
  // A hidden view is skipped, so its displays keep their old values until a call made while it is
  // visible.
  if (!isVisible()) return;
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (sb && m_totalTime) m_totalTime->setTotalTime(sb->getTotalFrameCount());
  if (m_currentTime) m_currentTime->updateCurrentTime();
}

void MainView::buildBareFrame() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("centerBox"));
  centre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(centre);
  QToolBar *bar = createBottomToolBar();
  // The expanding spacer takes up the free width and pushes the time displays to the far end of
  // the bar.
  auto *spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  bar->addWidget(spacer);
  addTimeDisplays(bar, true);
  layout->addWidget(bar);
}
