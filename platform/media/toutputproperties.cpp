/*
 * Makes the mov and avi format settings on demand, and maps a quality of 0 to 100 onto the scales
 * of the H.264 and Motion JPEG encoders.
 */
#include "toutputproperties.h"

#include "tlevelwriter.h"

#include <algorithm>
#include <cmath>

struct TOutputProperties::Format {
  TStringProperty codec, sound;
  TDoubleProperty quality;
  // Declared last, so it is destroyed before the properties bound to it.
  TPropertyGroup group;

  explicit Format(const std::string &ext)
      : codec(TMovieFormat::Codec, codecs(ext).front()),
        sound(TMovieFormat::SoundCodec, soundCodecs(ext).front()),
        quality(TMovieFormat::Quality, 0, 100, 75) {
    group.bind(codec);
    group.bind(quality);
    group.bind(sound);
  }
};

TOutputProperties::TOutputProperties() = default;
TOutputProperties::~TOutputProperties() = default;

TPropertyGroup *TOutputProperties::getFileFormatProperties(const std::string &ext) {
  if (ext != "mov" && ext != "avi") return nullptr;
  // The map holds pointers, so a group handed out keeps its address when another type is added.
  std::unique_ptr<Format> &f = m_formats[ext];
  if (!f) f = std::make_unique<Format>(ext);
  return &f->group;
}

std::vector<std::wstring> TOutputProperties::codecs(const std::string &ext) {
  if (ext == "avi") return {TMovieFormat::MotionJpeg};
  return {TMovieFormat::H264, TMovieFormat::Animation, TMovieFormat::Png, TMovieFormat::MotionJpeg};
}

std::vector<std::wstring> TOutputProperties::soundCodecs(const std::string &ext) {
  if (ext == "avi") return {TMovieFormat::Pcm};
  return {TMovieFormat::Aac, TMovieFormat::Pcm};
}

// 100 is visually lossless (crf 0 would be mathematically lossless, which players refuse).
int TOutputProperties::h264Crf(double quality) {
  // 75 gives 51 - 30.75 = 20.25, so crf 20; 0 gives 51.
  return int(std::lround(std::clamp(51.0 - 0.41 * std::clamp(quality, 0.0, 100.0), 10.0, 51.0)));
}

int TOutputProperties::mjpegQScale(double quality) {
  // 75 gives 2 + 7.25, so 9; 100 gives 2 and 0 gives 31.
  return int(std::lround(2 + 29 * (100 - std::clamp(quality, 0.0, 100.0)) / 100));
}
