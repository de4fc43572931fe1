#pragma once

#include "app/selection.h"

#include <set>
#include <utility>

// Audio clips on the timeline's audio tracks, as (track index, clip index).
class SoundSelection : public Selection {
public:
  SoundSelection() = default;

  bool isEmpty() const override { return m_sounds.empty(); }
  void selectNone(bool notify) override;
  // Copy and paste of clips come with the sound clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isSoundSelected(int track, int clip) const { return m_sounds.count({track, clip}) > 0; }
  void selectSound(int track, int clip, bool on);
  const std::set<std::pair<int, int>> &getSounds() const { return m_sounds; }

private:
  std::set<std::pair<int, int>> m_sounds;
};
