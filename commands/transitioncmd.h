#pragma once

class Transition;

// Undoable edits of panel transitions, pushed on the application's current undo stack.
namespace TransitionCmd {
// Empties the slots the transition occupies ("Delete Transition"); null does nothing.
void deleteTransition(Transition *transition);
// Deletes every dissolve or wipe of the current storyboard whose panels are no longer adjacent.
void deleteInvalidDissolveTransitions();
// Record a change of a fade's duration, or of a dissolve's or wipe's start (side true) or end
// duration, that the caller has already made ("Edit Transition"): the change is taken back and
// pushed, so redo applies it and undo takes it back. Null does nothing.
void changeTransitionDuration(Transition *transition, int change);
void changeDissolveDuration(Transition *transition, int change, bool side);
} // namespace TransitionCmd
