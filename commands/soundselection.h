#pragma once

#include "app/thingselection.h"
#include "model/soundsequence.h"

#include <optional>
#include <utility>
#include <vector>

class AudioTrack;

// Audio clips on the storyboard's audio tracks. The selection holds the clips themselves: a clip
// stays selected wherever a step, Undo or Redo moves it (along its track, to another track,
// behind clips put in before it, with its track), and one that leaves every track drops out. The
// (track index, clip index) pairs it takes and reports are where its clips stand now.
class SoundSelection : public ThingSelection<SoundSequence, std::pair<int, int>> {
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
  explicit SoundSelection(const PasteTarget *target = nullptr);
  ~SoundSelection() override;

  // Copy puts clones of the selected clips, with the tracks they lie on, on the clipboard
  // ("Copy Audio Clip"); paste puts copies on the timeline's tracks so that the earliest starts
  // at the current frame on the current track, the others keeping their places relative to it,
  // and selects them ("Paste Audio Clip"); delete takes the selected clips off their tracks
  // ("Delete Audio Clip").
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  // The selected clips with their tracks, in track and clip order, cloned when asked. The caller
  // owns the group.
  SoundGroup *selectedSounds(bool cloned) const;

protected:
  std::vector<std::optional<std::pair<int, int>>> locate(const Things &clips) const override;
  SoundSequence *thingAt(const std::pair<int, int> &place) const override;

private:
  const PasteTarget *m_target;
};
