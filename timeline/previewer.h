#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>

class AnimaticFrameComposer;
struct AnimaticFrameLabels;
class AnimaticSound;
class PanelPreloader;
class PlaybackClock;
class QTimer;
class TSoundOutputDevice;

namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// Plays the current storyboard as an animatic: each panel through its camera, with layer
// animation, transitions and the burned-in labels, and, with the sound on, the mix of every audio
// track. Plays the whole storyboard, a list of panels or the current panel alone, once or looping,
// and steps frame by frame while stopped.
//
// With the sound on, the sound output is the clock: the frame shown is the one the played
// samples have reached. Without sound a monotonic clock runs. Sound is mixed and panel pictures
// are read ahead on worker threads, from copies taken here; the storyboard is never touched off
// this thread.
class Previewer : public QWidget {
  Q_OBJECT
public:
  explicit Previewer(QWidget *parent = nullptr);
  ~Previewer() override;

  // Plays only these panels (global indices; sorted here) and re-initialises. An empty list only
  // switches the selected-panels mode off; the range stays until the next init().
  void setSelectedPanels(const QList<int> &panels);
  // Empties the panel list and re-initialises: in selected-panels mode the current panel plays.
  void resetSelectedPanels();
  const QList<int> &getSelectedPanels() const { return m_panelList; }
  void setSelectedPanelsOnly(bool on) { m_selectedPanelsOnly = on; }
  bool isSelectedPanelsOnly() const { return m_selectedPanelsOnly; }

  bool isLooping() const { return m_looping; }
  void setLooping(bool on) { m_looping = on; }
  bool isPlaying() const { return m_playing; }
  // Starts or stops playback; a repeated value changes nothing.
  void setIsPlaying(bool playing);
  // Whether playback is heard; off at construction.
  void setSoundEnabled(bool on) { m_soundOn = on; }
  bool isSoundEnabled() const { return m_soundOn; }

  // Resizes the Preview dock holding the previewer to the camera frame at the current scale,
  // with room for its tool bar.
  void adaptGeometry();
  // Camera width / height, or 1.33 without a usable camera size.
  double getCameraAspectRatio() const;
  // The burned-in time code of a frame (H:MM:SS:FF); empty without a storyboard or for a negative
  // frame.
  QString getTimeCodeString(int frame) const;

  int getCurrentFrame() const { return m_currentFrame; }
  // The current frame within the current panel.
  int getPanelFrame() const { return m_panelFrame; }
  Larkmere::Panel *getCurrentPanel() const { return m_currentPanel; }
  // The range played, both ends included, and its frame count.
  int getFirstFrame() const { return m_firstFrame; }
  int getLastFrame() const { return m_lastFrame; }
  int getTotalFrames() const { return m_totalFrames; }
  int getFps() const { return m_fps; }
  // Maps camera coordinates onto the widget: uniform scale, centred.
  const QTransform &getFitMatrix() const { return m_fitMatrix; }
  // The picture of the current frame as it is shown, at the widget's scale with the labels.
  QImage currentFrameImage();

  // Where sound is played: the system's output by default (the silent stand-in where there is
  // none). An empty function restores the default.
  using DeviceFactory = std::function<std::unique_ptr<TSoundOutputDevice>()>;
  void setSoundDeviceFactory(DeviceFactory factory);
  // Replaces the monotonic clock that runs playback without sound.
  void setClock(std::unique_ptr<PlaybackClock> clock);
  // The sound engine: its schedule, device and mixing worker.
  AnimaticSound *getSound() const { return m_sound.get(); }

public slots:
  void goToNextFrame();
  void goToPreviousFrame();
  void goToStartFrame();
  void goToEndFrame();
  // Shows a frame of the range without announcing it; frames outside the range are ignored.
  void setCurrentFrame(int frame);
  // Takes the current storyboard and recomputes the range; resetFrame puts the current frame at
  // the start of the range.
  void init(bool resetFrame);
  void init() { init(true); }
  // One tick of the playback timer: shows the frame the clock has reached.
  void onTimeOut();

signals:
  void playStarted();
  void playFinished();
  void currentFrameChanged(int frame);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void updateFitMatrix();
  void computeRange(bool resetFrame);
  void listedRange();
  void followFrame();
  void step(int d);
  int panelFirstFrame(int index) const;
  bool isListed(const Larkmere::Panel *panel) const;
  // The listed panel after or before the given one, or null.
  Larkmere::Panel *nextListed(const Larkmere::Panel *panel, int step) const;
  void advance(int n);
  void endOfRange();
  void updateSelection();
  void startPlayback();
  void stopWorkers();
  void preloadFrom(Larkmere::Panel *panel);
  void waitForFirstPanels();
  // The composer set to the frames shown: the widget's scale, the symbols as set.
  void prepareComposer();
  // The current frame's picture without its labels, or null; and its labels.
  QImage currentPicture();
  AnimaticFrameLabels currentLabels() const;
  void onStoryBoardHasToDelete();
  void onStoryBoardChanged();
  void onFPSChanged();
  // Camera Settings: the frame takes the camera's new size and framing at once.
  void onCameraSizeChanged();
  bool holdsPanel(const Larkmere::Panel *panel) const;

  QTimer *m_timer = nullptr;
  Larkmere::StoryBoard *m_storyBoard = nullptr; // not owned
  bool m_selectedPanelsOnly = false;
  bool m_looping = false;
  bool m_playing = false;
  bool m_soundOn = false;
  int m_currentFrame = 0;
  int m_panelFrame = 0;
  Larkmere::Panel *m_currentPanel = nullptr;   // not owned
  Larkmere::Panel *m_preloadedPanel = nullptr; // not owned
  QFont m_labelFont;
  QSize m_cameraSize{-1, -1};
  int m_totalFrames = 0;
  int m_fps = 24;
  int m_firstFrame = 0, m_lastFrame = 0;
  QTransform m_fitMatrix;
  QList<int> m_panelList;

  std::unique_ptr<PlaybackClock> m_monotonic;
  PlaybackClock *m_clock = nullptr; // the monotonic clock, or the sound's while it plays

  DeviceFactory m_deviceFactory;
  std::unique_ptr<AnimaticSound> m_sound;
  std::unique_ptr<PanelPreloader> m_preloader;
  std::unique_ptr<AnimaticFrameComposer> m_composer;
};
