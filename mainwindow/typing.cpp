#include "mainwindow/typing.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"

#include <QApplication>
#include <QEvent>
#include <QStackedWidget>

namespace {
// What takes typed text takes input methods: line and text editors, the Type tool's editor.
bool takesTyping(const QWidget *w) { return w && w->testAttribute(Qt::WA_InputMethodEnabled); }

// Watches a field's focus for the menu bar. Only the watch that greyed the menus brings them
// back: a field hidden without the focus leaves another field's greying alone.
class MenuGreying : public QObject {
public:
  explicit MenuGreying(QWidget *field) : QObject(field) { field->installEventFilter(this); }
  // Deleted with its field: the menus come back also when no focus-out reached the filter.
  ~MenuGreying() override { setGreyed(false); }

  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
    case QEvent::FocusIn: setGreyed(true); break;
    case QEvent::FocusOut:
    case QEvent::Hide: setGreyed(false); break;
    default: break;
    }
    return false;
  }

private:
  void setGreyed(bool greyed) {
    if (greyed == m_greyed) return;
    m_greyed = greyed;
    if (MainWindow *w = MainWindow::current()) w->setMenuBarEnabled(!greyed);
  }

  bool m_greyed = false;
};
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

void Typing::greyMenusWhileFocused(QWidget *field) { new MenuGreying(field); }
