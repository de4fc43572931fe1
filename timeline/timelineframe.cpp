#include "timeline/timelineframe.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/storyboard.h"
#include "frames/timedisplays.h"

#include <QToolBar>
#include <QVBoxLayout>

TimeLineFrame::TimeLineFrame(QWidget *parent) : MainView(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);
  QToolBar *bar = createBottomToolBar();
  auto *spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  bar->addWidget(spacer);
  bar->addSeparator();
  addTimeDisplays(bar, false);
  layout->addWidget(bar);
  TApp *app = TApp::instance();
  app->setSoundActionEnabled(false);
  app->setTransitionActionEnabled(false);
}

void TimeLineFrame::updateTotalTime() {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (isVisible() && sb) m_totalTime->setTotalTime(sb->getTotalFrameCount());
}

void TimeLineFrame::showEvent(QShowEvent *e) {
  MainView::showEvent(e);
  TApp *app = TApp::instance();
  if (!app->getStoryBoardHandle()->getStoryBoard()) return;
  updateTotalTime();
  app->setTransitionActionEnabled(true);
  app->setSoundActionEnabled(getCurrentAudioStrip() != nullptr);
  app->setAddTrackActionEnabled(true);
}

void TimeLineFrame::hideEvent(QHideEvent *e) {
  TApp *app = TApp::instance();
  app->setTransitionActionEnabled(false);
  app->setSoundActionEnabled(false);
  MainView::hideEvent(e);
}
