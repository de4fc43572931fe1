#pragma once

class QWidget;
namespace Larkmere {
class StoryBoard;
}

// The exposure-sheet pages fitted to the scenes' frames from a window: before pages holding
// drawing or thumbnails go, the user is asked in a box over the parent.
namespace PageFit {

// True when anything changed. Pages removed after the user agreed take no undo step, but the
// document stores them: the storyboard is marked modified, so closing asks to save.
bool fitAsking(QWidget *parent, Larkmere::StoryBoard *sb, int framesPerPage);

} // namespace PageFit
