#pragma once

#include "model/audiotrack.h"
#include "timeline/timelinestrip.h"

#include "tsmartobject.h"
#include "tsound.h"

#include <QPoint>

#include <functional>

class QDrag;
class QPainter;
class SoundSequence;

// The band of the timeline that shows one audio track of the storyboard. The track itself, with
// its clips, is the storyboard's (AudioTrack); the strip holds a reference for as long as it
// shows it. On the band the user selects clips (Ctrl, Shift, Alt), trims a clip's head or tail
// by its edge, drags the selected clips along the track or to others ("sound/index"), and hears
// a clip by double-clicking it. Edits change the clip live and record one undoable step when the
// button is released or the clips are dropped.
class AudioStrip : public TimeLineStrip {
public:
  static constexpr int Height = 51;
  static const char *const MimeType; // "sound/index"

  AudioStrip(QWidget *parent, TimeLine *timeLine, AudioTrack *track);
  ~AudioStrip() override;

  AudioTrack *getTrack() const { return m_track.getPointer(); }

  // A new clip of the sound file at the frame with the two trims, put on the track as one
  // undoable step. Null, after one message to the user, when the file cannot be read.
  SoundSequence *insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                     int endOffset);

  // --- Previews, on the timeline's one preview device
  void play(const TSoundTrackP &track, int s0, int s1, bool loop);
  // The clip from the frame to its end.
  void play(SoundSequence *clip, int frame);
  // One frame of the clip under the frame; nothing where there is none.
  void scrub(int frame);
  bool isPlaying() const;
  void stop();
  // This track alone over frames from up to, not including, to, in the format.
  TSoundTrackP getOverallSoundTrack(int from, int to, int fps, const TSoundTrackFormat &format);

  // --- What a press found
  SoundSequence *getPressedClip() const { return m_pressedClip.getPointer(); }
  bool isStartGrab() const { return m_startGrab; }
  bool isEndGrab() const { return m_endGrab; }
  // A left press on a clip until its release: a trim under way, or a move not begun yet.
  bool isDragging() const override {
    return m_button == Qt::LeftButton && m_pressedClip.getPointer();
  }
  void endDrag(bool commit) override;

  // One clip between the units from and to, its frames shifted by offset. A clip without sound
  // shows its placeholder frames, a dashed mark at its first frame and its file's name with
  // "(missing)".
  void drawSoundSequence(QPainter &p, SoundSequence *clip, qint64 from, qint64 to, int offset,
                         bool selected, bool ghost);

  // How a clip drag runs; by default QDrag::exec with a move. Tests install their own.
  using DragRunner = std::function<Qt::DropAction(QDrag *)>;
  static void setDragRunner(DragRunner runner);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  int frameAt(qint64 contentX) const;
  void setGrabs(SoundSequence *clip, int frame);
  void select(int clipIndex, Qt::KeyboardModifiers modifiers);
  void hover(const QPoint &pos);
  void trim(qint64 contentX);
  void recordTrim(SoundSequence *clip);
  void giveBackTrim(SoundSequence *clip);
  void startDrag();
  void dropClips(int pressFrame);
  void forgetPress();

  TSmartPointerT<AudioTrack> m_track;
  Qt::MouseButton m_button = Qt::NoButton;
  bool m_endGrab = false;
  bool m_startGrab = false;
  QPoint m_pressPos;
  qint64 m_lastX = 0; // content x of the press, then of the last trim step
  int m_startTrimChange = 0;
  int m_endTrimChange = 0;
  TSmartPointerT<SoundSequence> m_pressedClip;
};
