#include "mainwindow/typing.h"

#include "fieldkeys.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QStackedWidget>

#include <algorithm>

namespace {
// What takes typed text takes input methods: line and text editors, the Type tool's editor.
bool takesTyping(const QWidget *w) { return w && w->testAttribute(Qt::WA_InputMethodEnabled); }

// Greys the main window's menu bar for as long as a field has the keyboard focus (itself or in a
// popup it opened), and gives it back when the field no longer has it, is hidden or deleted. A
// menu opened over the window leaves the focus where it was, so it shows what the field leaves
// the menus. Only the watch that holds lets go: a field hidden without the focus leaves another
// field's hold alone.
class MenuGreying : public QObject {
public:
  explicit MenuGreying(QWidget *field) : QObject(field), m_field(field) {
    field->installEventFilter(this);
    // The field hears of no focus that moves on while a menu is open over it (its typing ended
    // as the menu opened): the application tells of every move.
    connect(qApp, &QApplication::focusChanged, this, &MenuGreying::follow);
  }
  // The field may go without a focus-out.
  ~MenuGreying() override { setHeld(false); }

  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Hide: follow(); break;
    default: break;
    }
    return false;
  }

private:
  void setHeld(bool held) {
    if (held == m_held) return;
    m_held = held;
    if (MainWindow *w = MainWindow::current()) w->setMenuBarEnabled(!held);
  }
  void follow() { setHeld(m_field->isVisible() && isFieldsFocus(QApplication::focusWidget())); }
  // The field itself, or a widget of a popup it opened (a caption's format bar), whose keys the
  // field keeps: typing goes on there and in the field once the popup closes.
  bool isFieldsFocus(const QWidget *focus) const {
    bool inPopup = false;
    for (const QWidget *w = focus; w; w = w->parentWidget()) {
      if (w == m_field) return w == focus || inPopup;
      if (w->isWindow()) {
        if (w->windowType() != Qt::Popup) return false;
        inPopup = true;
      }
    }
    return false;
  }

  QWidget *m_field;
  bool m_held = false;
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
  FieldKeys::endTyping(field);
}

void Typing::greyMenusWhileFocused(QWidget *field) { new MenuGreying(field); }

bool Typing::openMenuOfKey(QWidget *field, int key, Qt::KeyboardModifiers modifiers) {
  MainWindow *w = MainWindow::current();
  if (!w || field->window() != w || modifiers != Qt::AltModifier) return false;
  const QKeySequence keys(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
  const QList<QAction *> menus = w->menuBar()->actions();
  const auto menu = std::find_if(menus.begin(), menus.end(), [&keys](const QAction *a) {
    return a->isVisible() && QKeySequence::mnemonic(a->text()) == keys;
  });
  if (menu == menus.end()) return false;
  end();
  // The menus come back as the field lets go of the focus.
  if (w->menuBar()->isEnabled() && (*menu)->isEnabled()) w->menuBar()->setActiveAction(*menu);
  return true;
}
