/*
 * Shows an export's messages as boxes and its progress in a dialog that exists from
 * startProgress() to endProgress(). In between, setProgress() updates the dialog and returns false
 * once the user has cancelled; with no dialog it returns true, so the export goes on.
 */
#include "app/progressdialogreporter.h"

#include "app/tapp.h"
#include "msgbox.h"
#include "progressbox.h"

#include <QApplication>

ProgressDialogReporter::ProgressDialogReporter(QWidget *parent, bool cancellable)
    : m_parent(parent), m_cancellable(cancellable) {}
ProgressDialogReporter::~ProgressDialogReporter() = default;

void ProgressDialogReporter::warning(const QString &text) { MsgBox(LkWarning, text); }

void ProgressDialogReporter::done(const ExportClosing &closing) {
  const QString text = closing.message();
  // A closing without text ends silently.
  if (!text.isEmpty()) MsgBox(closing.isWarning() ? LkWarning : LkInformation, text);
}

void ProgressDialogReporter::startProgress(const QString &label, int maximum) {
  m_dialog =
      std::make_unique<ProgressBox>(m_parent, TApp::instance()->getApplicationTitle(), label, 0,
                                    maximum, m_cancellable ? QObject::tr("Cancel") : QString());
}

void ProgressDialogReporter::setProgressLabel(const QString &label) {
  if (m_dialog) m_dialog->setLabelText(label);
}

bool ProgressDialogReporter::setProgress(int value) {
  if (!m_dialog) return true;
  m_dialog->setValue(value);
  // The export keeps this thread busy, so pending events are run here to let a click on Cancel
  // arrive before the flag is read. Other waiting events run too.
  QApplication::processEvents();
  return !m_dialog->isCancelled();
}

void ProgressDialogReporter::endProgress() { m_dialog.reset(); }

namespace ExportProgress {
namespace {
// Created on first use, so it is ready however early a factory is installed.
Factory &factory() {
  static Factory f;
  return f;
}
} // namespace

Factory setFactory(Factory f) {
  Factory old = std::move(factory());
  factory() = std::move(f);
  return old;
}

std::unique_ptr<ExportReporter> makeReporter(QWidget *parent) {
  if (factory()) return factory()(parent);
  return std::make_unique<ProgressDialogReporter>(parent);
}
} // namespace ExportProgress
