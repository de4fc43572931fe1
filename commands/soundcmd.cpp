#include "commands/soundcmd.h"

#include "app/tapp.h"
#include "commands/undo.h"
#include "model/soundsequence.h"
#include "model/audiotrack.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace {
QString trCmd(const char *text) { return QCoreApplication::translate("SoundCmd", text); }

int firstFrame(const SoundSequence *clip) { return clip->startFrame + clip->startOffset; }
int endFrame(const SoundSequence *clip) {
  return clip->startFrame + clip->getFrameCount() - clip->endOffset;
}

// Deleting or splitting a clip that is not on the track would let an undo put it there.
bool isOnTrack(const AudioTrack *strip, SoundSequence *clip) {
  return strip && clip && strip->getSoundSequenceIndex(clip) >= 0;
}

void pushOn(QUndoStack *stack, QUndoCommand *command) {
  if (stack)
    stack->push(command);
  else
    Undo::push(command);
}

class UndoAddSound : public QUndoCommand {
public:
  UndoAddSound(AudioTrack *strip, SoundSequence *clip)
      : QUndoCommand(trCmd("Import Audio Clip")), m_strip(strip), m_clip(clip) {}
  void redo() override {
    m_strip->insertSoundSequence(m_strip->getSoundSequenceCount(), m_clip.getPointer());
  }
  void undo() override { m_strip->removeSoundSequence(m_clip.getPointer()); }

private:
  TSmartPointerT<AudioTrack> m_strip;
  TSmartPointerT<SoundSequence> m_clip;
};

class UndoDeleteSound : public QUndoCommand {
public:
  UndoDeleteSound(AudioTrack *strip, SoundSequence *clip)
      : QUndoCommand(trCmd("Delete Audio Clip")), m_strip(strip), m_clip(clip),
        m_index(strip->getSoundSequenceIndex(clip)) {}
  void redo() override { m_strip->removeSoundSequence(m_clip.getPointer()); }
  void undo() override { m_strip->insertSoundSequence(m_index, m_clip.getPointer()); }

private:
  TSmartPointerT<AudioTrack> m_strip;
  TSmartPointerT<SoundSequence> m_clip;
  int m_index;
};

// The clip keeps the frames before the split; a clone of it takes those from the split on.
class UndoSplitSound : public QUndoCommand {
public:
  UndoSplitSound(AudioTrack *strip, SoundSequence *clip, int frame)
      : QUndoCommand(trCmd("Split Audio Clip")), m_strip(strip), m_clip(clip),
        m_second(clip->clone()), m_frameCount(clip->getFrameCount()),
        m_startOffset(clip->startOffset), m_endOffset(clip->endOffset),
        m_startFrame(clip->startFrame), m_frame(frame) {
    m_second->computeValues();
  }
  void redo() override {
    m_clip->setEndOffset(m_startFrame + m_frameCount - m_frame);
    m_second->setOffsets(m_frame - m_startFrame, m_endOffset);
    m_strip->insertSoundSequence(m_strip->getSoundSequenceIndex(m_clip.getPointer()),
                                 m_second.getPointer());
  }
  void undo() override {
    m_clip->setEndOffset(m_endOffset);
    m_strip->removeSoundSequence(m_second.getPointer());
  }

private:
  TSmartPointerT<AudioTrack> m_strip;
  TSmartPointerT<SoundSequence> m_clip;
  TSmartPointerT<SoundSequence> m_second;
  int m_frameCount, m_startOffset, m_endOffset, m_startFrame, m_frame;
};
} // namespace

namespace SoundCmd {

UndoResizeSound::UndoResizeSound(SoundSequence *clip, int startDelta, int endDelta)
    : QUndoCommand(trCmd("Edit Audio Clip")), m_clip(clip), m_startDelta(startDelta),
      m_endDelta(endDelta), m_startOffset(clip->startOffset), m_endOffset(clip->endOffset) {}

void UndoResizeSound::redo() {
  SoundSequence *c = m_clip.getPointer();
  if (m_endDelta != 0 && m_startDelta != 0)
    c->setOffsets(c->startOffset + m_startDelta, c->endOffset + m_endDelta);
  else if (m_endDelta != 0)
    c->setEndOffset(c->endOffset + m_endDelta);
  else
    c->setStartOffset(c->startOffset + m_startDelta);
}

void UndoResizeSound::undo() { m_clip->setOffsets(m_startOffset, m_endOffset); }

void addSound(AudioTrack *strip, SoundSequence *clip, int startFrame) {
  if (!strip || !clip) return;
  Undo::beginMacro(trCmd("Import Audio Clip"));
  const int first = startFrame + clip->startOffset;
  if (SoundSequence *under = strip->getSoundSequenceByFrame(first)) splitSound(strip, under, first);
  Undo::push(new UndoAddSound(strip, clip));
  adjustSoundSequences(strip, clip, TApp::instance()->undoStack());
  Undo::endMacro();
}

void deleteSound(AudioTrack *strip, SoundSequence *clip) {
  if (!isOnTrack(strip, clip)) return;
  Undo::push(new UndoDeleteSound(strip, clip));
}

void splitSound(AudioTrack *strip, SoundSequence *clip, int frame) {
  // A frame outside the clip would leave one part empty and the other a copy of the clip.
  if (!isOnTrack(strip, clip) || frame <= firstFrame(clip) || frame >= endFrame(clip)) return;
  Undo::push(new UndoSplitSound(strip, clip, frame));
}

void adjustSoundSequences(AudioTrack *strip, SoundSequence *clip, QUndoStack *stack) {
  if (!strip || !clip) return;
  const int first = firstFrame(clip), end = endFrame(clip);
  QList<SoundSequence *> covered = strip->getSoundSequences(first, end);
  covered.removeAll(clip);
  for (SoundSequence *other : covered) {
    const int otherFirst = firstFrame(other), otherEnd = endFrame(other);
    if (otherEnd <= end && otherFirst >= first)
      deleteSound(strip, other);
    else if (end < otherEnd) // now begins where the clip ends
      pushOn(stack, new UndoResizeSound(other, end - otherFirst, 0));
    else // now ends where the clip begins
      pushOn(stack, new UndoResizeSound(other, 0, otherEnd - first));
  }
}

} // namespace SoundCmd
