#pragma once

class QDialog;
class QWidget;

// Modal dialogs that open in front of the window the user works in, under any window manager.
namespace FrontDialog {

// The window a dialog stands over: the one given or the active one, or the nearest window holding
// it that stays in sight (a progress box closes for the dialog).
QWidget *owner(QWidget *parent);

// Runs the dialog modally (application-modal unless it has a modality of its own) as a child
// window of owner(parent), so that the window manager keeps it above that window, raised and
// given the focus when shown. The dialog's own parent is given back afterwards. Returns what
// QDialog::exec() returns.
int exec(QDialog *dialog, QWidget *parent = nullptr);

} // namespace FrontDialog
