#pragma once

#include <QLineEdit>

// A line edit that announces when it gains the keyboard focus.
class LkLineEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit LkLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

signals:
  void focusIn();

protected:
  void focusInEvent(QFocusEvent *e) override {
    QLineEdit::focusInEvent(e);
    emit focusIn();
  }
};
