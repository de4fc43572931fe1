#include "playback/mixaudiothread.h"

#include "tsop.h"

MixAudioThread::MixAudioThread(QObject *parent)
    : RequestThread(parent),
      m_mix([](const MixSnapshot &s, int from, int to) { return SoundMixer::mix(s, from, to); }) {}

MixAudioThread::~MixAudioThread() { stop(); }

void MixAudioThread::computeBuffer(const Request &request) {
  QMutexLocker lock(&mutex());
  m_request = request;
  requested();
}

bool MixAudioThread::takeComputed(Result &out) {
  QMutexLocker lock(&mutex());
  if (!m_hasComputed) return false;
  out = m_computed;
  m_computed = Result();
  m_hasComputed = false;
  return true;
}

void MixAudioThread::take() {
  m_working = m_request;
  m_request = Request(); // the snapshot goes with the work
}

void MixAudioThread::work() { m_mixed = mixBuffer(m_mix, m_working); }

void MixAudioThread::finish(bool wanted) {
  {
    QMutexLocker lock(&mutex());
    if (wanted) {
      m_computed = {m_mixed, m_working.from, m_working.to, m_working.generation};
      m_hasComputed = true;
    }
    m_working = Request();
    m_mixed = TSoundTrackP();
  }
  if (wanted) emit computedBuffer();
}

void MixAudioThread::forget() {
  m_request = Request();
  m_computed = Result();
  m_hasComputed = false;
}
TSoundTrackP MixAudioThread::mixBuffer(const MixFunction &mix, const Request &r) {
  if (!r.snapshot || r.samples <= 0 || !r.format.isValid()) return TSoundTrackP();
  TSoundTrackP mixed;
  try {
    mixed = mix(*r.snapshot, r.from, r.to);
    if (!mixed) return mixed;
    if (mixed->getFormat() != r.format) mixed = TSop::convert(mixed, r.format);
    if (mixed->getSampleCount() == r.samples) return mixed;
    // Rates that do not divide evenly leave a sample more or less: the buffer is cut or padded
    // to the place the next one begins, so that they meet without a gap.
    TSoundTrackP fitted = TSoundTrack::create(r.format, int(r.samples));
    fitted->pasteAt(mixed, 0);
    return fitted;
  } catch (const TSoundDeviceException &) {
    return TSoundTrackP();
  }
}
