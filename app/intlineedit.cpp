/*
 * Keeps an integer field on a usable number: when the focus leaves, accepted text becomes the
 * restore value and other text is overwritten with it.
 */
#include "app/intlineedit.h"

#include <QIntValidator>

void IntLineEdit::setIntValidator(QIntValidator *v) {
  validator = v;
  setValidator(v);
}

void IntLineEdit::setValue(int v) {
  setText(QString::number(v));
  restoreValue = v;
}

bool IntLineEdit::isAcceptable() const {
  QString t = text();
  // Without a validator, whatever toInt() can parse counts as acceptable.
  if (!validator) {
    bool ok = false;
    t.toInt(&ok);
    return ok;
  }
  int pos = 0;
  return validator->validate(t, pos) == QValidator::Acceptable;
}

int IntLineEdit::acceptedValue() const { return isAcceptable() ? text().toInt() : restoreValue; }

void IntLineEdit::focusOutEvent(QFocusEvent *e) {
  if (isAcceptable())
    restoreValue = text().toInt();
  else
    setText(QString::number(restoreValue));
  QLineEdit::focusOutEvent(e);
}
