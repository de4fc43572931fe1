#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

// A field that names something in place (a layer tab, a column title, a track). Return or a
// click elsewhere gives the name (editingFinished); Escape takes the editing back
// (editingCancelled), as in every editor of the desktop. Escape is the field's own while it has
// the focus: no shortcut of the window takes it.
class LkNameEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit LkNameEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

signals:
  void editingCancelled();

protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::ShortcutOverride && isEscape(static_cast<QKeyEvent *>(e))) {
      e->accept();
      return true;
    }
    return QLineEdit::event(e);
  }
  void keyPressEvent(QKeyEvent *e) override {
    if (!isEscape(e)) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    e->accept();
    emit editingCancelled();
  }

private:
  static bool isEscape(const QKeyEvent *e) {
    return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
  }
};
