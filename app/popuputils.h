#pragma once

#include <QMessageBox>

#include <functional>

class QLineEdit;

// Small helpers shared by the settings dialogs.
namespace PopupUtils {

// The field's text as an integer when it is a number within the range of the field's integer
// validator. Otherwise (empty, zero or out of range) the fallback, brought into that range, which
// the field then shows again: no dialog hands on a size or interval that later code divides by.
int intFieldValue(QLineEdit *field, int fallback);

// A warning box captioned with the application title; returns the button pressed.
QMessageBox::StandardButton
warning(QWidget *parent, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Replaces the box by a function that answers in its place (tests); an empty function brings the
// box back. The function gets the parent, caption, text, buttons and default button.
using MessageFunction = std::function<QMessageBox::StandardButton(
    QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
    QMessageBox::StandardButton)>;
void setMessageFunction(const MessageFunction &function);

} // namespace PopupUtils
