#pragma once

#include "texception.h"
#include "tfilepath.h"
#include "timage.h"
#include "tproperty.h"
#include "tsmartobject.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class TSoundTrack;
using TSoundTrackP = TSmartPointerT<TSoundTrack>;

// Names and values of the movie format settings, as TOutputProperties holds them.
namespace TMovieFormat {
inline const char Codec[] = "Codec";
inline const char Quality[] = "Quality";
inline const char SoundCodec[] = "Sound";

inline const wchar_t H264[] = L"H.264";
inline const wchar_t Animation[] = L"Animation";
inline const wchar_t Png[] = L"PNG";
inline const wchar_t MotionJpeg[] = L"Motion JPEG";
inline const wchar_t Aac[] = L"AAC";
inline const wchar_t Pcm[] = L"PCM 16-bit";
} // namespace TMovieFormat

// A movie file (".mov" or ".avi", by the extension) written frame by frame, with sound after
// the frames. Frames are encoded on a thread of the writer's own behind a short queue, so the
// caller composes the next frame while the last one is encoded. Every failure throws
// TImageException with the reason; the file is complete only once close() returns.
class TLevelWriter : public TSmartObject {
public:
  // Creates the file for the format settings (null: the format's defaults). Throws for an
  // unknown extension or setting, or a file that cannot be created.
  TLevelWriter(const TFilePath &path, const TPropertyGroup *properties);
  // Closes the file when close() was not called; a failure then removes it.
  ~TLevelWriter() override;
  TLevelWriter(const TLevelWriter &) = delete;
  TLevelWriter &operator=(const TLevelWriter &) = delete;

  // Frames a second, above 0; before the first frame.
  void setFrameRate(double fps);
  // Queues the frame with the next id (ids increase; a gap repeats nothing). The first frame
  // sets the movie's size; a later one of another size is refused. Throws when this or an
  // earlier frame failed.
  void saveFrame(int frameId, const QImage &frame);
  void save(const TImageP &image, int frameId);
  // Sound to follow the frames, chunks appended in order; converted to 16-bit samples of the
  // first chunk's rate and channels (at most two).
  void saveSoundTrack(const TSoundTrackP &track);
  // Encodes what is queued, adds the sound and completes the file, synced to the disk. Throws;
  // after a failure the file is removed.
  void close();

  // Failure seam for tests: asked before every write to a file of the writer (the frames are
  // written to the path with ".frames" added, then joined with the sound at the path) with the
  // offset written at; a non-empty answer makes that write fail with it as the reason (a disk
  // filling up).
  using WriteHook = std::function<QString(const QString &path, qint64 offset)>;
  static void setWriteHook(WriteHook hook);

private:
  struct Imp;
  std::unique_ptr<Imp> m_imp;
};
using TLevelWriterP = TSmartPointerT<TLevelWriter>;
