#include "tsoundoutputdevice.h"

#include "tqtsoundsink.h"
#include "tsilentsoundsink.h"
#include "tsop.h"
#include "tsoundsource.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>

#include <algorithm>

namespace {
std::unique_ptr<TSoundSink> defaultSink() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return std::make_unique<TSilentSoundSink>();
  return std::make_unique<TQtSoundSink>(device);
}
} // namespace

TSoundOutputDevice::TSoundOutputDevice() : m_sink(defaultSink()) {}

TSoundOutputDevice::TSoundOutputDevice(std::unique_ptr<TSoundSink> sink) : m_sink(std::move(sink)) {
  if (!m_sink) m_sink = std::make_unique<TSilentSoundSink>();
}

TSoundOutputDevice::~TSoundOutputDevice() { stop(); }

bool TSoundOutputDevice::installed() { return !QMediaDevices::audioOutputs().isEmpty(); }

void TSoundOutputDevice::play(const TSoundTrackP &track, int s0, int s1, bool loop, bool) {
  stop();
  if (!track) return;
  s0 = std::max(s0, 0);
  s1 = std::min(s1, track->getSampleCount() - 1);
  if (s1 < s0) return;
  // Converted whole before it starts, so the sink only copies bytes.
  const TSoundTrackP span = TSop::convert(track->subTrack(s0, s1), m_sink->format());
  auto source = std::make_unique<TSoundSource>(span, loop);
  QString error;
  if (!m_sink->start(source.get(), &error)) throw TSoundDeviceException(error);
  m_source = std::move(source);
}

bool TSoundOutputDevice::isPlaying() const { return m_source && m_sink->isActive(); }

void TSoundOutputDevice::stop() {
  m_sink->stop();
  m_source.reset();
}

void TSoundOutputDevice::close() {
  stop();
  m_sink->release();
}
