#include "app/progressdialogreporter.h"

#include "app/tapp.h"
#include "msgbox.h"

#include <QApplication>
#include <QProgressDialog>

ProgressDialogReporter::ProgressDialogReporter(QWidget *parent) : m_parent(parent) {}
ProgressDialogReporter::~ProgressDialogReporter() = default;

void ProgressDialogReporter::warning(const QString &text) { MsgBox(LkWarning, text); }

void ProgressDialogReporter::startProgress(const QString &label, int maximum) {
  m_dialog =
      std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, maximum, m_parent,
                                        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  m_dialog->setWindowTitle(TApp::instance()->getApplicationTitle());
  m_dialog->setWindowModality(Qt::ApplicationModal);
  m_dialog->setMinimumDuration(400);
  m_dialog->setMinimumWidth(300);
  m_dialog->setValue(0);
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
