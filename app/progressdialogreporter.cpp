#include "app/progressdialogreporter.h"

#include "app/tapp.h"
#include "msgbox.h"

#include <QApplication>
#include <QProgressDialog>

ProgressDialogReporter::ProgressDialogReporter(QWidget *parent, bool cancellable)
    : m_parent(parent), m_cancellable(cancellable) {}
ProgressDialogReporter::~ProgressDialogReporter() = default;

void ProgressDialogReporter::warning(const QString &text) { MsgBox(LkWarning, text); }

void ProgressDialogReporter::startProgress(const QString &label, int maximum) {
  m_dialog = std::make_unique<QProgressDialog>(
      label, m_cancellable ? QObject::tr("Cancel") : QString(), 0, maximum, m_parent,
      Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  if (!m_cancellable) m_dialog->setCancelButton(nullptr);
  m_dialog->setWindowTitle(TApp::instance()->getApplicationTitle());
  m_dialog->setWindowModality(m_cancellable ? Qt::ApplicationModal : Qt::WindowModal);
  m_dialog->setMinimumDuration(400);
  m_dialog->setMinimumWidth(300);
  m_dialog->setValue(0);
}

void ProgressDialogReporter::setProgressLabel(const QString &label) {
  if (m_dialog) m_dialog->setLabelText(label);
}

bool ProgressDialogReporter::setProgress(int value) {
  if (!m_dialog) return true;
  m_dialog->setValue(value);
  QApplication::processEvents();
  return !m_dialog->wasCanceled();
}

void ProgressDialogReporter::endProgress() { m_dialog.reset(); }

namespace ExportProgress {
namespace {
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
