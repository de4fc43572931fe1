#include "mainwindow/typing.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// What takes typed text takes input methods: line and text editors, the Type tool's editor.
bool takesTyping(const QWidget *w) { return w && w->testAttribute(Qt::WA_InputMethodEnabled); }

// Holds something of the main window for as long as a field has the keyboard focus (itself or
// in a popup it opened), and lets it go when it no longer has, is hidden or deleted. A menu
// opened over the window leaves the focus where it was, so it shows what the field leaves the
// menus. Only the watch that holds lets go: a field hidden without the focus leaves another
// field's hold alone.
class FocusHold : public QObject {
public:
  explicit FocusHold(QWidget *field) : QObject(field), m_field(field) {
    field->installEventFilter(this);
    // The field hears of no focus that moves on while a menu is open over it (its typing ended
    // as the menu opened): the application tells of every move.
    connect(qApp, &QApplication::focusChanged, this, &FocusHold::follow);
  }

  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Hide: follow(); break;
    default: break;
    }
    return false;
  }

protected:
  // Subclasses let go in their own destructor: the field may go without a focus-out.
  void setHeld(bool held) {
    if (held == m_held) return;
    m_held = held;
    if (MainWindow *w = MainWindow::current()) held ? hold(w) : letGo(w);
  }
  virtual void hold(MainWindow *w) = 0;
  virtual void letGo(MainWindow *w) = 0;
  QWidget *field() const { return m_field; }

private:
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

// The whole menu bar greyed.
class MenuGreying : public FocusHold {
public:
  using FocusHold::FocusHold;
  ~MenuGreying() override { setHeld(false); }

protected:
  void hold(MainWindow *w) override { w->setMenuBarEnabled(false); }
  void letGo(MainWindow *w) override { w->setMenuBarEnabled(true); }
};

// Whether the field keeps the key sequence for itself while it has the focus, as it tells the
// window before any shortcut is looked up.
bool takes(QWidget *field, const QKeySequence &keys) {
  if (keys.count() != 1) return false;
  QKeyEvent e(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
  e.ignore();
  QCoreApplication::sendEvent(field, &e);
  return e.isAccepted();
}

void menuItems(const QList<QAction *> &actions, QList<QAction *> &out) {
  for (QAction *a : actions)
    if (a->menu())
      menuItems(a->menu()->actions(), out);
    else
      out << a;
}

// The menu items' shortcuts that the field takes, put aside.
class TakenShortcuts : public FocusHold {
public:
  using FocusHold::FocusHold;
  ~TakenShortcuts() override { setHeld(false); }

protected:
  void hold(MainWindow *w) override {
    QList<QAction *> items;
    menuItems(w->menuBar()->actions(), items);
    for (QAction *a : std::as_const(items)) {
      const QList<QKeySequence> keys = a->shortcuts();
      if (std::none_of(keys.begin(), keys.end(),
                       [this](const QKeySequence &k) { return takes(field(), k); }))
        continue;
      m_aside.push_back({a, keys});
      a->setShortcuts(QList<QKeySequence>());
    }
  }
  void letGo(MainWindow *) override {
    for (const auto &[action, keys] : m_aside)
      if (action) action->setShortcuts(keys);
    m_aside.clear();
  }

private:
  std::vector<std::pair<QPointer<QAction>, QList<QKeySequence>>> m_aside;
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

void Typing::putAsideTakenShortcutsWhileFocused(QWidget *field) { new TakenShortcuts(field); }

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
