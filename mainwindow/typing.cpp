#include "mainwindow/typing.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"

#include <QApplication>
#include <QStackedWidget>

namespace {
// What takes typed text takes input methods: line and text editors, the Type tool's editor.
bool takesTyping(const QWidget *w) { return w && w->testAttribute(Qt::WA_InputMethodEnabled); }
} // namespace

QWidget *Typing::field() {
  QWidget *focus = QApplication::focusWidget();
  if (!takesTyping(focus)) {
    MainWindow *main = MainWindow::current();
    focus = main && !main->isActiveWindow() ? main->focusWidget() : nullptr;
  }
  return takesTyping(focus) ? focus : nullptr;
}

void Typing::end() {
  QWidget *field = Typing::field();
  if (!field) return;
  MainWindow *main = MainWindow::current();
  if (main && field->window() == main)
    PanelView::focusCurrentPanelView(main->getStackedWidget()->currentWidget());
  else
    field->window()->setFocus(Qt::OtherFocusReason);
  // A name edited in a window of its own has no other place in it to send the focus to. A field
  // whose window the desktop has just deactivated still holds the application's focus, which only
  // clearing it takes away.
  if (field->window()->focusWidget() == field || field->hasFocus()) field->clearFocus();
}
