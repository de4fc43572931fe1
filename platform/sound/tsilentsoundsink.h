#pragma once

#include "tsoundsink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Stands in for a sound card where there is none: it pulls the samples at the pace they would be
// heard and drops them, so playback keeps its timing without sound.
class TSilentSoundSink final : public QObject, public TSoundSink {
public:
  // It takes what a card would have played every period: the granularity of its played count.
  static constexpr int PeriodMs = 10;

  explicit TSilentSoundSink(const TSoundTrackFormat &format = TSoundTrackFormat(44100, 16, 2,
                                                                                true));

  TSoundTrackFormat format() const override { return m_format; }
  bool start(QIODevice *source, QString *error) override;
  void stop() override;
  bool isActive() const override;

private:
  void pull();

  TSoundTrackFormat m_format;
  QIODevice *m_source = nullptr;
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_pulled = 0;
};
