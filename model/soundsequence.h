#pragma once

#include "tsmartobject.h"
#include "tsound.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>

class AudioTrack;

// Decoded sound files by the path clips were made from, so that clips of one file share one sound.
using SoundTrackCache = QMap<QString, TSoundTrackP>;

// An audio clip on an audio track: a decoded sound, the file it came from, the timeline frame of
// its untrimmed start, and the frames trimmed from its head and tail. Times are whole frames of
// the current storyboard's frame rate. The clip covers the frames firstFrame() up to
// endFrame() - 1. Fields are public: tracks, commands and the document read and set them
// directly.
//
// A clip read from a document whose sound file is missing, or holds no sound, has no sound: it
// keeps its file and trims as the document held them, so that saves write it back and the next
// open finds it once the file is back. It is a clip of its track like the others (picked,
// moved, deleted, copied), but it is not played, mixed or exported, and its trims cannot change:
// its length is unknown. It shows as placeholderFrames frames from its first frame.
class SoundSequence : public TSmartObject {
public:
  // The frames a clip without sound shows when nothing lies after it: a second at the usual
  // rate, room for its name.
  static constexpr int PlaceholderFrames = 24;

  SoundSequence(int startOffset, int endOffset);

  TSoundTrackP soundTrack;
  double duration = 0;     // seconds
  int samplesPerFrame = 0; // whole samples of the track per timeline frame, rounded down
  int frameCount = 0;      // frames covered by all samples, the last one rounded up
  QString fileName;        // full path of the audio file
  int startOffset = 0;     // frames trimmed from the head
  int endOffset = 0;       // frames trimmed from the tail
  int startFrame = 0;      // timeline frame of the untrimmed first frame
  double peak = 0;         // largest absolute sample of channel 0
  int samplesPerPixel = 0; // whole samples per waveform column, 10 columns a frame
  double valueScale = 0;   // 12 / peak: the loudest sample draws 12 pixels high
  // Frames shown by a clip without sound, at least 1; never stored in the document.
  int placeholderFrames = PlaceholderFrames;

  bool hasSound() const { return bool(soundTrack); }
  int firstFrame() const { return startFrame + startOffset; }
  // The first frame after the clip: after its sound's last visible frame, or after its
  // placeholder for a clip without sound.
  int endFrame() const;

  // Reads the file. On success the clip takes the track, its duration and the path; when the
  // file cannot be read or holds no samples the clip stays as it was and, when asked, error gets
  // the reason (it stays empty when the reader only found the sound too long to hold).
  void loadSoundTrack(const QString &path, QString *error = nullptr);

  // A new clip of the sound file at the frame with the two trims, its values computed, the sound
  // taken from the cache or read and added to it. Null when the file gives no sound; message then
  // says so in the words the user is shown.
  static TSmartPointerT<SoundSequence> fromFile(const QString &path, int startFrame,
                                                int startOffset, int endOffset,
                                                SoundTrackCache &cache, QString *message);

  // Samples per frame and per column, the rounded-up frame count and the peak, for drawing.
  // Frames and columns start at the sample frame × rate / fps gives, not at a multiple of the
  // whole samples per frame, so that they keep in step with the timeline.
  void computeValues();
  // The scaled lowest and highest value of one waveform column; out is left alone while the
  // clip has no peak.
  void getValueAtPixel(int column, std::pair<double, double> &out) const;

  // The untrimmed length in whole frames of the current storyboard's rate; without a storyboard
  // a frame lasts a second.
  int getFrameCount() const;
  int distanceFromFirstFrame(int frame) const { return frame - startOffset - startFrame; }
  int distanceFromLastFrame(int frame) const { return endFrame() - frame; }

  // Trims are refused when negative or when they would leave less than one frame, and always on
  // a clip without sound (which has no frames of its own to keep).
  void setStartOffset(int s);
  void setEndOffset(int e);
  // Sets s when it fits with e, then e unless it is negative (which keeps the old end trim).
  void setOffsets(int s, int e);

  QString getFileNameOnly() const;

  // A new clip sharing the sound, with the same timing and trims (a clip without sound: the same
  // trims as read and placeholder); its waveform values stay 0 until computeValues().
  SoundSequence *clone() const;
};

// (track, clip) pairs, as the sound selection copies them. The group holds a reference on each
// clip; the tracks are only named, never owned or used.
class SoundGroup {
public:
  SoundGroup() = default;
  ~SoundGroup();
  SoundGroup(const SoundGroup &) = delete;
  SoundGroup &operator=(const SoundGroup &) = delete;

  QList<std::pair<AudioTrack *, SoundSequence *>> m_sounds; // a reference on each clip and track

  int size() const { return m_sounds.size(); }
  void addSound(AudioTrack *strip, SoundSequence *clip);
  // Inserts before an existing entry; any other index, the size included, does nothing.
  void insertSound(AudioTrack *strip, SoundSequence *clip, int index);
  AudioTrack *getAudioTrack(int index) const;
  SoundSequence *getSound(int index) const;
  void removeSound(int index);
  // The first entry equal to the pair.
  void removeSound(AudioTrack *strip, SoundSequence *clip);
  // The same tracks, with a clone of each clip.
  SoundGroup *clone() const;
};
