#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;

// The keys a field keeps from its window while the user types in it. A window installs one,
// naming its undo and redo actions, and from then on it holds for whichever field of the window
// has the keyboard focus: a line field, the field of a number box or of an editable combo box, a
// text box, when it is not read-only. While it holds:
// - the window's undo and redo keys are the field's own undo and redo: a desktop's line edit
//   takes Ctrl+Z and Ctrl+Shift+Z for itself but leaves Ctrl+Y, which would redo a step of the
//   window under the typing;
// - the items of the window's menus whose keys the field takes for itself offer none of them
//   (they act only when clicked);
// - any other key of the window ends the typing first, as a click elsewhere does, then acts.
// A field belongs to the nearest window up its parents that installed the keys: a popup or a tool
// window is part of the window it belongs to; a modal dialog and its fields are not. An editor
// shown in place over a widget is a child of that widget: the window's keys reach no window
// without a parent.
class FieldKeys : public QObject {
  Q_OBJECT
public:
  // How the window ends the typing in one of its fields.
  using Ending = std::function<void(QWidget *field)>;

  FieldKeys(QWidget *window, const QAction *undo, const QAction *redo,
            Ending ending = &FieldKeys::endTyping);
  ~FieldKeys() override;

  // Ends the typing in the field as a click outside it does: the focus goes to the field's window
  // (a field that is a window of its own lets go of it), and the field's own handlers hand on
  // what was typed. Nothing happens when the focus has already left it.
  static void endTyping(QWidget *field);

signals:
  // The field the keys are kept for has changed: the one that now types, or null once none does.
  // The window's other rules for a typing field follow it, so that one watch follows the focus.
  void fieldChanged(QWidget *field);

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void follow();
  void hold(QWidget *field);
  void letGo();
  bool takeOwnKey(QKeyEvent *e);

  QWidget *m_window;
  QList<QKeySequence> m_undoKeys, m_redoKeys;
  Ending m_ending;
  QPointer<QWidget> m_field;
  QMetaObject::Connection m_fieldGone;
  std::vector<std::pair<QPointer<QAction>, QList<QKeySequence>>> m_aside;
};
