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

// Puts a pasted clip on a track and selects it there; undo deselects it and takes it off.
class UndoPasteSound : public QUndoCommand {
public:
  UndoPasteSound(AudioTrack *track, SoundSequence *clip, SoundSelection *selection)
      : QUndoCommand(trCmd("Paste Audio Clip")), m_track(track), m_clip(clip),
        m_selection(selection) {}

  void redo() override {
    m_clip->computeValues();
    m_track->insertSoundSequence(m_track->getSoundSequenceCount(), m_clip.getPointer());
    select(true);
  }
  void undo() override {
    select(false);
    m_track->removeSoundSequence(m_clip.getPointer());
  }

private:
  void select(bool on) {
    m_selection->selectSound(trackIndex(m_track.getPointer()),
                             m_track->getSoundSequenceIndex(m_clip.getPointer()), on);
  }

  TSmartPointerT<AudioTrack> m_track;
  TSmartPointerT<SoundSequence> m_clip;
  SoundSelection *m_selection; // the timeline's, which outlives its undo stack's records
};
} // namespace

void SoundSelection::selectNone(bool notify) {
  m_sounds.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void SoundSelection::selectSound(int track, int clip, bool on) {
  if (on)
    m_sounds.insert({track, clip});
  else
    m_sounds.erase({track, clip});
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

SoundGroup *SoundSelection::selectedSounds(bool cloned) const {
  auto *group = new SoundGroup;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (const auto &[trackIndex, clipIndex] : m_sounds) {
    AudioTrack *track = sb ? sb->getAudioTrack(trackIndex) : nullptr;
    SoundSequence *clip = track ? track->getSoundSequence(clipIndex) : nullptr;
    if (clip) group->addSound(track, cloned ? clip->clone() : clip);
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
  {
    Undo::MacroGuard macro(trCmd("Delete Audio Clip"));
    for (int i = group->size() - 1; i >= 0; --i)
      SoundCmd::deleteSound(group->getAudioTrack(i), group->getSound(i));
  }
  selectNone(true);
}

void SoundSelection::doPaste() {
  const auto *data = clipboardDataOf<SoundGroupData>();
  AudioTrack *current = m_target ? m_target->currentAudioTrack() : nullptr;
  if (!data || !current) return;
  const std::unique_ptr<SoundGroup> group(data->getGroup());
  if (group->size() == 0) return;
  Undo::MacroGuard macro(trCmd("Paste Audio Clip"));
  selectNone(false);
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
  for (int i = 0; i < group->size(); ++i) {
    AudioTrack *target = sb->getAudioTrack(trackIndex(group->getAudioTrack(i)) + trackShift);
    if (!target) continue; // no such track: the clip is dropped
    SoundSequence *clip = group->getSound(i);
    // A fresh copy that only the records will hold: its place needs no undo of its own.
    clip->startFrame += frameShift;
    SoundCmd::putSound(target, clip, clip->startFrame + clip->startOffset,
                       new UndoPasteSound(target, clip, this));
  }
}
