#pragma once

// While one lives on a thread, Larkmere::Panel::setTime on that thread stores the duration
// without updating the current storyboard's frame map: the holder sets many durations (a
// document being read) and updates the storyboard once afterwards, where an update per panel
// would walk every panel each time.
class FrameMapDeferral {
public:
  FrameMapDeferral();
  ~FrameMapDeferral();
  FrameMapDeferral(const FrameMapDeferral &) = delete;
  FrameMapDeferral &operator=(const FrameMapDeferral &) = delete;

  // Whether one lives on this thread.
  static bool isActive();

private:
  bool m_previous;
};
