#include "model/audiotrack.h"

#include "model/soundsequence.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {
// By first visible frame; of two clips starting together the shorter comes first. A clip put on
// the track starts where the clip it covers starts, and that one is then trimmed to begin at the
// new clip's end: the list stays in order without sorting again.
bool lessThan(const SoundSequence *a, const SoundSequence *b) {
  const int fa = a->firstFrame(), fb = b->firstFrame();
  return fa < fb || (fa == fb && a->endFrame() < b->endFrame());
}
} // namespace

QString AudioTrack::defaultName(int index) {
  return QCoreApplication::translate("AudioStrip", "Audio ") + QString::number(index + 1);
}

AudioTrack::AudioTrack(const QString &name) : m_name(name) {}

AudioTrack::~AudioTrack() { clear(); }

SoundSequence *AudioTrack::getSoundSequence(int index) const {
  return index >= 0 && index < m_clips.size() ? m_clips[index] : nullptr;
}

SoundSequence *AudioTrack::getSoundSequenceByFrame(int frame) const {
  for (SoundSequence *clip : m_clips)
    if (clip->firstFrame() <= frame && frame < clip->endFrame()) return clip;
  return nullptr;
}

QList<SoundSequence *> AudioTrack::getSoundSequences(int from, int to) const {
  QList<SoundSequence *> clips;
  for (SoundSequence *clip : m_clips)
    if (clip->firstFrame() <= to && clip->endFrame() > from) clips.append(clip);
  return clips;
}

void AudioTrack::insertSoundSequence(int index, SoundSequence *clip) {
  if (!clip) return;
  clip->addRef();
  m_clips.insert(std::clamp(index, 0, int(m_clips.size())), clip);
  sortSoundSequences();
}

void AudioTrack::sortSoundSequences() {
  std::stable_sort(m_clips.begin(), m_clips.end(), lessThan);
}

void AudioTrack::putSoundSequence(SoundSequence *clip) {
  if (!clip || m_clips.contains(clip)) return;
  if (!clip->hasSound()) {
    fitPlaceholder(clip);
    insertSoundSequence(m_clips.size(), clip);
    return;
  }
  const int first = clip->firstFrame(), end = clip->endFrame();
  if (SoundSequence *under = getSoundSequenceByFrame(first);
      under && under->hasSound() && first > under->firstFrame()) {
    // The part from the split on is a clone; the clip keeps the frames before.
    TSmartPointerT<SoundSequence> second(under->clone());
    second->computeValues();
    const int endOffset = under->endOffset;
    under->setEndOffset(under->startFrame + under->getFrameCount() - first);
    second->setOffsets(first - under->startFrame, endOffset);
    insertSoundSequence(m_clips.size(), second.getPointer());
  }
  insertSoundSequence(m_clips.size(), clip);
  for (SoundSequence *other : getSoundSequences(first, end)) {
    if (other == clip) continue;
    const int otherFirst = other->firstFrame(), otherEnd = other->endFrame();
    if (!other->hasSound() ? otherFirst < end : otherEnd <= end && otherFirst >= first)
      removeSoundSequence(other);
    else if (end < otherEnd) // now begins where the clip ends
      other->setStartOffset(other->startOffset + end - otherFirst);
    else // now ends where the clip begins
      other->setEndOffset(other->endOffset + otherEnd - first);
  }
  sortSoundSequences();
}

void AudioTrack::fitPlaceholder(SoundSequence *clip) const {
  const int first = clip->firstFrame();
  int room = SoundSequence::PlaceholderFrames;
  for (const SoundSequence *other : m_clips) {
    if (other->firstFrame() > first)
      room = std::min(room, other->firstFrame() - first);
    else if (other->endFrame() > first)
      room = 1; // lies on a clip already: as little of it as can be
  }
  clip->placeholderFrames = std::max(1, room);
}

void AudioTrack::removeSoundSequence(SoundSequence *clip) {
  const int index = m_clips.indexOf(clip);
  if (index < 0) return;
  m_clips.removeAt(index);
  clip->release();
}

void AudioTrack::clear() {
  const QList<SoundSequence *> clips = std::exchange(m_clips, {});
  for (SoundSequence *clip : clips)
    clip->release();
}

bool AudioTrack::soundFilenameExist(const QString &name) const {
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [&](const SoundSequence *c) { return c->getFileNameOnly() == name; });
}
