#pragma once

class QColor;
class Transition;
namespace Larkmere {
class Panel;
}

// Undoable edits of panel transitions, pushed on the application's current undo stack.
namespace TransitionCmd {
// A fade at the panel's start ("Fade In Transition") or end ("Fade Out Transition"), replacing
// what the slot held. The panel's other transition is shortened to fit beside it.
void addFadeInTransition(Larkmere::Panel *panel, const QColor &color);
void addFadeOutTransition(Larkmere::Panel *panel, const QColor &color);
// A dissolve or a wipe (left or right) from the first panel's end into the second's start, as
// one step; nothing unless the second panel directly follows the first.
void addDissolveTransition(Larkmere::Panel *first, Larkmere::Panel *second);
void addWipeTransition(Larkmere::Panel *first, Larkmere::Panel *second, bool left);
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
