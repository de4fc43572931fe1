#pragma once

#include "tools/viewtools.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class Sketch;

// A canvas's changes of its sketch's view (pan, zoom, rotation), told to the sketch's pictures
// once per gesture rather than at each step: the matrix is stored at every step, so that a save
// or an export takes the view shown, and the pictures follow once the gesture ends. A drag ends
// at its release; wheel steps end once they stop coming for a moment. Whatever reads the pictures
// for the user or saves ends the run first (end()).
class ViewChanges : public QObject {
  Q_OBJECT
public:
  // Milliseconds without a step after which the steps of a wheel are one gesture.
  static constexpr int kGapMs = 400;

  // held: whether a button is down on the canvas, whose release ends the gesture.
  explicit ViewChanges(std::function<bool()> held, QObject *parent = nullptr);

  // The sketch's view changed by a step; a run on another sketch ends first.
  void changed(Sketch *sketch);
  // Ends the run under way: its sketch announces its new view.
  void end();

private:
  void onTimeout();

  std::function<bool()> m_held;
  QPointer<Sketch> m_sketch; // whose view changed since the last announcement
  // Since the last step, on the tools' clock (which tests hold still).
  ToolStopWatch m_sinceStep;
  QTimer m_timer;
};
