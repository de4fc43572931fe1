#pragma once

#include "tsmartobject.h"

#include <QUndoCommand>

class AudioTrack;
class SoundSequence;
class QUndoStack;

// Undoable edits of the clips on audio tracks, pushed on the application's current undo stack.
// Clips of one track never overlap: a clip put somewhere first splits the clip under its first
// frame, then trims or deletes what it covers.
namespace SoundCmd {

// Changes a clip's trims by two deltas, applied to the trims the clip has when it is redone;
// undo restores the trims it had when the record was made ("Edit Audio Clip").
class UndoResizeSound : public QUndoCommand {
public:
  UndoResizeSound(SoundSequence *clip, int startDelta, int endDelta);
  void redo() override;
  void undo() override;

private:
  TSmartPointerT<SoundSequence> m_clip;
  int m_startDelta, m_endDelta;
  int m_startOffset, m_endOffset;
};

// Puts a new clip, its start frame already set, on the track ("Import Audio Clip").
void addSound(AudioTrack *strip, SoundSequence *clip, int startFrame);
// Takes the clip off the track ("Delete Audio Clip").
void deleteSound(AudioTrack *strip, SoundSequence *clip);
// Splits the clip in two at a frame strictly inside it ("Split Audio Clip").
void splitSound(AudioTrack *strip, SoundSequence *clip, int frame);
// Trims or deletes the track's other clips under the clip's visible frames, pushing on the stack
// (the application's current one when null).
void adjustSoundSequences(AudioTrack *strip, SoundSequence *clip, QUndoStack *stack);

} // namespace SoundCmd
