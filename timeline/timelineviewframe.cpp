#include "timeline/timelineviewframe.h"

#include <QSplitter>
#include <QVBoxLayout>

TimeLineViewFrame::TimeLineViewFrame(QWidget *parent) : TimeLineFrame(parent) {
  m_splitter = new QSplitter(Qt::Vertical, this);
  m_splitter->addWidget(getTimeLineContainer());
  mainLayout()->insertWidget(0, m_splitter);
}
