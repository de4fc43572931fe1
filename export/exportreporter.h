#pragma once

#include "export/exportclosing.h"

#include <QString>

// What an export tells the window that runs it: warnings for the user, its progress, through
// which the user can cancel, and its closing once it is done. The window decides how each is
// shown.
class ExportReporter {
public:
  virtual ~ExportReporter() = default;
  virtual void warning(const QString &text) = 0;
  // The export is done: where it wrote and what else to tell (ExportClosing::message).
  virtual void done(const ExportClosing &closing) = 0;
  // Progress from 0 to maximum under the label.
  virtual void startProgress(const QString &label, int maximum) = 0;
  // A new label for the progress under way.
  virtual void setProgressLabel(const QString &label) { (void)label; }
  // False once the user has cancelled.
  virtual bool setProgress(int value) = 0;
  virtual void endProgress() = 0;
};
