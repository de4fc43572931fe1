#pragma once

class QUndoCommand;

// Where the user is in the main window: the current panel, where it stands, and the panels
// selected. Every step of several records on the main window's history records it when the step
// opens and when it closes. When the step moved the user (it took the current panel out, added
// one and turned to it, or turned to another as part of its work), its Undo gives back the place
// it found and its Redo the place it left; when it did not, the user stays where the Undo or Redo
// finds them. Either way a panel that is not in the storyboard then is never left current: the
// panel standing at its place, else the one before it, takes over (none only in an empty
// storyboard). A command that takes the current panel out hands it over the same way before its
// step closes, unless it has chosen the follower itself.
namespace StepPlaces {
// Makes the histories record places (start-up does it; so do the tests of the commands).
void install();
// While the Undo or Redo of such a step runs: the panels it turns to are the step's, and what a
// window holds (floating pixels, an outline) is given back by the step's own records, never put
// away by the turn.
bool isGivingBack();
// Whether the record is one of the two a step keeps its places in.
bool isPlaceRecord(const QUndoCommand *record);
} // namespace StepPlaces
