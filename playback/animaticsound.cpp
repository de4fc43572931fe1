#include "playback/animaticsound.h"

#include "tsoundoutputdevice.h"

#include <algorithm>

AnimaticSound::AnimaticSound(QObject *parent)
    : QObject(parent),
      m_mix([](const MixSnapshot &s, int from, int to) { return SoundMixer::mix(s, from, to); }),
      m_worker(std::make_unique<MixAudioThread>()) {
  connect(m_worker.get(), &MixAudioThread::computedBuffer, this, &AnimaticSound::onComputedBuffer,
          Qt::QueuedConnection);
}

AnimaticSound::~AnimaticSound() {
  stop();
  m_worker.reset();
}

void AnimaticSound::setMixFunction(MixAudioThread::MixFunction mix) {
  m_mix = std::move(mix);
  m_worker->setMixFunction(m_mix);
}

bool AnimaticSound::start(MixSnapshot snapshot, int frame) {
  stop();
  if (!snapshot.hasSound()) return false;
  if (!m_device) m_device = m_factory ? m_factory() : std::make_unique<TSoundOutputDevice>();
  if (!m_device) return false;
  m_fps = std::max(1, snapshot.fps);
  m_bufferFrames = 3 * m_fps;
  m_snapshot = std::make_shared<const MixSnapshot>(std::move(snapshot));
  anchorAt(frame, 0);
  // The first buffer is mixed before the stream starts, so that the time it takes is not played
  // as silence ahead of the pictures.
  const int to = frame + m_bufferFrames;
  const TSoundTrackP first = MixAudioThread::mixBuffer(m_mix, request(frame, to));
  try {
    m_device->startStream();
  } catch (const TSoundDeviceException &) {
    m_snapshot.reset();
    return false;
  }
  m_running = true;
  queueBuffer(first, frame, to);
  askWorker(to, to + m_bufferFrames);
  return true;
}

void AnimaticSound::anchorAt(int frame, qint64 sample) {
  ++m_generation;
  m_anchorFrame = m_bufferStart = frame;
  m_anchorSample = sample;
}

void AnimaticSound::restartAt(int frame, qint64 sample) {
  anchorAt(frame, sample);
  const int to = frame + m_bufferFrames;
  queueBuffer(MixAudioThread::mixBuffer(m_mix, request(frame, to)), frame, to);
  askWorker(to, to + m_bufferFrames);
}

void AnimaticSound::jumpTo(int frame) {
  if (!m_running) return;
  m_device->clearQueue();
  restartAt(frame, m_device->pulledSamples());
}

void AnimaticSound::setSnapshot(MixSnapshot snapshot) {
  if (!m_running) return;
  snapshot.fps = m_fps;
  m_snapshot = std::make_shared<const MixSnapshot>(std::move(snapshot));
  // A buffer under way was mixed from the old tracks: it is dropped and asked for again.
  ++m_generation;
  const int to = m_bufferStart + 2 * m_bufferFrames;
  if (m_queuedTo < to) askWorker(m_queuedTo, to);
}

void AnimaticSound::frameShown(int frame) {
  if (!m_running) return;
  // Buffers follow each other without a gap, whatever frames the pictures skipped.
  while (frame - m_bufferStart >= m_bufferFrames) {
    m_bufferStart += m_bufferFrames;
    askWorker(m_bufferStart + m_bufferFrames, m_bufferStart + 2 * m_bufferFrames);
  }
}

void AnimaticSound::stop() {
  if (!m_running) return;
  m_running = false;
  ++m_generation;
  m_worker->cancel();
  m_snapshot.reset();
  m_device->stop();
  m_device->close();
}

qint64 AnimaticSound::sampleOfFrame(int frame) const {
  const unsigned int rate = m_device ? m_device->streamFormat().m_sampleRate : 0;
  // On the mix's own grid of frames, so that the frames inside a buffer fall where the stream
  // expects them.
  return m_anchorSample + SoundMixer::frameToSample(frame, rate, m_fps) -
         SoundMixer::frameToSample(m_anchorFrame, rate, m_fps);
}

MixAudioThread::Request AnimaticSound::request(int from, int to) const {
  MixAudioThread::Request r;
  r.snapshot = m_snapshot;
  r.from = from;
  r.to = to;
  r.format = m_device->streamFormat();
  r.samples = sampleOfFrame(to) - sampleOfFrame(from);
  r.generation = m_generation;
  return r;
}

void AnimaticSound::queueBuffer(const TSoundTrackP &track, int from, int to) {
  if (track) m_device->queue(track, sampleOfFrame(from));
  m_queuedTo = to;
  emit bufferQueued(from, to);
}

void AnimaticSound::askWorker(int from, int to) {
  m_worker->computeBuffer(request(from, to));
  emit bufferRequested(from, to);
}

void AnimaticSound::onComputedBuffer() {
  MixAudioThread::Result r;
  if (!m_worker->takeComputed(r) || !m_running || r.generation != m_generation) return;
  if (r.track) m_device->queue(r.track, sampleOfFrame(r.from));
  m_queuedTo = std::max(m_queuedTo, r.to);
  emit bufferQueued(r.from, r.to);
}

int AnimaticSound::dueFrame() const {
  if (!m_running) return m_anchorFrame;
  m_judgedSample = m_device->playedSamples();
  const qint64 played = m_judgedSample - m_anchorSample;
  if (played < 0) return m_anchorFrame - 1;
  const unsigned int rate = std::max(1u, m_device->streamFormat().m_sampleRate);
  // The last frame whose first sample, on the mix's grid, has been played.
  const qint64 p = played + SoundMixer::frameToSample(m_anchorFrame, rate, m_fps);
  return int(p * m_fps / rate);
}
