#pragma once

#include "playback/soundmixer.h"
#include "tsound.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

// Mixes the animatic's next sound buffer while the current one plays, from a snapshot of the
// tracks taken on the GUI thread, and converts it to the output's format here, so the GUI
// thread only queues it. One request slot: the newest request wins, and a buffer overtaken by a
// newer request while it was mixed is not delivered. Started by the first request; sleeps between
// requests until destroyed.
class MixAudioThread : public QThread {
  Q_OBJECT
public:
  using MixFunction = std::function<TSoundTrackP(const MixSnapshot &, int from, int to)>;

  struct Request {
    std::shared_ptr<const MixSnapshot> snapshot;
    int from = 0, to = 0;     // frames, to excluded
    TSoundTrackFormat format; // of the buffer delivered
    qint64 samples = 0;       // its length, in that format
    int generation = 0;       // the playback the buffer belongs to
  };
  struct Result {
    TSoundTrackP track; // null when the range has no sound
    int from = 0, to = 0, generation = 0;
  };

  explicit MixAudioThread(QObject *parent = nullptr);
  // Waits for a mix under way; returns at once while the thread sleeps.
  ~MixAudioThread() override;

  // Replaces how buffers are mixed (tests slow it down); set before the first request.
  void setMixFunction(MixFunction mix) { m_mix = std::move(mix); }
  void computeBuffer(const Request &request);
  // Drops the pending request and waits until no mix is under way; the thread sleeps on.
  void cancel();
  // The last buffer delivered, once; false when there is none.
  bool takeComputed(Result &out);

  // The mix as the output plays it: converted to the format, exactly `samples` long.
  static TSoundTrackP mixBuffer(const MixFunction &mix, const Request &request);

signals:
  // A buffer is ready: takeComputed() on the receiver's thread.
  void computedBuffer();

protected:
  void run() override;

private:
  MixFunction m_mix;
  QMutex m_mutex;
  QWaitCondition m_wake, m_idle;
  Request m_request;
  bool m_pending = false, m_busy = false, m_abort = false;
  int m_epoch = 0; // counts cancels
  Result m_computed;
  bool m_hasComputed = false;
};
