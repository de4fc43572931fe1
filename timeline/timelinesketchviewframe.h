#pragma once

#include "timeline/timelineframe.h"

// The Timeline Sketch layout: the drawing canvas of the panel under the current frame above the
// timeline.
class TimeLineSketchViewFrame : public TimeLineFrame {
  Q_OBJECT
public:
  explicit TimeLineSketchViewFrame(QWidget *parent) : TimeLineFrame(parent) {}
};
