#include "timeline/timeline.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"

#include <algorithm>
#include <utility>

TimeLine::TimeLine(QWidget *parent) : QAbstractScrollArea(parent) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::FPSChanged, this, &TimeLine::onFPSChanged);
  m_fps = std::max(1, TApp::instance()->getFPS());
  onFPSChanged();
}

TimeLine::~TimeLine() {
  // Tracks that undo records still hold outlive the timeline: take them all off the viewport
  // first, so that it does not delete them under their references.
  const QObjectList children = viewport()->children();
  for (QObject *child : children)
    if (auto *strip = dynamic_cast<AudioStrip *>(child)) {
      strip->hide();
      strip->setParent(nullptr);
    }
  const QList<TimeLineStrip *> strips = std::exchange(m_strips, {});
  for (TimeLineStrip *strip : strips) {
    if (strip->getType() == TimeLineStrip::AudioType)
      static_cast<AudioStrip *>(strip)->release();
    else
      delete strip;
  }
  resetSoundTrackMap();
}

void TimeLine::onFPSChanged() {
  if (const Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard())
    m_fps = std::max(1, sb->getFPS());
}

void TimeLine::setScaleFactor(double scale) {
  if (scale == m_scaleFactor) return;
  m_scaleFactor = scale;
  emit scaleFactorChanged(scale);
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

void TimeLine::insertAudioStrip(int index, AudioStrip *strip) {
  if (!strip) return;
  index = std::clamp(index, 0, getStripCount(TimeLineStrip::AudioType));
  strip->addRef();
  m_strips.insert(index, strip);
  emit stripAdded(index);
}

AudioStrip *TimeLine::insertAudioStrip(int index, const QString &name, bool visible,
                                       bool soundEnabled, double volume) {
  auto *strip = new AudioStrip(viewport(), this, index);
  strip->setVisible(visible);
  strip->setSoundEnabled(soundEnabled);
  strip->setVolume(volume);
  if (!name.isEmpty()) strip->setName(name);
  insertAudioStrip(index, strip);
  return strip;
}

AudioStrip *TimeLine::addAudioStrip(const QString &name, bool visible, bool soundEnabled,
                                    double volume) {
  return insertAudioStrip(getStripCount(TimeLineStrip::AudioType), name, visible, soundEnabled,
                          volume);
}
