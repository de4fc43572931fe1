/*
 * Picks a window in sight, makes it the dialog's parent for the length of a modal run, then
 * restores the former parent.
 */
#include "frontdialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>

namespace FrontDialog {

QWidget *owner(QWidget *parent) {
  QWidget *owner = parent ? parent : QApplication::activeWindow();
  while (owner && (!owner->isVisible() || qobject_cast<QProgressDialog *>(owner)))
    owner = owner->parentWidget();
  return owner ? owner->window() : nullptr;
}

int exec(QDialog *dialog, QWidget *parent) {
  QWidget *over = owner(parent);
  // A dialog that is itself the active window must not become its own parent.
  if (over == dialog) over = nullptr;
  // Guarded, because the old parent may be deleted while the dialog runs; it then reads as null.
  QPointer<QWidget> previous = dialog->parentWidget();
  const Qt::WindowFlags flags = dialog->windowFlags() | Qt::Dialog;
  const bool reparent = over && previous != over;
  if (reparent) dialog->setParent(over, flags);
  if (dialog->windowModality() == Qt::NonModal) dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  QPointer<QDialog> alive = dialog; // one that deletes itself on close is gone afterwards
  const int result = dialog->exec();
  if (alive && reparent) alive->setParent(previous, flags);
  return result;
}

} // namespace FrontDialog
