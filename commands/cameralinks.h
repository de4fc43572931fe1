#pragma once

class Sketch;

namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// A camera link ties the end box of one panel's camera to the start box of the next panel's
// camera in global order, across scene borders too: the two flags are set together. The
// structure commands undo a link, inside their own undo step, as soon as its two panels stop
// being neighbours, so that an edit of one box never carries over to a panel that merely came to
// stand beside it. Each function pushes at most one record, only when there is a flag to clear.
namespace CameraLinks {
// Before the panels from first to last (neighbours in the storyboard) leave their place
// together: the links at their outer ends, the run's flags there and the neighbours' flags that
// face them, whichever are set.
void unlinkRun(const Larkmere::StoryBoard *sb, Larkmere::Panel *first, Larkmere::Panel *last);
// Before panels from outside the storyboard arrive: the flags they bring at their outer ends.
void unlinkArriving(Larkmere::Panel *first, Larkmere::Panel *last);
// After panels changed places: every flag whose partner on the global neighbour is not set.
void unlinkSeparated(const Larkmere::StoryBoard *sb);
} // namespace CameraLinks
