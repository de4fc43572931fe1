#include "commands/soundselection.h"

#include "commands/groupdata.h"
#include "commands/soundcmd.h"
#include "commands/undo.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <algorithm>
#include <climits>
#include <memory>

namespace {
QString trCmd(const char *text) { return QCoreApplication::translate("SoundSelection", text); }

int trackIndex(AudioTrack *track) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getAudioTrackIndex(track) : -1;
}

// Puts a pasted clip on a track; undo takes it off.
class UndoPasteSound : public QUndoCommand {
public:
  UndoPasteSound(AudioTrack *track, SoundSequence *clip)
      : QUndoCommand(trCmd("Paste Audio Clip")), m_track(track), m_clip(clip) {}

  void redo() override {
    m_clip->computeValues();
    m_track->insertSoundSequence(m_track->getSoundSequenceCount(), m_clip.getPointer());
  }
  void undo() override { m_track->removeSoundSequence(m_clip.getPointer()); }

private:
  TSmartPointerT<AudioTrack> m_track;
  TSmartPointerT<SoundSequence> m_clip;
};
} // namespace

SoundSelection::SoundSelection(const PasteTarget *target) : m_target(target) {}

SoundSelection::~SoundSelection() = default;

std::vector<std::optional<std::pair<int, int>>> SoundSelection::locate(const Things &clips) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return byWalk(clips, [sb](const auto &visit) {
    for (int t = 0; sb && t < sb->getAudioTrackCount(); ++t) {
      const AudioTrack *track = sb->getAudioTrack(t);
      for (int k = 0; k < track->getSoundSequenceCount(); ++k)
        if (!visit(std::pair<int, int>(t, k), track->getSoundSequence(k))) return;
    }
  });
}

SoundSequence *SoundSelection::thingAt(const std::pair<int, int> &place) const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const AudioTrack *track = sb ? sb->getAudioTrack(place.first) : nullptr;
  return track ? track->getSoundSequence(place.second) : nullptr;
}

SoundGroup *SoundSelection::selectedSounds(bool cloned) const {
  auto *group = new SoundGroup;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (const auto &[trackIndex, clipIndex] : getIndices()) {
    AudioTrack *track = sb->getAudioTrack(trackIndex);
    SoundSequence *clip = track->getSoundSequence(clipIndex);
    group->addSound(track, cloned ? clip->clone() : clip);
  }
  return group;
}

void SoundSelection::doCopy() {
  if (isEmpty()) return;
  // Copying changes nothing in the document: it leaves no undo step and no modified mark.
  Clipboard::instance()->setData(new SoundGroupData(selectedSounds(true)), "Copy Audio Clip",
                                 false);
}

void SoundSelection::doCut() { Undo::cut(this, trCmd("Cut Audio Clip")); }

void SoundSelection::doDelete() {
  const std::unique_ptr<SoundGroup> group(selectedSounds(false));
  if (group->size() == 0) return;
  // Nothing is selected once they are gone: inside the step, so that its Undo gives them back
  // selected.
  Undo::MacroGuard macro(trCmd("Delete Audio Clip"));
  for (int i = group->size() - 1; i >= 0; --i)
    SoundCmd::deleteSound(group->getAudioTrack(i), group->getSound(i));
  selectNone(true);
}

void SoundSelection::doPaste() {
  const auto *data = clipboardDataOf<SoundGroupData>();
  AudioTrack *current = m_target ? m_target->currentAudioTrack() : nullptr;
  if (!data || !current) return;
  const std::unique_ptr<SoundGroup> group(data->getGroup());
  if (group->size() == 0) return;
  Undo::MacroGuard macro(trCmd("Paste Audio Clip"));
  // The group keeps its layout in time and across tracks, its earliest clip starting at the
  // current frame on the current track. A track the clips were copied from that the storyboard
  // no longer holds counts as lying above the first.
  int earliest = INT_MAX, lowest = INT_MAX;
  for (int i = 0; i < group->size(); ++i) {
    const SoundSequence *clip = group->getSound(i);
    earliest = std::min(earliest, clip->startFrame + clip->startOffset);
    lowest = std::min(lowest, trackIndex(group->getAudioTrack(i)));
  }
  const int frameShift = m_target->currentFrame() - earliest;
  const int trackShift = trackIndex(current) - lowest;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  std::vector<TSmartPointerT<SoundSequence>> pasted;
  for (int i = 0; i < group->size(); ++i) {
    AudioTrack *target = sb->getAudioTrack(trackIndex(group->getAudioTrack(i)) + trackShift);
    if (!target) continue; // no such track: the clip is dropped
    SoundSequence *clip = group->getSound(i);
    // A fresh copy that only the records will hold: its place needs no undo of its own.
    clip->startFrame += frameShift;
    SoundCmd::putSound(target, clip, clip->startFrame + clip->startOffset,
                       new UndoPasteSound(target, clip));
    pasted.emplace_back(clip);
  }
  if (pasted.empty()) return;
  // The pasted clips alone are selected, wherever they landed, inside the step: its Undo gives
  // back what was selected before, its Redo the pasted clips. An earlier clip that a later one
  // of the group covered is let go of once the step is done.
  hold(pasted);
  announce();
}
