#pragma once

#include "tsmartobject.h"

#include <QUndoCommand>

class AudioTrack;
class SoundSequence;
class QUndoStack;

// Undoable edits of the clips on audio tracks, pushed on the application's current undo stack.
// Clips of one track never overlap: a clip put somewhere first splits the clip under its first
// frame, then trims or deletes what it covers. A clip without sound (its file missing) is never
// split or trimmed: a clip put over any of it deletes it.
namespace SoundCmd {

// Changes a clip's trims by two deltas, applied to the trims the clip has when it is redone;
// undo restores the trims it had when the record was made ("Edit Audio Clip"). Given the track
// that holds the clip, both keep the track's clips in order of their first frames.
class UndoResizeSound : public QUndoCommand {
public:
  UndoResizeSound(SoundSequence *clip, int startDelta, int endDelta, AudioTrack *track = nullptr);
  void redo() override;
  void undo() override;

private:
  void sort();

  TSmartPointerT<SoundSequence> m_clip;
  TSmartPointerT<AudioTrack> m_track;
  int m_startDelta, m_endDelta;
  int m_startOffset, m_endOffset;
};

// A new, empty, shown track with sound on at the position ("Add Audio Track").
void addAudioTrack(int position);
// Takes the track out of the storyboard ("Remove Audio Track").
void removeAudioTrack(AudioTrack *track);
// One place up or down among the audio tracks ("Move Audio Track"); nothing at either end.
void moveAudioTrackUp(AudioTrack *track);
void moveAudioTrackDown(AudioTrack *track);
// Deletes every clip of the track as one step ("Clear Audio Track").
void clearAudioTrack(AudioTrack *strip);

// Puts a new clip, its start frame already set, on the track ("Import Audio Clip").
void addSound(AudioTrack *strip, SoundSequence *clip, int startFrame);
// The step shared by everything that puts a clip, its first visible frame given, on a track:
// the clip under that frame is split there, the record (which puts the clip on the track) is
// pushed, and what the clip covers is trimmed or deleted. The caller opens the macro.
void putSound(AudioTrack *strip, SoundSequence *clip, int first, QUndoCommand *record);
// Takes the clip off the track ("Delete Audio Clip").
void deleteSound(AudioTrack *strip, SoundSequence *clip);
// Splits the clip in two at a frame strictly inside it ("Split Audio Clip"); not a clip without
// sound.
void splitSound(AudioTrack *strip, SoundSequence *clip, int frame);
// Moves a clip in time along its track, or to another track, and clears its new place
// ("Move Sound"). A move along the track by 0 frames does nothing.
void moveSound(AudioTrack *strip, SoundSequence *clip, int delta);
void moveSound(AudioTrack *from, AudioTrack *to, SoundSequence *clip, int delta);
// Records trims of the clip by the deltas that the timeline has already made while the user
// dragged an edge, and clears what the clip has grown over ("Edit Audio Clip"); not a clip
// without sound.
void resizeSound(AudioTrack *strip, SoundSequence *clip, int startDelta, int endDelta);
// Trims or deletes the track's other clips under the clip's visible frames, pushing on the stack
// (the application's current one when null).
void adjustSoundSequences(AudioTrack *strip, SoundSequence *clip, QUndoStack *stack);

} // namespace SoundCmd
