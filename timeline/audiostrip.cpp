#include "timeline/audiostrip.h"

#include "commands/soundcmd.h"
#include "model/soundsequence.h"
#include "timeline/timeline.h"

#include "msgbox.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {
int firstFrame(const SoundSequence *clip) { return clip->startFrame + clip->startOffset; }
// The first frame after the clip.
int endFrame(const SoundSequence *clip) {
  return clip->startFrame + clip->getFrameCount() - clip->endOffset;
}
// By first visible frame; of two clips starting together the shorter comes first. A clip put on
// the track starts where the clip it covers starts, and that one is then trimmed to begin at the
// new clip's end: the list stays in order without sorting again.
bool lessThan(const SoundSequence *a, const SoundSequence *b) {
  const int fa = firstFrame(a), fb = firstFrame(b);
  return fa < fb || (fa == fb && endFrame(a) < endFrame(b));
}
} // namespace

AudioStrip::AudioStrip(QWidget *parent, TimeLine *timeLine, int number)
    : TimeLineStrip(parent, timeLine, tr("Audio ") + QString::number(number + 1)) {
  m_type = AudioType;
  setFixedHeight(51);
  setMouseTracking(true);
  setAcceptDrops(true);
}

AudioStrip::~AudioStrip() { clear(); }

SoundSequence *AudioStrip::getSoundSequence(int index) const {
  return index >= 0 && index < m_clips.size() ? m_clips[index] : nullptr;
}

SoundSequence *AudioStrip::getSoundSequenceByFrame(int frame) const {
  for (SoundSequence *clip : m_clips)
    if (firstFrame(clip) <= frame && frame < endFrame(clip)) return clip;
  return nullptr;
}

QList<SoundSequence *> AudioStrip::getSoundSequences(int from, int to) const {
  QList<SoundSequence *> clips;
  for (SoundSequence *clip : m_clips)
    if (firstFrame(clip) <= to && endFrame(clip) > from) clips.append(clip);
  return clips;
}

void AudioStrip::insertSoundSequence(int index, SoundSequence *clip) {
  if (!clip) return;
  clip->addRef();
  m_clips.insert(std::clamp(index, 0, int(m_clips.size())), clip);
  std::stable_sort(m_clips.begin(), m_clips.end(), lessThan);
}

SoundSequence *AudioStrip::insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                               int endOffset) {
  TSmartPointerT<SoundSequence> clip(new SoundSequence(startOffset, endOffset));
  clip->startFrame = frame;
  const TSoundTrackP cached = m_timeLine ? m_timeLine->getSoundTrack(fileName) : TSoundTrackP();
  if (cached) {
    clip->soundTrack = cached;
    clip->duration = cached->getDuration();
    clip->fileName = fileName;
  } else {
    QString error;
    bool unreadable = false;
    try {
      clip->loadSoundTrack(fileName, &error);
    } catch (...) {
      unreadable = true;
    }
    if (!clip->soundTrack) {
      // One message: a file that cannot be read is not said to be too large.
      const QString name = QFileInfo(fileName).fileName();
      if (unreadable || !error.isEmpty())
        MsgBox(LkWarning, tr("It is not possible to load the %1 file.").arg(name));
      else
        MsgBox(LkWarning, tr("It is not possible to load the %1 file: the file is too "
                             "large.\nTry to split it in smaller sections")
                              .arg(name));
      return nullptr;
    }
    if (m_timeLine) m_timeLine->insertSoundTrack(fileName, clip->soundTrack);
  }
  clip->computeValues();
  SoundCmd::addSound(this, clip.getPointer(), frame);
  // The track now holds the clip.
  return clip.getPointer();
}

void AudioStrip::removeSoundSequence(SoundSequence *clip) {
  const int index = m_clips.indexOf(clip);
  if (index < 0) return;
  m_clips.removeAt(index);
  clip->release();
}

void AudioStrip::clear() {
  const QList<SoundSequence *> clips = std::exchange(m_clips, {});
  for (SoundSequence *clip : clips)
    clip->release();
}

bool AudioStrip::soundFilenameExist(const QString &name) const {
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [&](const SoundSequence *c) { return c->getFileNameOnly() == name; });
}
