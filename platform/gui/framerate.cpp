/*
 * Keeps a frame rate of at least 1, signals real changes and offers one shared instance made on
 * first use.
 */
#include "framerate.h"

#include <algorithm>

FrameRate::FrameRate(int fps, QObject *parent) : QObject(parent), m_fps(std::max(1, fps)) {}

void FrameRate::setFPS(int fps) {
  fps = std::max(1, fps);
  if (fps == m_fps) return;
  m_fps = fps;
  Q_EMIT changed();
}

FrameRate *FrameRate::current() {
  static FrameRate rate;
  return &rate;
}
