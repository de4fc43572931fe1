/*
 * Stacks the previewer above the timeline container in a vertical splitter and puts that splitter
 * first in the frame's main layout.
 */
#include "timeline/timelineviewframe.h"

#include "timeline/previewer.h"

#include <QSplitter>
#include <QVBoxLayout>

TimeLineViewFrame::TimeLineViewFrame(QWidget *parent) : TimeLineFrame(parent) {
  m_splitter = new QSplitter(Qt::Vertical, this);
  m_splitter->addWidget(getPreviewer());
  m_splitter->addWidget(getTimeLineContainer());
  m_splitter->setCollapsible(0, false);
  m_splitter->setSizes({700, 30});
  mainLayout()->insertWidget(0, m_splitter);
}
