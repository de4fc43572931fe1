/*
 * Keeps one output device for clip previews between plays: play() gets it from makeDevice() when
 * there is none, stop() closes and drops it, and the destructor stops too.
 */
#include "playback/soundpreview.h"

#include "tsoundoutputdevice.h"

namespace {
SoundPreview::DeviceFactory &factory() {
  static SoundPreview::DeviceFactory f;
  return f;
}

std::unique_ptr<TSoundOutputDevice> makeDevice() {
  // A factory that was set is asked before the check for system output, so it works on a machine
  // without sound.
  if (factory()) return factory()();
  if (!TSoundOutputDevice::installed()) return nullptr;
  return std::make_unique<TSoundOutputDevice>();
}
} // namespace

SoundPreview::SoundPreview() = default;
SoundPreview::~SoundPreview() { stop(); }

void SoundPreview::setDeviceFactory(DeviceFactory f) { factory() = std::move(f); }

void SoundPreview::play(const TSoundTrackP &track, int s0, int s1, bool loop) {
  if (!m_device) m_device = makeDevice();
  if (!m_device) return;
  try {
    m_device->play(track, s0, s1, loop, false);
  } catch (const TSoundDeviceException &) {
  }
}

bool SoundPreview::isPlaying() const { return m_device && m_device->isPlaying(); }

void SoundPreview::stop() {
  if (!m_device) return;
  m_device->stop();
  m_device->close();
  m_device.reset();
}
