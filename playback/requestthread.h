#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// A worker thread with one request slot: the newest request wins, a request that comes while one
// is worked on is taken next, and the work of a request that was overtaken, cancelled or stopped
// is not delivered. Started by the first request; sleeps between requests.
//
// The derived class keeps its request and result under mutex(), and calls stop() first in its
// destructor, before its members go.
class RequestThread : public QThread {
public:
  // Drops the pending request and waits for the work under way, which delivers nothing.
  void cancel();

protected:
  explicit RequestThread(QObject *parent = nullptr) : QThread(parent) {}
  // Ends the thread: the work under way finishes first; a sleeping thread ends at once.
  void stop();
  QMutex &mutex() const { return m_mutex; }
  // Called with mutex() held, once the request is stored: wakes or starts the thread.
  void requested();
  // Whether the request being worked on is still wanted; takes mutex().
  bool wanted() const;

  // With mutex() held: makes the stored request the one worked on.
  virtual void take() = 0;
  // Without the lock: the work.
  virtual void work() = 0;
  // Without the lock, after the work: hands the result on when it is still wanted.
  virtual void finish(bool wanted) = 0;
  // With mutex() held: forgets the stored request and any result (a cancel).
  virtual void forget() = 0;

private:
  void run() override;
  bool wantedLocked() const { return !m_pending && !m_abort && m_taken == m_epoch; }

  mutable QMutex m_mutex;
  QWaitCondition m_wake, m_idle;
  bool m_pending = false, m_busy = false, m_abort = false;
  int m_epoch = 0, m_taken = 0; // cancels counted, and the count when the work was taken
};
