#include "playback/mixaudiothread.h"

#include "tsop.h"

MixAudioThread::MixAudioThread(QObject *parent)
    : QThread(parent),
      m_mix([](const MixSnapshot &s, int from, int to) { return SoundMixer::mix(s, from, to); }) {}

MixAudioThread::~MixAudioThread() {
  {
    QMutexLocker lock(&m_mutex);
    m_abort = true;
    m_pending = false;
    m_wake.wakeAll();
  }
  wait();
}

void MixAudioThread::computeBuffer(const Request &request) {
  QMutexLocker lock(&m_mutex);
  m_request = request;
  m_pending = true;
  if (isRunning())
    m_wake.wakeAll();
  else
    start(QThread::NormalPriority);
}

void MixAudioThread::cancel() {
  QMutexLocker lock(&m_mutex);
  m_pending = false;
  m_request = Request();
  ++m_epoch;
  while (m_busy)
    m_idle.wait(&m_mutex);
  m_hasComputed = false;
  m_computed = Result();
}

bool MixAudioThread::takeComputed(Result &out) {
  QMutexLocker lock(&m_mutex);
  if (!m_hasComputed) return false;
  out = m_computed;
  m_computed = Result();
  m_hasComputed = false;
  return true;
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

void MixAudioThread::run() {
  QMutexLocker lock(&m_mutex);
  for (;;) {
    while (!m_pending && !m_abort)
      m_wake.wait(&m_mutex);
    if (m_abort) break;
    const Request request = m_request;
    const int epoch = m_epoch;
    m_request = Request(); // the snapshot is let go with the request
    m_pending = false;
    m_busy = true;
    lock.unlock();
    TSoundTrackP track = mixBuffer(m_mix, request);
    lock.relock();
    m_busy = false;
    m_idle.wakeAll();
    // Overtaken by a newer request, cancelled or aborted meanwhile: not delivered.
    if (m_pending || m_abort || epoch != m_epoch) continue;
    m_computed = {track, request.from, request.to, request.generation};
    m_hasComputed = true;
    lock.unlock();
    emit computedBuffer();
    lock.relock();
  }
}
