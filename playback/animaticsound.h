#pragma once

#include "playback/mixaudiothread.h"
#include "playback/playbackclock.h"
#include "playback/soundmixer.h"

#include <QObject>

#include <functional>
#include <memory>

class TSoundOutputDevice;

// The sound of an animatic's playback: one stream on the sound output for the whole playback,
// fed buffer after buffer of three seconds of the mix, each placed at the stream position of its
// first frame. The first buffer is mixed when playback starts, each following one on a worker one
// buffer ahead. A buffer that comes late is played from where the stream has got to, never
// replayed, with silence until then; after a jump of the pictures the sound starts again at the
// new frame. The stream's played samples are the playback's clock. Lives on the GUI thread.
class AnimaticSound : public QObject {
  Q_OBJECT
public:
  using DeviceFactory = std::function<std::unique_ptr<TSoundOutputDevice>()>;

  explicit AnimaticSound(QObject *parent = nullptr);
  // Stops, waiting for a mix under way.
  ~AnimaticSound() override;

  // Where the sound is played: by default the system's output, or the silent stand-in where
  // there is none. An empty function restores the default.
  void setDeviceFactory(DeviceFactory factory) { m_factory = std::move(factory); }
  // Replaces how the worker mixes (tests delay it); the first buffer is mixed the same way.
  void setMixFunction(MixAudioThread::MixFunction mix);

  // Starts the sound at a frame of the snapshot's tracks. False, with nothing playing, when the
  // tracks hold no sound or the output cannot play: playback then runs silent on another clock.
  bool start(MixSnapshot snapshot, int frame);
  bool isRunning() const { return m_running; }
  // The pictures go on from another frame: what is queued is dropped and the sound restarts
  // there, as soon as the output has played what it already took.
  void jumpTo(int frame);
  // The tracks changed while playing: what is not queued yet is mixed from the new snapshot, so
  // an edit is heard from the next buffer on.
  void setSnapshot(MixSnapshot snapshot);
  // The frame shown: once a buffer has been reached in full, the one after the next is asked for.
  void frameShown(int frame);
  // Stops the output and drops the worker's request, waiting for a mix under way.
  void stop();

  // The frame whose first sample the output has played; before a restarted sound is heard, the
  // frame before the one it restarted at.
  int dueFrame() const;
  // The played samples the last dueFrame() went by: on a busy machine the output may have played
  // more by the time anyone looks.
  qint64 judgedSample() const { return m_judgedSample; }
  // The clock of a playback with sound: dueFrame(), and jumpTo() on a jump.
  PlaybackClock &clock() { return m_clock; }
  int bufferFrames() const { return m_bufferFrames; }
  // The first frame of the buffer being played.
  int bufferStart() const { return m_bufferStart; }
  // The stream sample at which a frame's sound begins in this playback.
  qint64 sampleOfFrame(int frame) const;
  TSoundOutputDevice *device() const { return m_device.get(); }

signals:
  // The frames of a buffer asked for on the worker, and of a buffer queued on the stream.
  void bufferRequested(int from, int to);
  void bufferQueued(int from, int to);

private:
  // The played samples as the clock; a jump restarts the sound.
  class SoundClock final : public PlaybackClock {
  public:
    explicit SoundClock(AnimaticSound *sound) : m_sound(sound) {}
    void start(int, int) override {}
    void jumpTo(int frame) override { m_sound->jumpTo(frame); }
    int dueFrame() const override { return m_sound->dueFrame(); }

  private:
    AnimaticSound *m_sound;
  };

  MixAudioThread::Request request(int from, int to) const;
  void anchorAt(int frame, qint64 sample);
  // Queues a buffer mixed here at the stream position of its first frame.
  void queueBuffer(const TSoundTrackP &track, int from, int to);
  void askWorker(int from, int to);
  void onComputedBuffer();
  void restartAt(int frame, qint64 sample);

  DeviceFactory m_factory;
  MixAudioThread::MixFunction m_mix;
  std::unique_ptr<TSoundOutputDevice> m_device;
  std::unique_ptr<MixAudioThread> m_worker;
  std::shared_ptr<const MixSnapshot> m_snapshot;
  SoundClock m_clock{this};
  bool m_running = false;
  int m_fps = 24;
  int m_bufferFrames = 72;
  int m_bufferStart = 0;
  // The end of what is queued on the stream.
  int m_queuedTo = 0;
  // The stream sample at which the anchor frame's sound begins.
  int m_anchorFrame = 0;
  qint64 m_anchorSample = 0;
  mutable qint64 m_judgedSample = 0;
  // Counts starts and jumps: a buffer of an earlier one is dropped.
  int m_generation = 0;
};
