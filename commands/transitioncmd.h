#pragma once

class Transition;

// Undoable edits of panel transitions, pushed on the application's current undo stack.
namespace TransitionCmd {
// Empties the slots the transition occupies ("Delete Transition"); null does nothing.
void deleteTransition(Transition *transition);
// Deletes every dissolve or wipe of the current storyboard whose panels are no longer adjacent.
void deleteInvalidDissolveTransitions();
} // namespace TransitionCmd
