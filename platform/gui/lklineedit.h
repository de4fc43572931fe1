#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

// A line edit that announces when it gains the keyboard focus. Where Escape takes the edit back
// (setEscapeCancels), Escape is the field's own while it has the focus, so that no shortcut of
// the window takes it, and it is announced as editingCancelled; elsewhere Escape goes on to the
// dialog or window around the field, as for any line edit.
class LkLineEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit LkLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

  void setEscapeCancels(bool on) { m_escapeCancels = on; }

signals:
  void focusIn();
  void editingCancelled();

protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::ShortcutOverride && cancels(static_cast<QKeyEvent *>(e))) {
      e->accept();
      return true;
    }
    return QLineEdit::event(e);
  }
  void keyPressEvent(QKeyEvent *e) override {
    if (!cancels(e)) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    e->accept();
    emit editingCancelled();
  }
  void focusInEvent(QFocusEvent *e) override {
    QLineEdit::focusInEvent(e);
    emit focusIn();
  }

private:
  bool cancels(const QKeyEvent *e) const {
    return m_escapeCancels && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
  }

  bool m_escapeCancels = false;
};
