#pragma once

// Helpers shared by the sound clip tests: the application's timeline at a frame rate, clips of a
// given length of silence, clips whose sound file is missing, a record of the messages shown, and a
// sound output that keeps what it is played.

#include "storyboardfixture.h"

#include "model/soundsequence.h"
#include "timeline/timeline.h"

#include "msgbox.h"
#include "playback/soundpreview.h"
#include "tsoundoutputdevice.h"
#include "tsoundsink.h"
#include "tsoundio.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace fixture {

inline QString soundFile(const QString &name) {
  return QStringLiteral(PLOTVANE_TEST_DATA) + "/" + name;
}

inline TSoundTrackP loadTrack(const QString &name) {
  TSoundTrackP track;
  TSoundTrackReader::load(TFilePath(soundFile(name)), track);
  return track;
}

// A fresh current storyboard at the frame rate and a timeline made for it, installed as the
// application's timeline for as long as the object lives.
class TimeLineScope {
public:
  explicit TimeLineScope(int fps) {
    freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setFPS(fps);
    m_timeLine = std::make_unique<TimeLine>();
    TApp::instance()->setTimeLine(m_timeLine.get());
  }
  ~TimeLineScope() {
    m_stack->clear();
    TApp::instance()->setUndoStack(nullptr);
    TApp::instance()->setTimeLine(nullptr);
  }
  TimeLine *timeLine() const { return m_timeLine.get(); }
  QUndoStack *stack() const { return m_stack.get(); }

private:
  std::unique_ptr<QUndoStack> m_stack;
  std::unique_ptr<TimeLine> m_timeLine;
};

// A clip of silence whose length is the given frames at the frame rate: 100 samples a frame.
inline SoundSequence *makeClip(int startFrame, int frames, int fps, int startOffset = 0,
                               int endOffset = 0) {
  auto *clip = new SoundSequence(startOffset, endOffset);
  clip->startFrame = startFrame;
  clip->soundTrack =
      TSoundTrack::create(TSoundTrackFormat(100 * fps, 8, 1, true), std::max(1, 100 * frames));
  clip->duration = double(frames) / fps;
  return clip;
}

// A clip whose sound file is missing, as a document's read makes it: no sound, the file and the
// trims as read, the nominal placeholder until a track fits it.
inline SoundSequence *missingClip(const QString &file, int startFrame, int startOffset = 0,
                                  int endOffset = 0) {
  auto *clip = new SoundSequence(startOffset, endOffset);
  clip->startFrame = startFrame;
  clip->fileName = file;
  return clip;
}

// A clip of a ramp sound at 44.1 kHz from the frame on: sample i holds i + 1 (modulo 30000).
inline TSmartPointerT<SoundSequence> rampClip(int startFrame, int samples) {
  const TSoundTrackP sound = TSoundTrack::create(TSoundTrackFormat(44100, 16, 1, true), samples);
  auto *p = reinterpret_cast<qint16 *>(sound->getRawData());
  for (int i = 0; i < samples; ++i)
    p[i] = qint16(1 + i % 30000);
  TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
  clip->soundTrack = sound;
  clip->duration = sound->getDuration();
  clip->fileName = "/sounds/ramp.wav";
  clip->startFrame = startFrame;
  clip->computeValues();
  return clip;
}

// What the ramp holds from sample s0 to s1, both included.
inline QList<qint16> rampSpan(int s0, int s1) {
  QList<qint16> out;
  for (int i = s0; i <= s1; ++i)
    out.append(qint16(1 + i % 30000));
  return out;
}

struct ShownMessage {
  LkMsgType type;
  QString text;
};

// Answers every message box with its first button and keeps what was shown.
class MessageLog {
public:
  MessageLog() {
    setMsgBoxHandler(
        [this](LkMsgType type, const QString &text, const std::vector<QString> &, int) {
          messages.push_back({type, text});
          return 1;
        });
  }
  ~MessageLog() { setMsgBoxHandler({}); }
  std::vector<ShownMessage> messages;
};

// A sink that keeps every byte it is played, pulled at once when it starts.
class RecordingSink final : public TSoundSink {
public:
  explicit RecordingSink(const TSoundTrackFormat &format, QByteArray *played)
      : m_format(format), m_played(played) {}
  TSoundTrackFormat format() const override { return m_format; }
  bool start(QIODevice *source, QString *) override {
    m_played->clear();
    *m_played += source->read(1 << 22); // a looping source never ends
    m_active = !source->atEnd();
    return true;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }

private:
  TSoundTrackFormat m_format;
  QByteArray *m_played;
  bool m_active = false;
};

// While it lives, clip previews play into recording sinks of the format (mono 16-bit samples
// read back with heard()); `devices` counts the devices made. Without a device (none = true)
// previews have nowhere to play, as on a machine without sound output.
class PreviewRecorder {
public:
  explicit PreviewRecorder(const TSoundTrackFormat &format, bool none = false) {
    SoundPreview::setDeviceFactory([this, format, none]() -> std::unique_ptr<TSoundOutputDevice> {
      if (none) return nullptr;
      ++devices;
      return std::make_unique<TSoundOutputDevice>(std::make_unique<RecordingSink>(format, &played));
    });
  }
  ~PreviewRecorder() { SoundPreview::setDeviceFactory({}); }
  QList<qint16> heard() const {
    QList<qint16> out;
    for (int i = 0; i + 1 < played.size(); i += 2)
      out.append(qint16(uchar(played[i]) | (uchar(played[i + 1]) << 8)));
    return out;
  }
  QByteArray played;
  int devices = 0;
};

} // namespace fixture
