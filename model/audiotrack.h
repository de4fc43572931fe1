#pragma once

#include "tsmartobject.h"

#include <QList>
#include <QString>

class SoundSequence;

// One audio track of a storyboard: its clips in time order, its name, volume, sound switch and
// whether the timeline shows it. A track is document data, read and written with the storyboard
// whether or not a timeline shows it; it is reference-counted, so that undo records can keep a
// track the storyboard no longer holds.
class AudioTrack : public TSmartObject {
public:
  // The name a new track gets at a position: "Audio " and the position counted from 1.
  static QString defaultName(int index);

  explicit AudioTrack(const QString &name);
  ~AudioTrack() override;
  AudioTrack(const AudioTrack &) = delete;
  AudioTrack &operator=(const AudioTrack &) = delete;

  const QString &getName() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  // The track's own shown or hidden state on the timeline.
  bool isVisible() const { return m_visible; }
  void setVisible(bool on) { m_visible = on; }
  double getVolume() const { return m_volume; }
  void setVolume(double volume) { m_volume = volume; }
  bool isSoundEnabled() const { return m_soundEnabled; }
  void setSoundEnabled(bool on) { m_soundEnabled = on; }

  // Clips, sorted by first visible frame; each holds one reference taken by the track.
  int getSoundSequenceCount() const { return m_clips.size(); }
  SoundSequence *getSoundSequence(int index) const;
  int getSoundSequenceIndex(SoundSequence *clip) const { return m_clips.indexOf(clip); }
  // The first clip whose visible frames hold the frame.
  SoundSequence *getSoundSequenceByFrame(int frame) const;
  // The clips with a visible frame in from..to, both included.
  QList<SoundSequence *> getSoundSequences(int from, int to) const;
  // Takes a reference and sorts the list again: the position only matters until the sort.
  void insertSoundSequence(int index, SoundSequence *clip);
  void removeSoundSequence(SoundSequence *clip);
  // Puts the list back in order after a clip's start frame changed in place.
  void sortSoundSequences();
  // Puts a clip on the track so that no two clips overlap: the clip under its first frame is
  // split there, clips it covers whole are taken off, and a clip reaching past its end is
  // trimmed to begin there, one reaching into its start to end there; a clip without sound it
  // meets, which can be neither split nor trimmed, is taken off. A clip without sound changes
  // no other clip: it shows the frames up to the next clip's first frame, at most its nominal
  // length and at least one frame (over a clip that already lies at its first frame, as a
  // document may hold them). Not undoable: for tracks being built, such as a document's, whose
  // clips without sound go on last.
  void putSoundSequence(SoundSequence *clip);
  void clear();

  // Whether a clip's file name, without folder, is the name.
  bool soundFilenameExist(const QString &name) const;

private:
  // Gives a clip without sound the frames up to the next clip, as putSoundSequence says.
  void fitPlaceholder(SoundSequence *clip) const;

  QString m_name;
  QList<SoundSequence *> m_clips;
  double m_volume = 1.0;
  bool m_visible = true;
  bool m_soundEnabled = true;
};
