#include "timeline/audiostrip.h"

#include "commands/soundcmd.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"

#include "msgbox.h"

AudioStrip::AudioStrip(QWidget *parent, TimeLine *timeLine, AudioTrack *track)
    : TimeLineStrip(parent, timeLine, track ? track->getName() : QString()), m_track(track) {
  m_type = AudioType;
  setFixedHeight(51);
  setMouseTracking(true);
  setAcceptDrops(true);
}

AudioStrip::~AudioStrip() = default;

SoundSequence *AudioStrip::insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                               int endOffset) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !m_track) return nullptr;
  QString message;
  const TSmartPointerT<SoundSequence> clip = SoundSequence::fromFile(
      fileName, frame, startOffset, endOffset, sb->getSoundTrackCache(), &message);
  if (!clip) {
    MsgBox(LkWarning, message);
    return nullptr;
  }
  SoundCmd::addSound(m_track.getPointer(), clip.getPointer(), frame);
  // The track now holds the clip.
  return clip.getPointer();
}
