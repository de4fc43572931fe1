#pragma once

#include <QMessageBox>

class QLineEdit;

// Small helpers shared by the settings dialogs.
namespace PopupUtils {

// The field's text as an integer when it is a number within the range of the field's integer
// validator. Otherwise (empty, zero or out of range) the fallback, brought into that range, which
// the field then shows again: no dialog hands on a size or interval that later code divides by.
int intFieldValue(QLineEdit *field, int fallback);

// A warning box captioned with the application title, with the given standard buttons; returns
// the button pressed (NoButton when the box is closed without one). It goes through MsgBox.
QMessageBox::StandardButton
warning(QWidget *parent, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace PopupUtils
