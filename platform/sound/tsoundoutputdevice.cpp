/*
 * Plays either a fixed span of a track or an open-ended stream through one sink. Both ways begin
 * with stop(), so at most one of m_source and m_stream is set, and the sink pulls from it through
 * a bare pointer. Hence the order kept here: the sink is stopped before what it pulls from is
 * destroyed, and a new source or stream becomes a member once the sink has started on it.
 */
#include "tsoundoutputdevice.h"

#include "tqtsoundsink.h"
#include "tsilentsoundsink.h"
#include "tsop.h"
#include "tsoundsource.h"
#include "tsoundstream.h"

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

// Members go in reverse order of declaration, stream and source before m_sink, so the sink has to
// stop pulling first.
TSoundOutputDevice::~TSoundOutputDevice() { stop(); }

bool TSoundOutputDevice::installed() { return !QMediaDevices::audioOutputs().isEmpty(); }

void TSoundOutputDevice::play(const TSoundTrackP &track, int s0, int s1, bool loop, bool) {
  stop();
  if (!track) return;
  s0 = std::max(s0, 0);
  s1 = std::min(s1, track->getSampleCount() - 1);
  // s1 is inclusive: of a 1000-sample track, 900..5000 becomes 900..999, while an empty track
  // gives s1 = -1 and ends here.
  if (s1 < s0) return;
  // Converted whole before it starts, so the sink only copies bytes.
  const TSoundTrackP span = TSop::convert(track->subTrack(s0, s1), m_sink->format());
  auto source = std::make_unique<TSoundSource>(span, loop);
  QString error;
  // When the sink refuses, the throw destroys the local source and m_source stays null, so
  // isPlaying() is false.
  if (!m_sink->start(source.get(), &error)) throw TSoundDeviceException(error);
  m_source = std::move(source);
}

bool TSoundOutputDevice::isPlaying() const { return (m_source || m_stream) && m_sink->isActive(); }

void TSoundOutputDevice::stop() {
  m_sink->stop();
  m_source.reset();
  m_stream.reset();
}

void TSoundOutputDevice::startStream() {
  stop();
  auto stream = std::make_unique<TSoundStream>(m_sink->format());
  QString error;
  if (!m_sink->start(stream.get(), &error)) throw TSoundDeviceException(error);
  m_stream = std::move(stream);
}

TSoundTrackFormat TSoundOutputDevice::streamFormat() const { return m_sink->format(); }

void TSoundOutputDevice::queue(const TSoundTrackP &track, qint64 at) {
  if (!m_stream || !track) return;
  m_stream->queue(
      track->getFormat() == m_stream->format() ? track : TSop::convert(track, m_stream->format()),
      at);
}

void TSoundOutputDevice::clearQueue() {
  if (m_stream) m_stream->clear();
}

qint64 TSoundOutputDevice::pulledSamples() const {
  return m_stream ? m_stream->pulledSamples() : 0;
}

qint64 TSoundOutputDevice::playedSamples() const {
  return m_stream ? m_sink->playedSamples(m_stream->pulledSamples()) : 0;
}

qint64 TSoundOutputDevice::silentSamples() const {
  return m_stream ? m_stream->silentSamples() : 0;
}

int TSoundOutputDevice::underruns() const { return m_stream ? m_stream->underruns() : 0; }

void TSoundOutputDevice::close() {
  stop();
  m_sink->release();
}
