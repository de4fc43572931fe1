/*
 * Gathers view steps into one run: changed() restarts clock and timer, and onTimeout() ends the
 * run once no button is held and the gap has passed.
 */
#include "tools/viewchanges.h"

#include "model/sketch.h"

#include <utility>

ViewChanges::ViewChanges(std::function<bool()> held, QObject *parent)
    : QObject(parent), m_held(std::move(held)) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &ViewChanges::onTimeout);
}

void ViewChanges::changed(Sketch *sketch) {
  if (m_sketch && m_sketch != sketch) end();
  m_sketch = sketch;
  m_sinceStep.start();
  m_timer.start(kGapMs);
}

void ViewChanges::onTimeout() {
  // A drag goes on: its release ends it.
  if (m_held()) {
    m_timer.start(kGapMs);
    return;
  }
  // A timer may come a little early.
  const qint64 since = m_sinceStep.getTotalTime();
  // After 390 ms it waits 10 more.
  if (since >= 0 && since < kGapMs) {
    m_timer.start(int(kGapMs - since));
    return;
  }
  end();
}

void ViewChanges::end() {
  m_timer.stop();
  m_sinceStep.stop();
  // The pointer is cleared before the call, so a repeated end() announces nothing.
  if (Sketch *sketch = std::exchange(m_sketch, nullptr)) sketch->notifyViewChanged();
}
