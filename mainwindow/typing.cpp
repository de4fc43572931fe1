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

const char *const GreysMenus = "plotvaneGreysMenus";

// Whether the main window's menus are greyed while the field types: it asked for it, or it sits in
// a popup that such a field opened (a caption's format bar), whose typing goes on in the field
// once the popup closes.
bool greysMenus(const QWidget *field) {
  bool inPopup = false;
  for (const QWidget *w = field; w; w = w->parentWidget()) {
    if (w->property(GreysMenus).toBool()) return w == field || inPopup;
    if (w->isWindow()) {
      if (w->windowType() != Qt::Popup) return false;
      inPopup = true;
    }
  }
  return false;
}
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

void Typing::greyMenusWhileTyping(QWidget *field) { field->setProperty(GreysMenus, true); }

void Typing::followFields(FieldKeys *keys) {
  QObject::connect(keys, &FieldKeys::fieldChanged, keys, [](QWidget *field) {
    // Not while the window is torn down.
    if (MainWindow *w = MainWindow::current()) w->setMenuBarEnabled(!greysMenus(field));
  });
}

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
