#include "commands/soundselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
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

// Where the clip stands on the storyboard's tracks, as (track index, clip index); (-1, -1) when
// it lies on none.
std::pair<int, int> placeOf(SoundSequence *clip) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (int t = 0; sb && t < sb->getAudioTrackCount(); ++t)
    if (const int k = sb->getAudioTrack(t)->getSoundSequenceIndex(clip); k >= 0) return {t, k};
  return {-1, -1};
}

SoundSequence *clipAt(int track, int clip) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  const AudioTrack *t = sb ? sb->getAudioTrack(track) : nullptr;
  return t ? t->getSoundSequence(clip) : nullptr;
}

void announce() { TApp::instance()->getSelectionHandle()->notifySelectionChanged(); }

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

void SoundSelection::selectNone(bool notify) {
  m_clips.clear();
  if (notify) announce();
}

bool SoundSelection::isSoundSelected(int track, int clip) const {
  const SoundSequence *c = clipAt(track, clip);
  return c && std::any_of(m_clips.begin(), m_clips.end(),
                          [c](const auto &held) { return held.getPointer() == c; });
}

void SoundSelection::selectSound(int track, int clip, bool on) {
  putIn(m_clips, clipAt(track, clip), on);
  announce();
}

std::set<std::pair<int, int>> SoundSelection::getSounds() const {
  std::set<std::pair<int, int>> sounds;
  for (const auto &clip : m_clips)
    if (const auto place = placeOf(clip.getPointer()); place.first >= 0) sounds.insert(place);
  return sounds;
}

SoundGroup *SoundSelection::selectedSounds(bool cloned) const {
  auto *group = new SoundGroup;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (const auto &[trackIndex, clipIndex] : getSounds()) {
    AudioTrack *track = sb->getAudioTrack(trackIndex);
    SoundSequence *clip = track->getSoundSequence(clipIndex);
    group->addSound(track, cloned ? clip->clone() : clip);
  }
  return group;
}

std::optional<Selection::Content> SoundSelection::getContent() const {
  return Content::of(nullptr, m_clips);
}

void SoundSelection::setContent(const Content &content) {
  m_clips = content.thingsOf<SoundSequence>();
}

void SoundSelection::dropGone() {
  forgetWhere(m_clips, [](const auto &clip) { return placeOf(clip.getPointer()).first < 0; });
}

std::vector<int> SoundSelection::getPlaces() const {
  std::vector<int> places;
  for (const auto &[track, clip] : getSounds())
    places.insert(places.end(), {track, clip});
  return places;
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
  // back what was selected before, its Redo the pasted clips. A later clip of the group may
  // have covered an earlier one.
  m_clips = pasted;
  dropGone();
  announce();
}
