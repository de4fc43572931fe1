#pragma once

#include "frames/mainview.h"
#include "timeline/playbackcontrols.h"

#include <memory>

class AudioStrip;
class Previewer;
class QAction;
class QCheckBox;
class QHBoxLayout;
class QSlider;
class QToolBar;
class QVBoxLayout;
class TimeLine;
class TimeLineHeader;
class TimeLineStrip;
namespace Larkmere {
class Panel;
}

// What the two timeline layouts share. The frame shown holds the application's one timeline and
// its header column; hiding it gives them up and stops playback. Its bottom tool bar carries the
// layout actions, the playback controls (Space plays while idle and pauses while playing), the
// "Link Audio Tracks" switch, the zoom slider and the total time. The frame keeps its own current
// strip, in the header numbering, which the main window's audio-track commands act on.
class TimeLineFrame : public MainView {
  Q_OBJECT
public:
  // The left spacer of the bottom tool bar centres the playback controls: half of what the
  // frame is wider than these two, as far as the other controls leave room.
  static constexpr int SpacerWidth = 100;
  static constexpr int ControlsWidth = 525;

  ~TimeLineFrame() override;

  // The strip at the frame's current strip index when it is an audio track, else null. Audio
  // tracks lead the strip list, so this is the current track.
  AudioStrip *getCurrentAudioStrip() const;
  TimeLineStrip *getCurrentStrip() const;
  // The panel under the timeline's current frame, whose picture the layout shows; null past the
  // last panel or without a storyboard.
  Larkmere::Panel *getPanelAtCurrentFrame() const;
  int getCurrentStripIndex() const { return m_currentStripIndex; }
  // Hands the current strip index, when there is one, back to the header column, which echoes it
  // through the timeline and so refreshes the action enabling.
  void updateCurrentStripIndex();
  void updateTotalTime() override;

  QAction *getPlaybackAction(PlaybackControls::Action which) const {
    return m_controls->action(which);
  }
  Previewer *getPreviewer() const { return m_previewer; }
  QSlider *getZoomSlider() const { return m_zoomSlider; }
  QCheckBox *getLinkAudioCheckBox() const { return m_linkAudio; }
  QWidget *getLeftSpacer() const { return m_leftSpacer; }
  QWidget *getTimeLineContainer() const { return m_timeLineContainer; }
  QToolBar *getBottomToolBar() const { return m_bottomToolBar; }

  // The base's updatePanels() stays empty for these frames: they rebuild through their own.
  using MainView::updatePanels;

public slots:
  void resetPanels() override;
  // Only while shown: the timeline and the header column follow the storyboard.
  void updatePanels(bool force);
  void setCurrentStripIndex(int index);
  // Playback: Space starts it while idle and stops it while playing.
  void onPlayFinished();
  void onPlayStarted();
  // Only while shown: a double click on the panel strip plays the panel once, with Ctrl its
  // scene (selected), then the whole storyboard is played again.
  void onPlaySinglePanel(int panel);
  void onPlaySingleScene(int panel);
  void onScaleFactorChanged(qreal scale);
  void onZoomWheel(int delta, int frame);
  void onLinkAudioClicked(bool on);
  void onCurrentFrameChanged(int frame);
  void play();
  void pause();
  void loop();

protected:
  explicit TimeLineFrame(QWidget *parent);

  // The frame's own content goes above the bottom tool bar, in the main layout.
  QVBoxLayout *mainLayout() const { return m_mainLayout; }
  static TimeLine *timeLine();
  static TimeLineHeader *timeLineHeader();

  void resizeEvent(QResizeEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

  // Where the frames differ.
  // A ruler scrub stops playback (the Preview frame), or playback goes on under it.
  virtual bool scrubPausesPlayback() const = 0;
  // What follows the current frame besides the previewer and the scrubbed track.
  virtual void followFrame(int frame) {}
  // After the frame is shown with a storyboard, and after the timeline was rebuilt.
  virtual void afterShow() {}
  virtual void afterUpdatePanels() {}
  // Before and after the timeline lets go of the old storyboard; the frame may announce the
  // new frame 0.
  virtual void beforeResetPanels() {}
  virtual void afterResetPanels() {}
  virtual bool announcesResetFrame() const = 0;

private:
  void alignCurrentFrames(TimeLine *t);
  void createBottomBar();
  void fitLeftSpacer(int width);
  QWidget *createPlaybackFrame();

  Previewer *m_previewer;
  std::unique_ptr<PlaybackControls> m_controls;
  QCheckBox *m_linkAudio = nullptr;
  QSlider *m_zoomSlider = nullptr;
  int m_currentStripIndex = -1;
  QWidget *m_leftSpacer = nullptr;
  QVBoxLayout *m_mainLayout = nullptr;
  QWidget *m_timeLineContainer = nullptr;
  QHBoxLayout *m_timeLineLayout = nullptr;
  QToolBar *m_bottomToolBar = nullptr;
};
