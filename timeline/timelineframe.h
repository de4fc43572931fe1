#pragma once

#include "frames/mainview.h"

class AudioStrip;

// What the two timeline layouts share while their timeline, previewer and canvas are not built:
// the bottom tool bar with the total-time display, and the audio and transition actions of the
// main window, which only a shown timeline frame offers.
class TimeLineFrame : public MainView {
  Q_OBJECT
public:
  explicit TimeLineFrame(QWidget *parent);

  // The current audio track of the timeline; null when the current strip is no audio track.
  AudioStrip *getCurrentAudioStrip() const { return nullptr; }
  void updateTotalTime() override;

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
};
