#include "tsilentsoundsink.h"

#include <QIODevice>

#include <vector>

TSilentSoundSink::TSilentSoundSink(const TSoundTrackFormat &format) : m_format(format) {
  m_timer.setInterval(PeriodMs);
  connect(&m_timer, &QTimer::timeout, this, &TSilentSoundSink::pull);
}

bool TSilentSoundSink::start(QIODevice *source, QString *) {
  stop();
  m_source = source;
  m_pulled = 0;
  m_clock.start();
  m_timer.start();
  return true;
}

void TSilentSoundSink::stop() {
  m_timer.stop();
  m_source = nullptr;
}

bool TSilentSoundSink::isActive() const { return m_source != nullptr; }

// Takes what a card would have played by now, in whole periods as a card plays them, so that the
// played count moves in steps of one period however late the timer fires.
void TSilentSoundSink::pull() {
  if (!m_source) return;
  const qint64 frameBytes = qint64(m_format.m_channelCount) * (m_format.m_bitPerSample / 8);
  const qint64 periods = m_clock.elapsed() / PeriodMs;
  const qint64 due = periods * PeriodMs * qint64(m_format.m_sampleRate) / 1000 * frameBytes;
  std::vector<char> sink(4096);
  while (m_pulled < due) {
    const qint64 n =
        m_source->read(sink.data(), std::min<qint64>(qint64(sink.size()), due - m_pulled));
    if (n <= 0) {
      stop();
      return;
    }
    m_pulled += n;
  }
}
