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
  void setProgressLabel(const QString &label) override;
  bool setProgress(int value) override;
  void endProgress() override;

private:
  QWidget *m_parent;
  std::unique_ptr<QProgressDialog> m_dialog;
};

// The settings of a movie export as the preferences say: labels, their position, the objects,
// the movie settings kept by the application for the format.
void fillMovieExportSettings(MovieExportSettings &settings, bool quickTime);

// Exports a QuickTime or AVI animatic of the current storyboard as the preferences say: labels,
// their position, the objects, the movie settings kept by the application.
ExportCmd::ExportResult runMovieExport(const QString &path, int from, int to, int shrink,
                                       bool quickTime);
