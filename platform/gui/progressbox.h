#pragma once

#include <QProgressDialog>

// The progress window of a long job run on the GUI thread: captioned, without a close button,
// shown only once the job has lasted `delay` ms. Without a cancel text it has no button and is
// window-modal over its parent; with one it is application-modal and the user can stop the job.
//
// A progress box never stands in the way of what its job asks or tells: when a message box or
// any other modal window opens while boxes are up, every box is closed first (none waits under
// it, comes up over it later or blocks it), and a job that goes on shows its box again at its
// next step.
class ProgressBox : public QProgressDialog {
  Q_OBJECT
public:
  ProgressBox(QWidget *parent, const QString &title, const QString &label, int minimum, int maximum,
              const QString &cancelText = QString(), int delay = 400);
  ~ProgressBox() override;

  // Whether the user stopped the job, also when the box was closed since.
  bool isCancelled() const { return m_cancelled || wasCanceled(); }

  // Closes every progress box now, pending ones included.
  static void closeAll();

private:
  void suspend();

  bool m_cancelled = false;
};
