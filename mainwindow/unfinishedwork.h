#pragma once

// What the user still has under way when a command writes, replaces or closes the storyboard, or
// exports what its layers show: a stroke or drag with the button still down, text typed in a
// field, and pixels the Selection tool leaves floating over a layer. The command finishes it
// first, as a release or a click outside does, so that the file written, the question whether to
// save and the pictures exported hold what the user sees.
namespace UnfinishedWork {

// Ends a stroke or drag under way as its release would, with its step; ends the typing
// (Typing::end); then pastes floating pixels down onto their layer ("Confirm Transform"), which
// marks the storyboard modified. The paste is a step of the window the pixels float in, whichever
// window is worked in; an outline that floats nothing stays.
void finish();

} // namespace UnfinishedWork
