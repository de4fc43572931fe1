#include "app/intlineedit.h"

#include <QIntValidator>

void IntLineEdit::setIntValidator(QIntValidator *v) {
  validator = v;
  setValidator(v);
}

void IntLineEdit::focusOutEvent(QFocusEvent *e) {
  QString t = text();
  int pos = 0;
  if (validator && validator->validate(t, pos) == QValidator::Acceptable)
    restoreValue = t.toInt();
  else
    setText(QString::number(restoreValue));
  QLineEdit::focusOutEvent(e);
}
