#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace fixture {
// The texts of a menu's entries in order: "-" for a separator, a submenu by its title followed
// by ">".
inline QStringList menuTexts(const QMenu *menu) {
  QStringList texts;
  for (QAction *a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-")
              : a->menu()      ? a->text() + QStringLiteral(" >")
                               : a->text());
  return texts;
}

// The window's menu of that title; null when there is none.
inline QMenu *menuByTitle(QMainWindow &w, const QString &title) {
  for (QAction *a : w.menuBar()->actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

// The window's own action of that text (not one of its menus'); null when there is none.
inline QAction *actionNamed(const QWidget *window, const QString &text) {
  for (QAction *a : window->actions())
    if (a->text() == text) return a;
  return nullptr;
}
} // namespace fixture
