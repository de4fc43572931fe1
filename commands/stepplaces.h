#pragma once

class QUndoCommand;
namespace Larkmere {
class Panel;
}

// Where the user is in a window: what each of its selections holds (by identity) and which one
// it shows; in the main window also the current panel and where it stands, and the page the
// exposure sheet shows. Every step on a window's history, a record pushed alone too, records it
// when the step opens and when it closes. When the step moved the user (it took the current panel
// out, added one and turned to it, turned to another or changed what a selection holds as part of
// its work), its Undo gives back the place it found and its Redo the place it left; when it did
// not, the user stays where the Undo or Redo finds them. Either way a panel that is not in the
// storyboard then is never left current: the panel standing at its place, else the one before
// it, takes over (none only in an empty storyboard), and the things selected that are not in the
// document drop out. A command that takes the current panel out hands it over the same way before
// its step closes, unless it has chosen the follower itself. The exposure sheet, moved by the
// step off a page that left, is given that page back by the Undo while it still shows the page it
// was moved to, and moved off again by the Redo. After every step, Undo and Redo the selections
// follow the document (Selection::followTheDocument).
namespace StepPlaces {
// Makes the histories record places (start-up does it; so do the tests of the commands).
void install();
// While the Undo or Redo of such a step runs: the panels it turns to are the step's, and what a
// window holds (floating pixels, an outline) is given back by the step's own records, never put
// away by the turn.
bool isGivingBack();
// The panel that follows one gone from the index: the panel now standing there, else the one
// before; null only in an empty storyboard.
Larkmere::Panel *follower(int index);
// Whether the record is one of the two a step keeps its places in.
bool isPlaceRecord(const QUndoCommand *record);
} // namespace StepPlaces
