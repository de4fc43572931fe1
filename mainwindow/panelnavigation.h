#pragma once

// Stepping the three panel views of the column and row frames. A page is those three views.
namespace PanelNavigation {

enum Step { ForwardOnePanel, BackOnePanel, ForwardOnePage, BackOnePage };

// The first shown panel index after the step from `first` in a storyboard of `count` panels, or
// -1 when the frame stays where it is. Forward One Page never clamps to a last partial page, and
// Back One Page always lands, on 0 at worst.
inline int firstShownAfter(Step step, int first, int count) {
  switch (step) {
  case ForwardOnePanel: return first < count - 1 ? first + 1 : -1;
  case BackOnePanel: return first > 0 ? first - 1 : -1;
  case ForwardOnePage: return first + 2 < count - 1 ? first + 3 : -1;
  case BackOnePage: return first > 2 ? first - 3 : 0;
  }
  return -1;
}

} // namespace PanelNavigation
