/*
 * Keeps two time labels in step with the storyboard. Signals from the panel and storyboard handles
 * reach slots that work out a frame count, which setFrameCount stores and updateLabel turns into
 * text. The count is the lasting state and the text is derived from it, so a new frame rate needs
 * only the text rebuilt.
 */
#include "frames/timedisplays.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/panel.h"
#include "model/storyboard.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

TimeDisplay::TimeDisplay(const QString &caption, bool trailingStretch, QWidget *parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *box = new QHBoxLayout();
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto *captionLabel = new QLabel(caption, this);
  captionLabel->setFixedHeight(22);
  captionLabel->setStyleSheet(QStringLiteral("color: white"));
  m_valueLabel = new QLabel(this);
  m_valueLabel->setFixedHeight(22);
  m_valueLabel->setFixedWidth(70);
  m_valueLabel->setStyleSheet(QStringLiteral("color: white"));
  // Writes to m_valueLabel, which has no default value, so it must come after the label is
  // created.
  updateLabel();
  box->addWidget(captionLabel, 0);
  box->addWidget(m_valueLabel, 0);
  if (trailingStretch) box->addStretch();
  connect(TApp::instance()->getStoryBoardHandle(), &StoryBoardHandle::FPSChanged, this,
          &TimeDisplay::onFPSChanged);
  setLayout(box);
}

QString TimeDisplay::getText() const { return m_valueLabel->text(); }

void TimeDisplay::onFPSChanged() { updateLabel(); }

void TimeDisplay::setFrameCount(int frames) {
  m_frameCount = frames;
  updateLabel();
  update();
}

void TimeDisplay::updateLabel() {
  m_valueLabel->setText(
      TApp::instance()->getStoryBoardHandle()->getTimeCodeString(m_frameCount, TApp::HHMMSSFF));
}

CurrentTime::CurrentTime(QWidget *parent) : TimeDisplay(tr("  Current:   "), true, parent) {
  TApp *app = TApp::instance();
  connect(app->getPanelHandle(), &PanelHandle::panelSwitched, this,
          &CurrentTime::updateCurrentTime);
  // A replaced or shortened storyboard leaves no time past its end: a screenplay import, for
  // one, makes no panel current.
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::storyBoardSwitched, this, &CurrentTime::updateCurrentTime);
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &CurrentTime::updateCurrentTime);
}

void CurrentTime::updateCurrentTime() {
  TApp *app = TApp::instance();
  Larkmere::Panel *panel = app->getPanelHandle()->getPanel();
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  // Without a storyboard the last count and its text stay as they were.
  if (!sb) return;
  const int index = panel ? panel->getGlobalIndex() : -1;
  // The index is checked against the current storyboard's own list: a panel the handle still holds
  // from elsewhere is not found at its index, and the time goes back to the start.
  if (index < 0 || sb->getPanel(index) != panel) {
    setCurrentTime(0);
    return;
  }
  // The cap keeps the time inside the storyboard: a sum of 130 frames with a total of 120 shows
  // 120.
  setCurrentTime(
      std::min(sb->getFrameCount(0, index) + panel->getTime(), sb->getTotalFrameCount()));
}

TotalTime::TotalTime(QWidget *parent) : TimeDisplay(tr("  Total:   "), false, parent) {
  connect(TApp::instance()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardChanged, this,
          &TotalTime::onStoryBoardChanged);
}

void TotalTime::onStoryBoardChanged() {
  if (Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard())
    setTotalTime(sb->getTotalFrameCount());
}
