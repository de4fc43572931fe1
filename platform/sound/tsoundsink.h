#pragma once

#include "tsound.h"

class QIODevice;

// Where a sound output device sends its samples: a sound card, or nothing at the pace of one.
// A sink pulls bytes of its own format() from the source it is started on until the source ends.
class TSoundSink {
public:
  virtual ~TSoundSink() = default;
  // The format the sink takes; tracks are converted to it before they play.
  virtual TSoundTrackFormat format() const = 0;
  // Starts pulling from the source, replacing any source before; false with a reason when the
  // sink cannot play.
  virtual bool start(QIODevice *source, QString *error) = 0;
  // Stops pulling at once.
  virtual void stop() = 0;
  // Whether the sink still plays: started and its source not yet drained.
  virtual bool isActive() const = 0;
  // Lets go of the sound card, if any; a later start() takes it again.
  virtual void release() {}
  // Of the samples pulled since start(), those the output has played: a card's own count, or
  // all of them for a sink that plays what it pulls as it pulls it.
  virtual qint64 playedSamples(qint64 pulled) const { return pulled; }
};
