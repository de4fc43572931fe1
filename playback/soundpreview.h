#pragma once

#include "tsound.h"

#include <functional>
#include <memory>

class TSoundOutputDevice;

// The one device that plays clip previews and scrubbing, on the GUI thread. Made on the first
// play and let go by stop(). Where the machine has no sound output it stays silent without a
// word; failures of the device are swallowed, as a preview is never worth a message.
class SoundPreview {
public:
  using DeviceFactory = std::function<std::unique_ptr<TSoundOutputDevice>()>;

  SoundPreview();
  ~SoundPreview();
  SoundPreview(const SoundPreview &) = delete;
  SoundPreview &operator=(const SoundPreview &) = delete;

  // Samples s0..s1 of the track, round and round when looping; replaces what played.
  void play(const TSoundTrackP &track, int s0, int s1, bool loop = false);
  bool isPlaying() const;
  // Stops and closes the device; the next play makes a new one.
  void stop();

  // Where devices come from: by default the system's output, none when it has no output. Tests
  // install their own (an empty function restores the default).
  static void setDeviceFactory(DeviceFactory factory);

private:
  std::unique_ptr<TSoundOutputDevice> m_device;
};
