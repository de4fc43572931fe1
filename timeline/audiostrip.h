#pragma once

#include "timeline/timelinestrip.h"

#include "tsmartobject.h"

class AudioTrack;
class SoundSequence;

// The band of the timeline that shows one audio track of the storyboard. The track itself, with
// its clips, is the storyboard's (AudioTrack); the strip holds a reference for as long as it
// shows it.
class AudioStrip : public TimeLineStrip {
public:
  AudioStrip(QWidget *parent, TimeLine *timeLine, AudioTrack *track);
  ~AudioStrip() override;

  AudioTrack *getTrack() const { return m_track.getPointer(); }

  // A new clip of the sound file at the frame with the two trims, put on the track as one
  // undoable step. Null, after one message to the user, when the file cannot be read.
  SoundSequence *insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                     int endOffset);

private:
  TSmartPointerT<AudioTrack> m_track;
};
