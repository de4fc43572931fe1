#pragma once

#include <QLineEdit>

class QIntValidator;

// An integer field of the export dialogs and the Generate Thumbnails dialog: text its validator
// does not accept (an empty field, 0) is replaced by the last accepted value when the field loses
// the focus. Owners set the restore value whenever they fill the field.
class IntLineEdit : public QLineEdit {
public:
  explicit IntLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

  void setIntValidator(QIntValidator *validator);
  // The text as a decimal number; 0 when it is none.
  int value() const { return text().toInt(); }
  // Shows the value and makes it the restore value.
  void setValue(int value);
  // What the field shows once it has lost the focus: the text's value when the validator
  // accepts it, else the restore value. Read it where a click may come before the focus leaves.
  int acceptedValue() const;
  bool isAcceptable() const;

  int restoreValue = 0;
  QIntValidator *validator = nullptr;

protected:
  void focusOutEvent(QFocusEvent *e) override;
};
