/*
 * Turns what a dialog holds into a value its caller can use directly: a field's text into an
 * integer within the validator's range, and a message box's numbered answer into a Qt standard
 * button.
 */
#include "app/popuputils.h"

#include "msgbox.h"

#include <QCoreApplication>

#include <QIntValidator>
#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace PopupUtils {

int intFieldValue(QLineEdit *field, int fallback) {
  // A field with no validator, or with one of another kind, gets the whole int range.
  const auto *validator = qobject_cast<const QIntValidator *>(field->validator());
  const int bottom = validator ? validator->bottom() : INT_MIN;
  const int top = validator ? validator->top() : INT_MAX;
  bool ok = false;
  const int value = field->text().toInt(&ok);
  if (ok && value >= bottom && value <= top) return value;
  // The validator lets through what may still become valid ("", "0", "9999" above 5000).
  const int kept = std::clamp(fallback, bottom, top);
  // With a range of 1 to 100, the text "0" and a fallback of 250 show and return 100.
  field->setText(QString::number(kept));
  return kept;
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  // Through the one message box of the program, so that tests answer it like every other.
  static const std::pair<QMessageBox::StandardButton, const char *> known[] = {
      {QMessageBox::Yes, QT_TRANSLATE_NOOP("PopupUtils", "Yes")},
      {QMessageBox::No, QT_TRANSLATE_NOOP("PopupUtils", "No")},
      {QMessageBox::Ok, QT_TRANSLATE_NOOP("PopupUtils", "OK")},
      {QMessageBox::Cancel, QT_TRANSLATE_NOOP("PopupUtils", "Cancel")}};
  std::vector<QString> texts;
  std::vector<QMessageBox::StandardButton> shown;
  int defaultIndex = 0;
  // The table sets the order of the buttons, and a requested button it does not list is left out.
  for (const auto &[button, label] : known) {
    if (!(buttons & button)) continue;
    texts.push_back(QCoreApplication::translate("PopupUtils", label));
    shown.push_back(button);
    // The size after the push is the button's position counted from 1: Yes and Cancel with Cancel
    // as default give 2.
    if (button == defaultButton) defaultIndex = int(shown.size());
  }
  const int answer = MsgBox(parent, LkWarning, text, texts, defaultIndex);
  // Answers count from 1 as well, so one outside the list must be caught before it is used as an
  // index.
  if (answer < 1 || answer > int(shown.size())) return QMessageBox::NoButton;
  return shown[size_t(answer - 1)];
}

} // namespace PopupUtils
