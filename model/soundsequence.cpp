#include "model/soundsequence.h"

#include "model/audiotrack.h"

#include "model/modelservices.h"
#include "model/storyboard.h"

#include "tfilepath.h"
#include "tsoundio.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// The frame rate clips are timed on: the current storyboard's, which the timeline shows; 0 without
// a storyboard.
int timeLineFps() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? std::max(1, sb->getFPS()) : 0;
}

// a / b rounded up, for b > 0. Frames and waveform columns are placed on the samples with it
// exactly: whole samples per frame would fall behind over a long sound.
qint64 ceilDiv(qint64 a, qint64 b) { return a / b + (a % b > 0 ? 1 : 0); }
} // namespace

SoundSequence::SoundSequence(int startOffset, int endOffset)
    : startOffset(startOffset), endOffset(endOffset) {}

void SoundSequence::loadSoundTrack(const QString &path, QString *error) {
  try {
    TSoundTrackP track;
    if (!TSoundTrackReader::load(TFilePath(path), track) || !track) return;
    // A file without samples would make a clip of no frames that splits the one it lands in.
    if (track->getSampleCount() <= 0) {
      if (error) *error = QCoreApplication::translate("SoundSequence", "The file holds no sound.");
      return;
    }
    soundTrack = track;
    duration = soundTrack->getDuration();
    fileName = path;
  } catch (const TException &e) {
    if (error) {
      *error = e.getMessage();
      if (error->isEmpty())
        *error = QCoreApplication::translate("SoundSequence", "The file cannot be read.");
    }
  }
}

TSmartPointerT<SoundSequence> SoundSequence::fromFile(const QString &path, int startFrame,
                                                      int startOffset, int endOffset,
                                                      SoundTrackCache &cache, QString *message) {
  TSmartPointerT<SoundSequence> clip(new SoundSequence(startOffset, endOffset));
  clip->startFrame = startFrame;
  if (const TSoundTrackP cached = cache.value(path)) {
    clip->soundTrack = cached;
    clip->duration = cached->getDuration();
    clip->fileName = path;
  } else {
    QString error;
    bool unreadable = false;
    try {
      clip->loadSoundTrack(path, &error);
    } catch (...) {
      unreadable = true;
    }
    if (!clip->soundTrack) {
      const QString name = QFileInfo(path).fileName();
      // A file that cannot be read is not said to be too large, and the reader's reason is
      // named, so that the user can mend the file.
      if (message)
        *message = unreadable || !error.isEmpty()
                       ? QCoreApplication::translate("AudioStrip",
                                                     "It is not possible to load the %1 file.")
                                 .arg(name) +
                             (error.isEmpty() ? QString() : "\n" + error)
                       : QCoreApplication::translate(
                             "AudioStrip", "It is not possible to load the %1 file: the file is "
                                           "too large.\nTry to split it in smaller sections")
                             .arg(name);
      return TSmartPointerT<SoundSequence>();
    }
    cache.insert(path, clip->soundTrack);
  }
  clip->computeValues();
  return clip;
}

void SoundSequence::computeValues() {
  // Without a storyboard a frame lasts a second, as in getFrameCount().
  const int fps = std::max(1, timeLineFps());
  if (!soundTrack) {
    frameCount = 0;
    samplesPerFrame = 0;
    return;
  }
  const qint64 rate = soundTrack->getSampleRate();
  // Whole samples, as figures only: frames and columns start at their exact sample.
  samplesPerFrame = int(std::min<qint64>(rate / fps, INT_MAX));
  samplesPerPixel = samplesPerFrame / 10;
  const int count = soundTrack->getSampleCount();
  if (count <= 0 || rate <= 0) return;
  frameCount = int(std::min<qint64>(ceilDiv(qint64(count) * fps, rate), INT_MAX));
  // The last sample is count - 1: the rounded-up last frame has fewer samples than the others.
  double low = 0, high = 0;
  soundTrack->getMinMaxPressure(0, count - 1, 0, low, high);
  peak = std::max(std::abs(low), std::abs(high));
  if (peak > 0) valueScale = 12.0 / peak;
}

void SoundSequence::getValueAtPixel(int column, std::pair<double, double> &out) const {
  if (peak <= 0 || !soundTrack) return;
  // A column holds the samples that start within its tenth of a frame. Columns of the rounded-up
  // last frame reach past the last sample: only samples that exist are read, and a column with
  // none of them is silent.
  const qint64 rate = soundTrack->getSampleRate();
  const qint64 perSecond = 10 * qint64(std::max(1, timeLineFps()));
  const qint64 last = qint64(soundTrack->getSampleCount()) - 1;
  const qint64 s0 = std::max<qint64>(0, ceilDiv(qint64(column) * rate, perSecond));
  const qint64 s1 = std::min(last, ceilDiv((qint64(column) + 1) * rate, perSecond) - 1);
  double low = 0, high = 0;
  if (s0 <= s1) soundTrack->getMinMaxPressure(int(s0), int(s1), 0, low, high);
  out = {valueScale * low, valueScale * high};
}

int SoundSequence::endFrame() const {
  if (!hasSound()) return firstFrame() + std::max(1, placeholderFrames);
  return startFrame + getFrameCount() - endOffset;
}

int SoundSequence::getFrameCount() const {
  const int fps = timeLineFps();
  const double frames = (fps > 0 ? fps * duration : duration);
  // duration is samples / rate, so a length of whole frames can come out a hair below its
  // value; no real length lies within 1e-8 frames below a whole frame.
  return int(std::clamp(std::floor(frames + 1e-8), 0.0, double(INT_MAX)));
}

void SoundSequence::setStartOffset(int s) {
  if (hasSound() && s >= 0 && s <= getFrameCount() - endOffset - 1) startOffset = s;
}

void SoundSequence::setEndOffset(int e) {
  if (hasSound() && e >= 0 && getFrameCount() - e >= startOffset + 1) endOffset = e;
}

void SoundSequence::setOffsets(int s, int e) {
  // A negative e keeps the end trim, so s must fit with the kept one.
  const int end = e >= 0 ? e : endOffset;
  if (!hasSound() || s < 0 || s > getFrameCount() - end - 1) return;
  startOffset = s;
  endOffset = end;
}

QString SoundSequence::getFileNameOnly() const { return QFileInfo(fileName).fileName(); }

SoundSequence *SoundSequence::clone() const {
  auto *c = new SoundSequence(0, 0);
  c->soundTrack = soundTrack;
  c->startFrame = startFrame;
  c->duration = duration;
  c->fileName = fileName;
  c->samplesPerFrame = samplesPerFrame;
  c->frameCount = frameCount;
  c->placeholderFrames = placeholderFrames;
  if (hasSound()) {
    c->setStartOffset(startOffset);
    c->setEndOffset(endOffset);
  } else {
    // Kept as read: the trims of a sound whose length is unknown pass no rule.
    c->startOffset = startOffset;
    c->endOffset = endOffset;
  }
  return c;
}

namespace {
// A group entry holds a reference on its clip and on its track, so that a clip copied from a
// track that is later removed, or from another storyboard, still names a live track.
void hold(AudioTrack *strip, SoundSequence *clip) {
  clip->addRef();
  if (strip) strip->addRef();
}
void drop(const std::pair<AudioTrack *, SoundSequence *> &entry) {
  entry.second->release();
  if (entry.first) entry.first->release();
}
} // namespace

SoundGroup::~SoundGroup() {
  for (const auto &entry : m_sounds)
    drop(entry);
  m_sounds.clear();
}

void SoundGroup::addSound(AudioTrack *strip, SoundSequence *clip) {
  if (!clip) return;
  hold(strip, clip);
  m_sounds.append({strip, clip});
}

void SoundGroup::insertSound(AudioTrack *strip, SoundSequence *clip, int index) {
  if (!clip || index < 0 || index >= m_sounds.size()) return;
  hold(strip, clip);
  m_sounds.insert(index, {strip, clip});
}

AudioTrack *SoundGroup::getAudioTrack(int index) const {
  return index >= 0 && index < m_sounds.size() ? m_sounds[index].first : nullptr;
}

SoundSequence *SoundGroup::getSound(int index) const {
  return index >= 0 && index < m_sounds.size() ? m_sounds[index].second : nullptr;
}

void SoundGroup::removeSound(int index) {
  if (index < 0 || index >= m_sounds.size()) return;
  drop(m_sounds.takeAt(index));
}

void SoundGroup::removeSound(AudioTrack *strip, SoundSequence *clip) {
  removeSound(m_sounds.indexOf(std::pair<AudioTrack *, SoundSequence *>(strip, clip)));
}

SoundGroup *SoundGroup::clone() const {
  auto *group = new SoundGroup();
  for (const auto &entry : m_sounds)
    group->addSound(entry.first, entry.second->clone());
  return group;
}
