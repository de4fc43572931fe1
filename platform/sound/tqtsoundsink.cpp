/*
 * Plays samples that a QAudioSink pulls from the caller's QIODevice. The format is settled once in
 * the constructor, so the source must deliver exactly what format() reports. start() makes the
 * sink on first use and stop() keeps it for the next start, while release() or a failed start
 * drops it.
 */
#include "tqtsoundsink.h"

#include <QAudioSink>
#include <QCoreApplication>

#include <algorithm>

TQtSoundSink::TQtSoundSink(const QAudioDevice &device) : m_device(device) {
  m_format = device.preferredFormat();
  m_format.setSampleFormat(QAudioFormat::Int16);
  // A device that reports no usable rate gets 44100 Hz.
  if (m_format.sampleRate() <= 0) m_format.setSampleRate(44100);
  if (m_format.channelCount() <= 0) m_format.setChannelCount(2);
}

TQtSoundSink::~TQtSoundSink() { stop(); }

TSoundTrackFormat TQtSoundSink::format() const {
  return TSoundTrackFormat(unsigned(m_format.sampleRate()), 16, m_format.channelCount(), true);
}

bool TQtSoundSink::start(QIODevice *source, QString *error) {
  if (!m_sink) m_sink = std::make_unique<QAudioSink>(m_device, m_format);
  m_sink->stop();
  m_sink->start(source);
  if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
    if (error)
      *error = QCoreApplication::translate("TSoundOutputDevice", "The sound device %1 cannot play.")
                   .arg(m_device.description());
    m_sink.reset();
    return false;
  }
  return true;
}

void TQtSoundSink::stop() {
  if (m_sink) m_sink->stop();
}

bool TQtSoundSink::isActive() const {
  // Idle: the source is drained and the card has played what it had.
  return m_sink && m_sink->state() == QAudio::ActiveState;
}

void TQtSoundSink::release() { m_sink.reset(); }

qint64 TQtSoundSink::playedSamples(qint64 pulled) const {
  if (!m_sink) return 0;
  // Multiplied before dividing to keep fractions of a second: 500000 µs at 44100 Hz give 22050
  // samples.
  const qint64 played = m_sink->processedUSecs() * m_format.sampleRate() / 1000000;
  return std::min(pulled, played);
}
