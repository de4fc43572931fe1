#pragma once

#include "timeline/timelinestrip.h"

#include "tsmartobject.h"

#include <QList>

class SoundSequence;

// One audio track: its clips in time order, its name, volume and sound switch. A track is
// document data as well as a band of the timeline; it is reference-counted, so that undo records
// can keep a track the timeline no longer shows.
class AudioStrip : public TSmartObject, public TimeLineStrip {
public:
  // number: the track's position when made; the default name counts from 1.
  AudioStrip(QWidget *parent, TimeLine *timeLine, int number);
  ~AudioStrip() override;

  double getVolume() const { return m_volume; }
  void setVolume(double volume) { m_volume = volume; }
  bool isSoundEnabled() const { return m_soundEnabled; }
  void setSoundEnabled(bool on) { m_soundEnabled = on; }

  // Clips, sorted by first visible frame; each holds one reference taken by the track.
  int getSoundSequenceCount() const { return m_clips.size(); }
  SoundSequence *getSoundSequence(int index) const;
  int getSoundSequenceIndex(SoundSequence *clip) const { return m_clips.indexOf(clip); }
  // The first clip whose visible frames hold the frame.
  SoundSequence *getSoundSequenceByFrame(int frame) const;
  // The clips with a visible frame in from..to, both included.
  QList<SoundSequence *> getSoundSequences(int from, int to) const;
  // Takes a reference and sorts the list again: the position only matters until the sort.
  void insertSoundSequence(int index, SoundSequence *clip);
  // A new clip of the sound file at the frame with the two trims, added as one undoable step.
  // Null, after one message to the user, when the file cannot be read.
  SoundSequence *insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                     int endOffset);
  void removeSoundSequence(SoundSequence *clip);
  void clear();
  // Whether a clip's file name, without folder, is the name.
  bool soundFilenameExist(const QString &name) const;

private:
  QList<SoundSequence *> m_clips;
  double m_volume = 1.0;
  bool m_soundEnabled = true;
};
