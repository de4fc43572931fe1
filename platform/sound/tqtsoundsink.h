#pragma once

#include "tsoundsink.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>

class QAudioSink;

// The system's sound output through Qt Multimedia, in 16-bit samples at the device's preferred
// rate and channel count.
class TQtSoundSink final : public TSoundSink {
public:
  explicit TQtSoundSink(const QAudioDevice &device);
  ~TQtSoundSink() override;

  TSoundTrackFormat format() const override;
  bool start(QIODevice *source, QString *error) override;
  void stop() override;
  bool isActive() const override;
  void release() override;
  qint64 playedSamples(qint64 pulled) const override;

private:
  QAudioDevice m_device;
  QAudioFormat m_format;
  std::unique_ptr<QAudioSink> m_sink;
};
