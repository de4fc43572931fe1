#include "timeline/timeline.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"

#include <algorithm>
#include <utility>

TimeLine::TimeLine(QWidget *parent)
    : QAbstractScrollArea(parent), m_soundSelection(std::make_unique<SoundSelection>(this)) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::FPSChanged, this, &TimeLine::onFPSChanged);
  connect(handle, &StoryBoardHandle::storyBoardSwitched, this, &TimeLine::onStoryBoardSwitched);
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &TimeLine::updateAudioStrips);
  m_fps = std::max(1, TApp::instance()->getFPS());
  onFPSChanged();
  onStoryBoardSwitched();
}

TimeLine::~TimeLine() {
  const QList<TimeLineStrip *> strips = std::exchange(m_strips, {});
  qDeleteAll(strips);
}

void TimeLine::onFPSChanged() {
  if (const Larkmere::StoryBoard *sb = currentStoryBoard()) m_fps = std::max(1, sb->getFPS());
}

void TimeLine::onStoryBoardSwitched() {
  Larkmere::StoryBoard *current = currentStoryBoard();
  if (m_storyBoard != current) {
    if (m_storyBoard) disconnect(m_storyBoard, nullptr, this, nullptr);
    m_storyBoard = current;
    if (current) {
      connect(current, &Larkmere::StoryBoard::audioTrackInserted, this,
              &TimeLine::onAudioTrackInserted);
      connect(current, &Larkmere::StoryBoard::audioTrackRemoved, this,
              &TimeLine::onAudioTrackRemoved);
      connect(current, &Larkmere::StoryBoard::audioTrackMoved, this, &TimeLine::onAudioTrackMoved);
    }
  }
  if (const Larkmere::StoryBoard *sb = current) {
    if (sb->getTimeLineScaleFactor() != m_scaleFactor) {
      m_scaleFactor = sb->getTimeLineScaleFactor();
      emit scaleFactorChanged(m_scaleFactor);
    }
  }
  updateAudioStrips();
}

void TimeLine::setScaleFactor(double scale) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setTimeLineScaleFactor(scale);
  if (scale == m_scaleFactor) return;
  m_scaleFactor = scale;
  emit scaleFactorChanged(scale);
}

void TimeLine::updateAudioStrips() {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const int count = sb ? sb->getAudioTrackCount() : 0;
  QList<TimeLineStrip *> audio;
  for (int i = 0; i < count; ++i) {
    AudioTrack *track = sb->getAudioTrack(i);
    auto it = std::find_if(m_strips.begin(), m_strips.end(), [&](TimeLineStrip *s) {
      return s->getType() == TimeLineStrip::AudioType &&
             static_cast<AudioStrip *>(s)->getTrack() == track;
    });
    AudioStrip *strip = nullptr;
    if (it != m_strips.end()) {
      strip = static_cast<AudioStrip *>(*it);
      m_strips.erase(it);
    } else {
      strip = new AudioStrip(viewport(), this, track);
    }
    strip->setName(track->getName());
    strip->setVisible(track->isVisible());
    audio.append(strip);
  }
  // Strips of tracks the storyboard no longer holds go; the other strips follow the tracks.
  QList<TimeLineStrip *> others;
  for (TimeLineStrip *s : std::as_const(m_strips)) {
    if (s->getType() == TimeLineStrip::AudioType)
      delete s;
    else
      others.append(s);
  }
  m_strips = audio + others;
}

int TimeLine::getStripCount(const TimeLineStrip::Type &type) const {
  return int(std::count_if(m_strips.begin(), m_strips.end(),
                           [&](const TimeLineStrip *s) { return s->getType() == type; }));
}

TimeLineStrip *TimeLine::getStrip(int index) const {
  return index >= 0 && index < m_strips.size() ? m_strips[index] : nullptr;
}

AudioStrip *TimeLine::getAudioStrip(int index) const {
  // The audio tracks lead the strip list.
  if (index < 0 || index >= getStripCount(TimeLineStrip::AudioType)) return nullptr;
  return static_cast<AudioStrip *>(m_strips[index]);
}

int TimeLine::getAudioStripIndex(AudioStrip *strip) const {
  return strip ? m_strips.indexOf(strip) : -1;
}

AudioStrip *TimeLine::insertAudioStrip(int index, const QString &name, bool visible,
                                       bool soundEnabled, double volume) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return nullptr;
  index = std::clamp(index, 0, sb->getAudioTrackCount());
  TSmartPointerT<AudioTrack> track(
      new AudioTrack(name.isEmpty() ? AudioTrack::defaultName(index) : name));
  track->setVisible(visible);
  track->setSoundEnabled(soundEnabled);
  track->setVolume(volume);
  return insertAudioStrip(index, track.getPointer());
}

AudioStrip *TimeLine::insertAudioStrip(int index, AudioTrack *track) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !track || sb->getAudioTrackIndex(track) >= 0) return nullptr;
  index = std::clamp(index, 0, sb->getAudioTrackCount());
  sb->insertAudioTrack(index, track);
  return getAudioStrip(index);
}

void TimeLine::removeAudioStrip(AudioTrack *track) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->removeAudioTrack(track);
}

void TimeLine::moveAudioStrip(int from, int to) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->moveAudioTrack(from, to);
}

void TimeLine::onAudioTrackInserted(int index) {
  updateAudioStrips();
  emit stripAdded(index);
}

void TimeLine::onAudioTrackRemoved(int index) {
  // The strip before it becomes current.
  m_currentStripIndex = std::max(0, index - 1);
  updateAudioStrips();
  emit stripRemoved(index);
}

void TimeLine::onAudioTrackMoved(int from, int to) {
  updateAudioStrips();
  emit audioMoved(from, to);
}

AudioTrack *TimeLine::currentAudioTrack() const {
  const AudioStrip *strip = getCurrentAudioStrip();
  return strip ? strip->getTrack() : nullptr;
}

AudioStrip *TimeLine::addAudioStrip(const QString &name, bool visible, bool soundEnabled,
                                    double volume) {
  return insertAudioStrip(getStripCount(TimeLineStrip::AudioType), name, visible, soundEnabled,
                          volume);
}

bool TimeLine::containsSoundTrack(const QString &fileName) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && sb->getSoundTrackCache().contains(fileName);
}

TSoundTrackP TimeLine::getSoundTrack(const QString &fileName) const {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getSoundTrackCache().value(fileName) : TSoundTrackP();
}

void TimeLine::insertSoundTrack(const QString &fileName, const TSoundTrackP &track) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard())
    sb->getSoundTrackCache().insert(fileName, track);
}

void TimeLine::resetSoundTrackMap() {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->getSoundTrackCache().clear();
}
