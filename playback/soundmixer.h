#pragma once

#include "export/soundmix.h"
#include "tsound.h"
#include "tsoundconversioncache.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class AudioTrack;
namespace Larkmere {
class StoryBoard;
}

// What the mix reads of the audio tracks, copied on the GUI thread so that a worker can mix while
// the tracks are edited or the storyboard is replaced. Sounds are shared, never changed.
struct MixClip {
  TSoundTrackP sound; // null: the clip adds nothing
  int startFrame = 0;
  int startOffset = 0;
  int endOffset = 0;
  int frameCount = 0; // untrimmed length in whole frames
  QString missing;    // a clip without sound: its file's name

  int firstFrame() const { return startFrame + startOffset; }
  // The first frame after the clip.
  int endFrame() const { return startFrame + frameCount - endOffset; }
};

struct MixTrack {
  double volume = 1.0;
  bool soundOn = true;
  std::vector<MixClip> clips;

  static MixTrack take(const AudioTrack &track);
};

struct MixSnapshot {
  int fps = 24;
  std::vector<MixTrack> tracks;
  // The storyboard's kept conversions; null converts every time.
  std::shared_ptr<TSoundConversionCache> conversions;

  // The storyboard's tracks at a frame rate; an empty snapshot without a storyboard.
  static MixSnapshot take(const Larkmere::StoryBoard *sb, int fps);
  bool hasSound() const;
};

namespace SoundMixer {
// The first sample of a frame at a rate: frame × rate / fps, rounded up once, as a clip counts
// its frames. A sample belongs to the frame during which it starts.
qint64 frameToSample(qint64 frame, unsigned int rate, int fps);
// The format every clip fits in without loss: the highest rate, sample size and channel count of
// the clips' sounds, signed unless every sound is 8-bit unsigned. Invalid without a sound.
TSoundTrackFormat mixFormat(const MixSnapshot &snapshot);
// The tracks' sound over frames from up to, not including, to, each track at its volume, summed
// wide and saturated once. Null when no clip has a sound; silence where no clip lies. Throws
// TSoundDeviceException when the result cannot be made.
TSoundTrackP mix(const MixSnapshot &snapshot, int from, int to);
// The file names, each once, of the clips without sound (their files missing) that lie in frames
// from up to, not including, to on the tracks the mix hears: what it leaves out.
QStringList leftOut(const MixSnapshot &snapshot, int from, int to);
// One track alone over the same frames in a format, at full volume; silent when its sound is off.
TSoundTrackP trackSound(const MixTrack &track, int fps, int from, int to,
                        const TSoundTrackFormat &format, TSoundConversionCache *conversions);
} // namespace SoundMixer

// The current storyboard's tracks mixed at its frame rate, as a movie export hears them. Each call
// takes its snapshot, so it runs on the GUI thread.
class StoryBoardSoundMix : public SoundMix {
public:
  TSoundTrackP getMixedSoundTrack(int from, int to) override;
  QStringList getLeftOutSounds(int from, int to) override;
};
