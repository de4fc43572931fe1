#pragma once

#include "tsound.h"

#include "commands/soundselection.h"
#include "export/soundmix.h"
#include "model/sketch.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <utility>

#include "timeline/timelinestrip.h"

class AudioStrip;
class AudioTrack;
class AnimationStrip;
class Camera;
class CameraStrip;
class Layer;
class PanelThumbnails;
class PanelStrip;
class TimeLineRulerHeader;
class Transition;
class TransitionSelection;
class QVBoxLayout;
class SoundPreview;
class SoundSequence;
class SoundWaveforms;
namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// The shared timeline: the time model every strip draws with (10 units a frame, a pixel being
// units times the zoom scale), the ruler, the current frame, the panels laid out end to end with
// their thumbnails, and its strips (the audio tracks first in the list, shown last).
// What it shows of the document (the panels, the audio tracks, the zoom) is the current
// storyboard's: it follows the storyboard whenever it is switched or changed, and its audio
// tracks as the storyboard announces them added, removed and moved.
// Positions are 64-bit: a long document's units and pixels pass what an int holds.
class TimeLine : public QAbstractScrollArea, public SoundSelection::PasteTarget, public SoundMix {
  Q_OBJECT
public:
  static constexpr int UnitsPerFrame = 10;
  static constexpr int MinZoom = -12;
  static constexpr int MaxZoom = 10;
  static constexpr int RulerHeight = 20;
  // Pixels left of and right of the visible area where a drag pans.
  static constexpr int PanFreeLeft = 180;
  static constexpr int PanFreeRight = 150;

  explicit TimeLine(QWidget *parent = nullptr);
  ~TimeLine() override;

  // --- Time model
  static double zoomToScale(int zoom);
  // The nearest scale in the zoom range; a scale inside it is kept.
  static double boundedScale(double scale);
  // Pixels from frame 0 at the current scale, and back.
  qint64 frameToX(qint64 frame) const;
  qint64 xToFrame(qint64 contentX) const;
  // A viewport x as content x: measured from frame 0.
  qint64 transformedPos(int x) const;
  // The scroll position in units.
  int getScrollValue() const;

  int getTotalFrames() const { return m_totalFrames; }
  // The frame the timeline's cursor stands on.
  int getCurrentFrame() const { return m_currentFrame; }
  // Moves the current frame and keeps it in view (a page turn past the right edge); a negative
  // frame or the same frame changes nothing.
  void setCurrentFrame(int frame, bool notify = false);
  qint64 getMarkerPosition() const { return m_markerPosition; }

  // The header numbering: audio track j is j, the panel strip A, the camera strip A + 1,
  // animation strip k is A + 2 + k; -1 none.
  int getCurrentStripIndex() const { return m_currentStripIndex; }
  // With notify, currentStripChanged tells the header column and the frames.
  void setCurrentStripIndex(int index, bool notify = false);
  // The current strip when it is an audio track, else null.
  AudioStrip *getCurrentAudioStrip() const { return getAudioStrip(m_currentStripIndex); }
  // The clips selected on the audio tracks; pasted clips land on the current audio track at the
  // current frame.
  SoundSelection *getSoundSelection() const { return m_soundSelection.get(); }
  AudioTrack *currentAudioTrack() const override;
  int currentFrame() const override { return m_currentFrame; }

  // Frames per second of the current storyboard, at least 1.
  int getFps() const { return m_fps; }
  double getScaleFactor() const { return m_scaleFactor; }
  // Stores a new zoom scale (brought into the zoom range) in the timeline and the storyboard and
  // announces it; neither widens nor scrolls.
  void setScaleFactor(double scale);
  // Zooms to a step, bringing the frame (-1: the current one) to the middle of the view.
  void setZoomFactor(int zoom, int frame = -1);

  bool isPlaying() const { return m_playing; }
  void setPlaying(bool playing);
  bool isAudioDragOver() const { return m_audioDragOver; }
  void setAudioDragOver(bool over) { m_audioDragOver = over; }
  bool isAltPressed() const { return m_altPressed; }
  bool isDragging() const { return m_dragging; }

  // --- Layout
  void updateStripLayout();
  void updateHeight();
  int getHeight() const { return m_height; }
  // Widens the content to the last frame that shows anything; with `updateRange` the scroll
  // range follows.
  void updateWidth(bool updateRange);
  // Pixels from frame 0 to the end of the content, or the timeline's width when that is more.
  qint64 getViewportWidth() const { return m_viewportWidth; }
  // The last frame of the last audio clip.
  qint64 computeAudioStripsMaxFrame() const;
  void scroll(int delta);
  void updateScrollBar(qint64 unit);
  // Shows the current storyboard: panels, animation strips, total frames.
  void reset(bool force);
  void updateAnimationStrips();

  // --- Automatic panning while a drag nears an edge
  static int getAutoPanSpeed(int distance);
  void setAutoPanSpeed(const QPoint &pos);
  void setAutoPanSpeed(const QRect &zone, const QPoint &pos);
  void setAutoPanSpeed(int speed);
  int getAutoPanSpeed() const { return m_panSpeed; }
  bool isAutoPanning() const { return m_timerId != 0; }

  // --- Strips
  int getStripCount(const TimeLineStrip::Type &type) const;
  TimeLineStrip *getStrip(int index) const;
  int getStripIndex(TimeLineStrip *strip) const { return m_strips.indexOf(strip); }
  AnimationStrip *getAnimationStrip(int k) const;
  PanelStrip *getPanelStrip() const { return m_panelStrip; }
  CameraStrip *getCameraStrip() const { return m_cameraStrip; }
  TimeLineRulerHeader *getRuler() const { return m_ruler; }

  // Audio tracks, counted over audio tracks only.
  AudioStrip *getAudioStrip(int index) const;
  int getAudioStripIndex(AudioStrip *strip) const;
  // A new track of the current storyboard at the index: shown or hidden, sound switch, volume,
  // and the name unless it is empty (a new track is called "Audio " and its number). Null
  // without a storyboard.
  AudioStrip *insertAudioStrip(int index, const QString &name, bool visible, bool soundEnabled,
                               double volume);
  // The same after the last track.
  AudioStrip *addAudioStrip(const QString &name, bool visible, bool soundEnabled, double volume);
  // Puts an existing track back into the current storyboard at the index.
  AudioStrip *insertAudioStrip(int index, AudioTrack *track);
  // Takes the track out of the current storyboard; a track it does not hold changes nothing.
  void removeAudioStrip(AudioTrack *track);
  // Moves the track at one index among the audio tracks to another.
  void moveAudioStrip(int from, int to);

  // Decoded sound files of the current storyboard by the path the clip was made from.
  bool containsSoundTrack(const QString &fileName) const;
  TSoundTrackP getSoundTrack(const QString &fileName) const;
  void insertSoundTrack(const QString &fileName, const TSoundTrackP &track);
  void resetSoundTrackMap();

  // --- Audio tracks: order, names, drags and the mix
  bool isFirstAudioStrip(AudioStrip *strip) const;
  bool isLastAudioStrip(AudioStrip *strip) const;
  // Takes every track out of the current storyboard, the last first.
  void removeAudioStrips();
  // Whether a clip of any track comes from a file of the name (without folder).
  bool soundFilenameExist(const QString &name) const;
  // Every track mixed over frames from up to, not including, to, at the storyboard's rate; null
  // when no clip has a sound or the mix cannot be made. Takes its snapshot here, on the GUI
  // thread; previews go on playing.
  TSoundTrackP getMixedSoundTrack(int from, int to) override;
  // The device clip previews and scrubbing play on, shared by every audio strip.
  SoundPreview *getSoundPreview() const { return m_soundPreview.get(); }
  // Waveform summaries of the sounds shown.
  SoundWaveforms *getSoundWaveforms() const { return m_soundWaveforms.get(); }
  // The clips of an audio drag, each pair holding a reference on its clip.
  using DraggedSound = std::pair<AudioStrip *, SoundSequence *>;
  void appendDraggedSoundSequence(AudioStrip *strip, SoundSequence *clip);
  void clearDraggedSoundSequence();
  int getDraggedSoundCount() const { return m_draggedSounds.size(); }
  AudioStrip *getDraggedAudioStrip(int i) const { return getDraggedSoundPair(i).first; }
  SoundSequence *getDraggedSoundSequence(int i) const { return getDraggedSoundPair(i).second; }
  DraggedSound getDraggedSoundPair(int i) const;
  // By first visible frame: the rightmost first when moving rightwards, else the leftmost.
  QList<DraggedSound> getDraggedSoundsInOrder(bool rightwards) const;
  // Tracks between the drag's target strip and its source strip.
  int getDragAudioStripOffset() const;
  AudioStrip *getDragSourceStrip() const { return m_dragSourceStrip; }
  void setDragSourceStrip(AudioStrip *strip) { m_dragSourceStrip = strip; }
  AudioStrip *getDragTargetStrip() const { return m_dragTargetStrip; }
  void setDragTargetStrip(AudioStrip *strip) { m_dragTargetStrip = strip; }
  int getDragFrameOffset() const { return m_dragFrameOffset; }
  void setDragFrameOffset(int frames) { m_dragFrameOffset = frames; }
  // Stops every clip preview.
  void stopSoundPreviews();

  // --- Panels
  int getPanelCount() const { return m_panelCount; }
  // The end of panel i in units (the start of panel i + 1); 0 out of range.
  qint64 getPanelWidth(int i) const;
  // The panel that holds the unit (the panel count past the end).
  int getPanelAt(qint64 units) const;
  // Live resize while a panel edge is dragged: moves the ends of panels first.. by delta units.
  void setPanelWidth(int first, int delta);
  Camera *getPanelCamera(int i) const;
  Transition *getStartTransition(int i) const;
  Transition *getEndTransition(int i) const;
  Layer *getAnimatedLayer(int panel, int k) const;
  void resizePanelTime(Larkmere::Panel *panel, int delta);
  void updatePanels(bool force);
  void updateTotalFrames();
  // Moves the current frame to the first frame of panel i (setCurrentFrame), telling of it.
  void setCurrentFrameToPanel(int i);

  // --- Editing on the strips
  // The transition selected on the panel strip.
  TransitionSelection *getTransitionSelection() const { return m_transitionSelection.get(); }
  // A tooltip at a point of the timeline (viewport coordinates).
  void showToolTipText(const QPoint &pos, const QString &text);
  // Asks the shown timeline frame to play the panel alone, or its scene.
  void playPanel(int panel) { emit playSinglePanel(panel); }
  void playScene(int panel) { emit playSingleScene(panel); }
  void notifyCurrentFrameChanged(int frame) { emit currentFrameChanged(frame); }
  // Whether every strip of the list (audio and animation strips) is shown.
  bool areAllStripsVisible() const;
  // Ends a drag under way on any strip: recorded (commit) or its live changes given back.
  void endStripDrags(bool commit);
  bool isStripDragging() const;
  // Ends a drag under way on the ruler or on any strip as its release would, at the last point
  // shown, with its one undo step: the rest of that press reaches nothing. The request that ends
  // every gesture (before Undo, Redo, a save, a layout switch) asks it.
  void endGesture();

  // --- Thumbnails, 70 x 48, each kept with its panel
  static QSize thumbnailSize();
  // The thumbnail of the panel at i; a null image while none is drawn, the one before while the
  // panel's drawing changed (either way a drawing is asked for).
  QImage getPanelImage(int i);
  // Drops every thumbnail; each is drawn again when next asked for.
  void resetPanelImages();
  // Cancels a thumbnail drawing and waits for it: nothing of the storyboard is read after it.
  void cancelThumbnails();
  // Whether thumbnails are asked for and not yet drawn.
  bool isDrawingThumbnail() const;

public slots:
  // Takes the frame rate of the current storyboard; nothing without one.
  void onFPSChanged();
  void onTimeCodeChanged();
  // Shows the current storyboard's audio tracks and zoom.
  void onStoryBoardSwitched();
  // Follows the storyboard's audio tracks and zoom after a change or a read.
  void onStoryBoardChanged();
  // Makes one strip for each of the storyboard's audio tracks, in its order.
  void updateAudioStrips();
  // Nothing of the old storyboard is read after it.
  void storyBoardHasToDelete();

private slots:
  void onAudioTrackInserted(int index);
  void onAudioTrackRemoved(int index);
  void onAudioTrackMoved(int from, int to);

signals:
  void stripAdded(int index);
  void stripRemoved(int index);
  void audioMoved(int from, int to);
  void scaleFactorChanged(qreal scale);
  void currentFrameChanged(int frame);
  void zoomWheel(int delta, int frame);
  void currentStripChanged(int index);
  // A double click on the panel strip: play the panel, or with Ctrl its scene.
  void playSinglePanel(int panel);
  void playSingleScene(int panel);

protected:
  void timerEvent(QTimerEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  // Tests and benchmarks look into the thumbnails through it (timeline/timelinetestseam.h).
  friend struct TimeLineTestSeam;

  // The panel laid out at i, as the storyboard holds it now; null out of range.
  Larkmere::Panel *laidOutPanel(int i) const;
  // The cursor comes back to the last frame when the change just laid out made the storyboard
  // shorter than it: inside the frames before, past the end now.
  void keepCurrentFrameWithin(int framesBefore);
  void moveMarkerTo(int x);
  void endRulerDrag();
  // The current frame's drag on the ruler, which the tool handle hears of.
  void setRulerDragging(bool dragging);
  // Takes the storyboard's zoom, brought into the zoom range.
  void takeStoredZoom();
  // Drops what an audio drag holds of a strip that goes.
  void forgetAudioStrip(AudioStrip *strip);
  void setAltPressed(bool pressed);

  QPointer<Larkmere::StoryBoard> m_storyBoard; // the one whose tracks are followed
  int m_totalFrames = 0;
  // The storyboard's length as last laid out; a panel edge's live drag leaves it.
  int m_laidOutFrames = 0;
  int m_currentFrame = 0;
  double m_scaleFactor = 1.0;
  bool m_dragging = false;
  bool m_playing = false;
  bool m_audioDragOver = false;
  bool m_altPressed = false;
  Qt::MouseButton m_button = Qt::NoButton;
  int m_timerId = 0;
  int m_panSpeed = 0;
  qint64 m_markerPosition = 0;
  qint64 m_pointerX = 0;
  int m_fps = 24;
  int m_currentStripIndex = -1;
  int m_height = 0;
  qint64 m_viewportWidth = 0;
  std::unique_ptr<SoundSelection> m_soundSelection;
  std::unique_ptr<TransitionSelection> m_transitionSelection;

  int m_panelCount = 0;
  QVector<qint64> m_panelEnds;
  QList<Camera *> m_panelCameras;
  QList<Transition *> m_startTransitions;
  QList<Transition *> m_endTransitions;
  std::unique_ptr<PanelThumbnails> m_thumbnails;

  TimeLineRulerHeader *m_ruler = nullptr;
  CameraStrip *m_cameraStrip = nullptr;
  PanelStrip *m_panelStrip = nullptr;
  QVBoxLayout *m_stripLayout = nullptr;
  QList<TimeLineStrip *> m_strips; // audio tracks first, then animation strips; viewport's

  // Audio drags and sound
  QList<std::pair<AudioStrip *, TSmartPointerT<SoundSequence>>> m_draggedSounds;
  AudioStrip *m_dragSourceStrip = nullptr;
  AudioStrip *m_dragTargetStrip = nullptr;
  int m_dragFrameOffset = 0;
  std::unique_ptr<SoundPreview> m_soundPreview;
  std::unique_ptr<SoundWaveforms> m_soundWaveforms;
};
