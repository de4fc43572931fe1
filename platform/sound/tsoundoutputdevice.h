#pragma once

#include "tsound.h"

#include <memory>

class TSoundSink;
class TSoundSource;

// Plays sound tracks asynchronously on the system's sound output, or, where there is none, on a
// silent stand-in that keeps the pace of playback. Lives on a thread with an event loop.
class TSoundOutputDevice {
public:
  // The system's default output when one is installed, else the silent stand-in.
  TSoundOutputDevice();
  // Plays into the given sink.
  explicit TSoundOutputDevice(std::unique_ptr<TSoundSink> sink);
  ~TSoundOutputDevice();
  TSoundOutputDevice(const TSoundOutputDevice &) = delete;
  TSoundOutputDevice &operator=(const TSoundOutputDevice &) = delete;

  // Whether the system has a sound output.
  static bool installed();

  // Starts playing samples s0..s1 of the track (clamped to it) and returns at once, replacing
  // whatever played. Looping plays the span round and round until stop(). Scrubbing plays the
  // same way. A null track or an empty span only stops. Throws TSoundDeviceException when the
  // track cannot be converted or the output cannot play.
  void play(const TSoundTrackP &track, int s0, int s1, bool loop = false, bool scrubbing = false);
  bool isPlaying() const;
  // Stops at once.
  void stop();
  // Stops and lets go of the sound card until the next play().
  void close();

private:
  std::unique_ptr<TSoundSink> m_sink;
  std::unique_ptr<TSoundSource> m_source;
};
