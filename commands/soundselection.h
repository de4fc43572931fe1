#pragma once

#include "app/selection.h"

#include <set>
#include <utility>

class AudioTrack;
class SoundGroup;

// Audio clips on the timeline's audio tracks, as (track index, clip index).
class SoundSelection : public Selection {
public:
  // Where pasted clips land: the track and the frame current on the timeline the selection
  // belongs to, which implements it.
  class PasteTarget {
  public:
    virtual ~PasteTarget() = default;
    // Null when the current strip is no audio track.
    virtual AudioTrack *currentAudioTrack() const = 0;
    virtual int currentFrame() const = 0;
  };

  // Without a target nothing is pasted.
  explicit SoundSelection(const PasteTarget *target = nullptr) : m_target(target) {}

  bool isEmpty() const override { return m_sounds.empty(); }
  void selectNone(bool notify) override;
  // Copy puts clones of the selected clips, with the tracks they lie on, on the clipboard
  // ("Copy Audio Clip"); paste puts copies on the timeline's tracks so that the earliest starts
  // at the current frame on the current track, the others keeping their places relative to it
  // ("Paste Audio Clip"); delete takes the selected clips off their tracks ("Delete Audio Clip").
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  bool isSoundSelected(int track, int clip) const { return m_sounds.count({track, clip}) > 0; }
  void selectSound(int track, int clip, bool on);
  const std::set<std::pair<int, int>> &getSounds() const { return m_sounds; }
  // The selected clips with their tracks, in order, cloned when asked; pairs naming no clip are
  // skipped. The caller owns the group.
  SoundGroup *selectedSounds(bool cloned) const;

private:
  const PasteTarget *m_target;
  std::set<std::pair<int, int>> m_sounds;
};
