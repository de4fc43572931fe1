#pragma once

#include "export/exportreporter.h"
#include "export/movieexport.h"

#include <memory>

class QProgressDialog;
class QWidget;

// An export's progress as the application-modal progress dialog with a Cancel button, and its
// warnings as message boxes captioned with the application title.
class ProgressDialogReporter : public ExportReporter {
public:
  explicit ProgressDialogReporter(QWidget *parent);
  ~ProgressDialogReporter() override;
  void warning(const QString &text) override;
  void startProgress(const QString &label, int maximum) override;
  bool setProgress(int value) override;
  void endProgress() override;

private:
  QWidget *m_parent;
  std::unique_ptr<QProgressDialog> m_dialog;
};

// Exports a QuickTime or AVI animatic of the current storyboard as the preferences say: labels,
// their position, the objects, the movie settings kept by the application.
ExportCmd::ExportResult runMovieExport(const QString &path, int from, int to, int shrink,
                                       bool quickTime);
