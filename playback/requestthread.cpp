/*
 * A request passes through take(), work() and finish() on one looping thread, while m_pending,
 * m_epoch and m_abort, kept under the mutex, tell whether its result still counts.
 */
#include "playback/requestthread.h"

void RequestThread::stop() {
  {
    QMutexLocker lock(&m_mutex);
    m_abort = true;
    m_pending = false;
    m_wake.wakeAll();
  }
  wait();
}

void RequestThread::requested() {
  m_pending = true;
  if (isRunning())
    m_wake.wakeAll();
  else
    start(QThread::NormalPriority);
}

void RequestThread::cancel() {
  QMutexLocker lock(&m_mutex);
  m_pending = false;
  ++m_epoch;
  while (m_busy)
    m_idle.wait(&m_mutex);
  forget();
}

bool RequestThread::wanted() const {
  QMutexLocker lock(&m_mutex);
  return wantedLocked();
}

void RequestThread::run() {
  QMutexLocker lock(&m_mutex);
  for (;;) {
    while (!m_pending && !m_abort)
      m_wake.wait(&m_mutex);
    if (m_abort) break;
    take();
    m_pending = false;
    m_busy = true;
    m_taken = m_epoch;
    lock.unlock();
    work();
    lock.relock();
    const bool still = wantedLocked();
    lock.unlock();
    finish(still);
    lock.relock();
    // Cleared only after finish(), so cancel() returns from its wait with nothing of the old
    // request running, and forget() clears whatever finish() stored.
    m_busy = false;
    m_idle.wakeAll();
  }
}
