#pragma once

#include "tproperty.h"

#include <map>
#include <memory>
#include <string>

// The format settings of the files the program writes: one property group per file type,
// made with the type's defaults when first asked for and kept for the run.
class TOutputProperties {
public:
  TOutputProperties();
  ~TOutputProperties();
  TOutputProperties(const TOutputProperties &) = delete;
  TOutputProperties &operator=(const TOutputProperties &) = delete;

  // The settings of "mov" (codec, quality, sound codec) or "avi" (quality); null for a type
  // without settings.
  TPropertyGroup *getFileFormatProperties(const std::string &ext);

  // The codec choices a type offers, the first the default.
  static std::vector<std::wstring> codecs(const std::string &ext);
  static std::vector<std::wstring> soundCodecs(const std::string &ext);

  // Quality 0 (smallest file) to 100 (best picture) as the encoders' own scales.
  static int h264Crf(double quality);
  static int mjpegQScale(double quality);

  // Frames per second of what is rendered with these settings.
  double getFrameRate() const { return m_frameRate; }
  void setFrameRate(double fps) { m_frameRate = fps; }

private:
  double m_frameRate = 24;
  struct Format;
  std::map<std::string, std::unique_ptr<Format>> m_formats;
};
