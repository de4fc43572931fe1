#pragma once

#include "tsound.h"

#include <memory>

class TSoundSink;
class TSoundSource;
class TSoundStream;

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

  // --- Streaming: the sink is started once for a whole playback and pulls from a stream that
  // the player queues buffer after buffer to, silent where nothing is queued.
  // Starts an empty stream, replacing whatever played. Throws TSoundDeviceException when the
  // output cannot play.
  void startStream();
  bool isStreaming() const { return m_stream != nullptr; }
  // The format buffers are played in; others are converted when queued.
  TSoundTrackFormat streamFormat() const;
  // Queues samples to begin at a stream sample; samples before the position pulled are dropped.
  void queue(const TSoundTrackP &track, qint64 at);
  // Drops what is queued and not yet pulled.
  void clearQueue();
  // Samples the sink has pulled from the stream: where a buffer queued now can begin at the
  // earliest.
  qint64 pulledSamples() const;
  // The stream's position: samples played by the output.
  qint64 playedSamples() const;
  // Silence played after the first sound for want of a buffer, and the gaps it formed.
  qint64 silentSamples() const;
  int underruns() const;

private:
  std::unique_ptr<TSoundSink> m_sink;
  std::unique_ptr<TSoundSource> m_source;
  std::unique_ptr<TSoundStream> m_stream;
};
