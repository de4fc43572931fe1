#pragma once

#include "tsound.h"

#include <QIODevice>
#include <QMutex>

#include <deque>

// An endless run of samples for a sink to pull for a whole playback. Tracks queued at stream
// positions are played there and only there; where none is queued the stream is silent. The
// silence after the first queued sound is counted: each gap is an underrun. Safe to queue on one
// thread while a sink pulls on another.
class TSoundStream : public QIODevice {
public:
  explicit TSoundStream(const TSoundTrackFormat &format);

  const TSoundTrackFormat &format() const { return m_format; }
  bool isSequential() const override { return true; }
  // Never runs dry.
  qint64 bytesAvailable() const override;
  bool atEnd() const override { return false; }

  // Queues a track of the stream's format to begin at a stream sample. Samples before those
  // already pulled are dropped, never played late; a track queued before it is cut where this
  // one begins.
  void queue(const TSoundTrackP &track, qint64 at);
  // Drops every queued track; the stream goes on silent.
  void clear();
  // Samples handed out so far: the stream's position.
  qint64 pulledSamples() const;
  // Silent samples handed out after the first sound, and the gaps they formed.
  qint64 silentSamples() const;
  int underruns() const;

protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  struct Buffer {
    TSoundTrackP track;
    qint64 origin;     // the stream byte of the track's first byte
    qint64 start, end; // the bytes of the stream it plays
  };

  TSoundTrackFormat m_format;
  qint64 m_sampleSize;
  mutable QMutex m_mutex;
  std::deque<Buffer> m_buffers; // by start, not overlapping
  qint64 m_pos = 0;             // bytes pulled
  qint64 m_silent = 0;          // bytes
  int m_underruns = 0;
  bool m_sounded = false, m_inSound = false;
};
