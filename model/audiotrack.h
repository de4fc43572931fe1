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
  // trimmed to begin there, one reaching into its start to end there. Not undoable: for tracks
  // being built, such as a document's.
  void putSoundSequence(SoundSequence *clip);
  void clear();

  // A clip read from a document whose sound file could not be read (missing, or no sound in
  // it), kept as the document held it: every save writes it back, so that the next open finds
  // the file once it is back. It has no length until then; it is not played, mixed or exported.
  struct MissingClip {
    QString fileName; // full path, as a clip's
    int startFrame = 0;
    int startOffset = 0;
    int endOffset = 0;
    int firstFrame() const { return startFrame + startOffset; }
    bool operator==(const MissingClip &o) const {
      return fileName == o.fileName && startFrame == o.startFrame && startOffset == o.startOffset &&
             endOffset == o.endOffset;
    }
  };
  // Sorted by first frame, as the clips.
  const QList<MissingClip> &getMissingClips() const { return m_missing; }
  void setMissingClips(QList<MissingClip> clips);
  void addMissingClip(const MissingClip &clip);

  // Whether a clip's file name, without folder, is the name.
  bool soundFilenameExist(const QString &name) const;

private:
  QString m_name;
  QList<SoundSequence *> m_clips;
  QList<MissingClip> m_missing;
  double m_volume = 1.0;
  bool m_visible = true;
  bool m_soundEnabled = true;
};
