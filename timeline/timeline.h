#pragma once

#include "tsound.h"

#include "commands/soundselection.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "timeline/timelinestrip.h"

class AudioStrip;
class AudioTrack;
namespace Larkmere {
class StoryBoard;
}

// The shared timeline: its frame rate, its zoom scale and its strips (the audio tracks first).
// What it shows of the document (the audio tracks, the zoom) is the current storyboard's: the
// timeline follows the storyboard whenever it is switched or changed, and its audio tracks as
// the storyboard announces them added, removed and moved.
class TimeLine : public QAbstractScrollArea, public SoundSelection::PasteTarget {
  Q_OBJECT
public:
  explicit TimeLine(QWidget *parent = nullptr);
  ~TimeLine() override;

  // The frame the timeline's cursor stands on.
  int getCurrentFrame() const { return m_currentFrame; }
  void setCurrentFrame(int frame) { m_currentFrame = frame; }
  // The strip the user last worked on, by its place in the strip list.
  int getCurrentStripIndex() const { return m_currentStripIndex; }
  void setCurrentStripIndex(int index) { m_currentStripIndex = index; }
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
  // Stores a new zoom scale in the timeline and the storyboard and announces it; neither widens
  // nor scrolls.
  void setScaleFactor(double scale);

  // Strips of one type in the strip list.
  int getStripCount(const TimeLineStrip::Type &type) const;
  TimeLineStrip *getStrip(int index) const;
  int getStripIndex(TimeLineStrip *strip) const { return m_strips.indexOf(strip); }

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

public slots:
  // Takes the frame rate of the current storyboard; nothing without one.
  void onFPSChanged();
  // Shows the current storyboard's audio tracks and zoom.
  void onStoryBoardSwitched();
  // Makes one strip for each of the storyboard's audio tracks, in its order.
  void updateAudioStrips();

private slots:
  void onAudioTrackInserted(int index);
  void onAudioTrackRemoved(int index);
  void onAudioTrackMoved(int from, int to);

signals:
  void stripAdded(int index);
  void stripRemoved(int index);
  void audioMoved(int from, int to);
  void scaleFactorChanged(qreal scale);

private:
  QPointer<Larkmere::StoryBoard> m_storyBoard; // the one whose tracks are followed
  int m_fps = 24;
  int m_currentFrame = 0;
  int m_currentStripIndex = 0;
  std::unique_ptr<SoundSelection> m_soundSelection;
  double m_scaleFactor = 1.0;
  QList<TimeLineStrip *> m_strips; // audio tracks first; children of the viewport
};
