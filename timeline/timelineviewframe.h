#pragma once

#include "timeline/timelineframe.h"

class QSplitter;

// The Timeline Preview layout: the animatic previewer above the timeline, in a splitter. A scrub
// on the ruler stops playback and shows the frame scrubbed to.
class TimeLineViewFrame : public TimeLineFrame {
  Q_OBJECT
public:
  explicit TimeLineViewFrame(QWidget *parent);

  QSplitter *getSplitter() const { return m_splitter; }

protected:
  bool scrubPausesPlayback() const override { return true; }
  bool announcesResetFrame() const override { return false; }

private:
  QSplitter *m_splitter;
};
