#pragma once

#include "export/exportreporter.h"

#include "progressbox.h"

#include <functional>
#include <memory>

class QWidget;

// An export's progress as the application-modal progress dialog with a Cancel button (without
// cancel: a window-modal one without a button), its warnings and its closing message as message
// boxes captioned with the application title.
class ProgressDialogReporter : public ExportReporter {
public:
  explicit ProgressDialogReporter(QWidget *parent, bool cancellable = true);
  ~ProgressDialogReporter() override;
  void warning(const QString &text) override;
  void done(const ExportClosing &closing) override;
  void startProgress(const QString &label, int maximum) override;
  void setProgressLabel(const QString &label) override;
  bool setProgress(int value) override;
  void endProgress() override;

  ProgressBox *dialog() const { return m_dialog.get(); }

private:
  QWidget *m_parent;
  bool m_cancellable;
  std::unique_ptr<ProgressBox> m_dialog;
};

// Where the windows get the reporter of an export they run: a ProgressDialogReporter, or what a
// test installs in its place to see the progress, answer the warnings and cancel.
namespace ExportProgress {
using Factory = std::function<std::unique_ptr<ExportReporter>(QWidget *parent)>;
// An empty factory puts the progress dialog back; returns the previous one.
Factory setFactory(Factory factory);
std::unique_ptr<ExportReporter> makeReporter(QWidget *parent = nullptr);
} // namespace ExportProgress
