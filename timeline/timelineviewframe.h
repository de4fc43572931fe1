#pragma once

#include "timeline/timelineframe.h"

// The Timeline Preview layout: the animatic previewer above the timeline.
class TimeLineViewFrame : public TimeLineFrame {
  Q_OBJECT
public:
  explicit TimeLineViewFrame(QWidget *parent) : TimeLineFrame(parent) {}
};
