#pragma once

#include <memory>
#include <vector>

class FloatingPixelsOnLayer;

// What the user still has under way when a command writes, replaces or closes the storyboard, or
// exports or prints what its layers show: a stroke or drag with the button still down, text typed
// in a field, and pixels the Selection tool leaves floating over a layer.
namespace UnfinishedWork {

// Ends a stroke or drag under way as its release would, with its step, and ends the typing
// (Typing::end), so that what is written or asked about holds it.
void end();

// For a command that replaces or closes the storyboard: end(), then pastes the pixels floating in
// each window down onto their layer ("Confirm Transform"), as a step of the window they float
// in, whichever window is worked in; an outline that floats nothing stays. A storyboard saved
// with the pixels floating holds them where they float already: putting them down there leaves
// it saved.
void finish();

// Held by a save, an export or a print while it writes: end() first, then the pixels left
// floating in each window also lie on their layer where the screen shows them, until it goes
// (FloatingPixelsOnLayer).
// What is written is what the screen shows; the pixels go on floating, and the Undo and Redo
// lists stay as they were.
class AsShown {
public:
  AsShown();
  ~AsShown();
  AsShown(const AsShown &) = delete;
  AsShown &operator=(const AsShown &) = delete;

private:
  std::vector<std::unique_ptr<FloatingPixelsOnLayer>> m_pixels;
};

} // namespace UnfinishedWork
