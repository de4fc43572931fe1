#pragma once

#include "taffine.h"
#include "texception.h"
#include "timage.h"
#include "traster.h"
#include "tsmartobject.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TSoundTrack;
using TSoundTrackP = TSmartPointerT<TSoundTrack>;

// A Flash (SWF) movie of raster pictures, one placement per frame, with a PCM sound stream.
//
// Coordinates of the matrices: y up, the origin at the centre of the stage; a picture is drawn
// centred on the origin at one unit a pixel. The frames' definitions go to a hidden spool file
// as they arrive, each new picture deflated on the way, so that a long movie is never held in
// memory; writeMovie() then writes the header and the spool. A picture drawn again (the same
// raster image) is placed again, not defined again. Failures throw TImageException.
class TFlash {
public:
  // SWF counts frames in 16 bits.
  static constexpr int MaxFrames = 65535;

  // A stage of the size in pixels for at most frameCount frames a second at the rate, spooling
  // in spoolFolder. Throws for a count or size SWF cannot hold, or a spool that cannot be made.
  TFlash(int width, int height, int frameCount, double frameRate, const QString &spoolFolder);
  ~TFlash();
  TFlash(const TFlash &) = delete;
  TFlash &operator=(const TFlash &) = delete;

  // Off: pictures are stored opaque, over the background colour.
  void enableAlphaChannelForRaster(bool on);
  // Samples a second of the sound stream: 5512, 11025, 22050 or 44100.
  void setSoundRate(int rate);
  void setBackgroundColor(const TPixelRGBM32 &color);
  // The sound under the whole movie, before the first frame; it is stored as 16-bit mono PCM at
  // the sound rate, cut into one block a frame. The second argument is unused.
  void putSound(const TSoundTrackP &track, int);

  // Starts a frame; its matrix is the identity.
  void beginFrame(int frameIndex);
  void multMatrix(const TAffine &m);
  // Places the raster image under the frame's matrix (no colour function is held).
  void draw(const TRasterImageP &image, const void *colorFunction = nullptr);
  // Ends the frame; the last one stops the player there. The other arguments are unused.
  void endFrame(bool isLast, int, bool);
  int getFrameCount() const;

  // Writes the movie of the frames ended so far to the device. Throws.
  void writeMovie(QIODevice *out);

  // Failure seam for tests: asked before each write to the spool (spool true) or the movie with
  // the bytes written so far; a non-empty answer makes the write fail with it as the reason.
  using WriteHook = std::function<QString(bool spool, qint64 offset)>;
  static void setWriteHook(WriteHook hook);

private:
  struct Imp;
  std::unique_ptr<Imp> m_imp;
};
