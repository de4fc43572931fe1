#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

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
} // namespace fixture
