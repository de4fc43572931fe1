#pragma once

#include "tfilepath.h"
#include "tsound.h"

#include <QByteArray>
#include <QString>

// Reads sound files through libsndfile: WAV, AIFF and the other formats it knows, in the rates
// and channel counts that can be played (TSoundTrackFormat::isPlayable).
class TSoundTrackReader {
public:
  // True with the file's track. False, leaving track as it was, for an empty path or a sound too
  // long to hold. Throws TException with a message for a missing, unreadable, truncated or
  // non-audio file, and for a sound that cannot be played, before its samples are read. Integer
  // samples keep their size (8-bit WAV stays unsigned); floating-point files become 32-bit
  // integers, compressed ones 16-bit.
  static bool load(const TFilePath &path, TSoundTrackP &track);
};

// Writes sound files.
class TSoundTrackWriter {
public:
  // Writes the track as a WAV file (the path must end in ".wav") in its own rate, channels and
  // sample size (8-bit as unsigned, as WAV stores it). The file is replaced only once the new one
  // is complete. On failure returns false and, when asked, the reason.
  static bool save(const TFilePath &path, const TSoundTrackP &track, QString *error = nullptr);
  // The same WAV file's bytes, made in memory for a caller that writes them itself.
  static bool encode(const TSoundTrackP &track, QByteArray *wav, QString *error = nullptr);
};
