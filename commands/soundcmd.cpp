#include "commands/soundcmd.h"

#include "app/tapp.h"
#include "commands/undo.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {
QString trCmd(const char *text) { return QCoreApplication::translate("SoundCmd", text); }

// Deleting or splitting a clip that is not on the track would let an undo put it there.
bool isOnTrack(const AudioTrack *strip, SoundSequence *clip) {
  return strip && clip && strip->getSoundSequenceIndex(clip) >= 0;
}

void pushOn(QUndoStack *stack, QUndoCommand *command) {
  if (stack)
    Undo::push(command, stack);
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

// Adds a track to the current storyboard or removes one; the storyboard announces it.
class UndoAudioTrackEntry : public QUndoCommand {
public:
  UndoAudioTrackEntry(const QString &text, AudioTrack *track, int position, bool add)
      : QUndoCommand(text), m_track(track), m_position(position), m_add(add) {}
  void redo() override { put(m_add); }
  void undo() override { put(!m_add); }

private:
  void put(bool in) {
    Larkmere::StoryBoard *sb = currentStoryBoard();
    if (!sb) return;
    if (in)
      sb->insertAudioTrack(m_position, m_track.getPointer());
    else
      sb->removeAudioTrack(m_track.getPointer());
  }

  TSmartPointerT<AudioTrack> m_track;
  int m_position;
  bool m_add;
};

class UndoMoveAudioTrack : public QUndoCommand {
public:
  UndoMoveAudioTrack(AudioTrack *track, int from, int to)
      : QUndoCommand(trCmd("Move Audio Track")), m_track(track), m_from(from), m_to(to) {}
  void redo() override { move(m_from, m_to); }
  void undo() override { move(m_to, m_from); }

private:
  static void move(int from, int to) {
    if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->moveAudioTrack(from, to);
  }

  TSmartPointerT<AudioTrack> m_track;
  int m_from, m_to;
};

// Moves a clip in time, and from one track to another when they differ ("Move Sound").
class UndoMoveSound : public QUndoCommand {
public:
  UndoMoveSound(AudioTrack *from, AudioTrack *to, SoundSequence *clip, int delta)
      : QUndoCommand(trCmd("Move Sound")), m_from(from), m_to(to), m_clip(clip),
        m_startFrame(clip->startFrame), m_delta(delta) {}
  void redo() override { place(m_from.getPointer(), m_to.getPointer(), m_startFrame + m_delta); }
  void undo() override { place(m_to.getPointer(), m_from.getPointer(), m_startFrame); }

private:
  void place(AudioTrack *off, AudioTrack *on, int startFrame) {
    m_clip->startFrame = startFrame;
    if (off == on) {
      on->sortSoundSequences();
      return;
    }
    off->removeSoundSequence(m_clip.getPointer());
    on->insertSoundSequence(on->getSoundSequenceCount(), m_clip.getPointer());
  }

  TSmartPointerT<AudioTrack> m_from;
  TSmartPointerT<AudioTrack> m_to;
  TSmartPointerT<SoundSequence> m_clip;
  int m_startFrame, m_delta;
};

// Trims or deletes the track's clips, other than the one named, under the frames first..end: a
// clip inside goes, one reaching past the end now begins there, one reaching in from before
// now ends at the first frame. A clip without sound under them goes too: it cannot be trimmed.
// Clips that only touch the span stay.
void clearSpan(AudioTrack *strip, int first, int end, SoundSequence *except, QUndoStack *stack) {
  QList<SoundSequence *> covered = strip->getSoundSequences(first, end);
  covered.removeAll(except);
  for (SoundSequence *other : covered) {
    const int otherFirst = other->firstFrame(), otherEnd = other->endFrame();
    if (!other->hasSound() ? otherEnd > first && otherFirst < end
                           : otherEnd <= end && otherFirst >= first)
      SoundCmd::deleteSound(strip, other);
    else if (end >= otherEnd)
      pushOn(stack, new SoundCmd::UndoResizeSound(other, 0, otherEnd - first, strip));
    else if (otherFirst < end) // a clip beginning right at the end keeps its trims
      pushOn(stack, new SoundCmd::UndoResizeSound(other, end - otherFirst, 0, strip));
  }
}

// Splits the clip of the track under the moved clip's new first frame there, moves the clip and
// clears its new span, as one step.
void placeMoved(AudioTrack *from, AudioTrack *to, SoundSequence *clip, int delta) {
  Undo::MacroGuard macro(trCmd("Move Sound"));
  const int first = clip->firstFrame() + delta;
  if (SoundSequence *under = to->getSoundSequenceByFrame(first); under && under != clip)
    SoundCmd::splitSound(to, under, first);
  Undo::push(new UndoMoveSound(from, to, clip, delta));
  SoundCmd::adjustSoundSequences(to, clip, TApp::instance()->undoStack());
}

// Whether the current storyboard holds the track.
bool isCurrentTrack(AudioTrack *track) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && track && sb->getAudioTrackIndex(track) >= 0;
}

int trackIndex(AudioTrack *track) { return currentStoryBoard()->getAudioTrackIndex(track); }
} // namespace

namespace SoundCmd {

void addAudioTrack(int position) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  position = std::clamp(position, 0, sb->getAudioTrackCount());
  // Shown, sound on, full volume, named after its place.
  TSmartPointerT<AudioTrack> track(new AudioTrack(AudioTrack::defaultName(position)));
  track->setVisible(true);
  track->setSoundEnabled(true);
  track->setVolume(1.0);
  Undo::push(new UndoAudioTrackEntry(trCmd("Add Audio Track"), track.getPointer(), position, true));
}

void removeAudioTrack(AudioTrack *track) {
  if (!isCurrentTrack(track)) return;
  Undo::push(new UndoAudioTrackEntry(trCmd("Remove Audio Track"), track, trackIndex(track), false));
}

void moveAudioTrackUp(AudioTrack *track) {
  if (!isCurrentTrack(track) || trackIndex(track) == 0) return;
  const int index = trackIndex(track);
  Undo::push(new UndoMoveAudioTrack(track, index, index - 1));
}

void moveAudioTrackDown(AudioTrack *track) {
  if (!isCurrentTrack(track) || trackIndex(track) + 1 == currentStoryBoard()->getAudioTrackCount())
    return;
  const int index = trackIndex(track);
  Undo::push(new UndoMoveAudioTrack(track, index, index + 1));
}

void clearAudioTrack(AudioTrack *strip) {
  if (!strip || strip->getSoundSequenceCount() == 0) return;
  Undo::MacroGuard macro(trCmd("Clear Audio Track"));
  for (int i = strip->getSoundSequenceCount() - 1; i >= 0; --i)
    deleteSound(strip, strip->getSoundSequence(i));
}

UndoResizeSound::UndoResizeSound(SoundSequence *clip, int startDelta, int endDelta,
                                 AudioTrack *track)
    : QUndoCommand(trCmd("Edit Audio Clip")), m_clip(clip), m_track(track),
      m_startDelta(startDelta), m_endDelta(endDelta), m_startOffset(clip->startOffset),
      m_endOffset(clip->endOffset) {}

void UndoResizeSound::sort() {
  if (m_track) m_track->sortSoundSequences();
}

void UndoResizeSound::redo() {
  SoundSequence *c = m_clip.getPointer();
  if (m_endDelta != 0 && m_startDelta != 0)
    c->setOffsets(c->startOffset + m_startDelta, c->endOffset + m_endDelta);
  else if (m_endDelta != 0)
    c->setEndOffset(c->endOffset + m_endDelta);
  else
    c->setStartOffset(c->startOffset + m_startDelta);
  sort();
}

void UndoResizeSound::undo() {
  m_clip->setOffsets(m_startOffset, m_endOffset);
  sort();
}

void addSound(AudioTrack *strip, SoundSequence *clip, int startFrame) {
  if (!strip || !clip) return;
  Undo::MacroGuard macro(trCmd("Import Audio Clip"));
  putSound(strip, clip, startFrame + clip->startOffset, new UndoAddSound(strip, clip));
}

void putSound(AudioTrack *strip, SoundSequence *clip, int first, QUndoCommand *record) {
  if (SoundSequence *under = strip->getSoundSequenceByFrame(first)) splitSound(strip, under, first);
  Undo::push(record);
  adjustSoundSequences(strip, clip, TApp::instance()->undoStack());
}

void deleteSound(AudioTrack *strip, SoundSequence *clip) {
  if (!isOnTrack(strip, clip)) return;
  Undo::push(new UndoDeleteSound(strip, clip));
}

void splitSound(AudioTrack *strip, SoundSequence *clip, int frame) {
  // A frame outside the clip would leave one part empty and the other a copy of the clip; a clip
  // without sound has no frames of its own to share.
  if (!isOnTrack(strip, clip) || !clip->hasSound() || frame <= clip->firstFrame() ||
      frame >= clip->endFrame())
    return;
  Undo::push(new UndoSplitSound(strip, clip, frame));
}

void adjustSoundSequences(AudioTrack *strip, SoundSequence *clip, QUndoStack *stack) {
  if (!strip || !clip) return;
  clearSpan(strip, clip->firstFrame(), clip->endFrame(), clip, stack);
}

void moveSound(AudioTrack *strip, SoundSequence *clip, int delta) {
  if (delta == 0 || !isOnTrack(strip, clip)) return;
  placeMoved(strip, strip, clip, delta);
}

void moveSound(AudioTrack *from, AudioTrack *to, SoundSequence *clip, int delta) {
  if (!to || !isOnTrack(from, clip)) return;
  placeMoved(from, to, clip, delta);
}

void resizeSound(AudioTrack *strip, SoundSequence *clip, int startDelta, int endDelta) {
  if (!isOnTrack(strip, clip) || !clip->hasSound() || (startDelta == 0 && endDelta == 0)) return;
  // The timeline has trimmed the clip already: take the trim back so that the record applies it.
  clip->setOffsets(clip->startOffset - startDelta, clip->endOffset - endDelta);
  const int oldStart = clip->startOffset, oldEnd = clip->endOffset;
  Undo::MacroGuard macro(trCmd("Edit Audio Clip"));
  QUndoStack *stack = TApp::instance()->undoStack();
  pushOn(stack, new UndoResizeSound(clip, startDelta, endDelta, strip));
  // Only what the clip has grown over is cleared; shrinking touches no other clip.
  if (clip->startOffset < oldStart)
    clearSpan(strip, clip->firstFrame(), clip->startFrame + oldStart, clip, stack);
  if (clip->endOffset < oldEnd)
    clearSpan(strip, clip->startFrame + clip->getFrameCount() - oldEnd, clip->endFrame(), clip,
              stack);
}

} // namespace SoundCmd
