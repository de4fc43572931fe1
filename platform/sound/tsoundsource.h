#pragma once

#include "tsound.h"

#include <QIODevice>

// The bytes of a track for a sink to pull, from its start to its end or, looping, round and
// round until stopped.
class TSoundSource : public QIODevice {
public:
  TSoundSource(const TSoundTrackP &track, bool loop);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  bool atEnd() const override;
  // Whether every byte has been pulled (never, looping).
  bool isDrained() const { return !m_loop && m_pos >= m_size; }

protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  TSoundTrackP m_track;
  bool m_loop = false;
  qint64 m_size = 0, m_pos = 0;
};
