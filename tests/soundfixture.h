#pragma once

// Helpers shared by the sound clip tests: the application's timeline at a frame rate, clips of a
// given length without a sound, and a record of the messages shown.

#include "storyboardfixture.h"

#include "model/soundsequence.h"
#include "timeline/timeline.h"

#include "msgbox.h"
#include "tsoundio.h"

#include <QString>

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

// A clip without a sound whose length is the given frames at the frame rate.
inline SoundSequence *makeClip(int startFrame, int frames, int fps, int startOffset = 0,
                               int endOffset = 0) {
  auto *clip = new SoundSequence(startOffset, endOffset);
  clip->startFrame = startFrame;
  clip->duration = double(frames) / fps;
  return clip;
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

} // namespace fixture
