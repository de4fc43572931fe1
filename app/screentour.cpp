/*
 * Drives the main window through its menus, layouts and full screen and saves a picture of each
 * state as a PNG in one folder. The tour runs first without a document, writing the menu entries
 * to menus.txt on the way, then goes on with the given document loaded. Each picture shows the
 * state left by the steps before it, so their order matters.
 */
#include "app/screentour.h"

#include "mainwindow/docknote.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

namespace {

// Keeps handling events until the time is up; a plain sleep would leave menus and layouts
// unpainted.
void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole screen, so that open menus show over the window.
void shoot(MainWindow *window, const QString &folder, const QString &name) {
  settle(300);
  QScreen *screen = window->screen();
  QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
  // When the screen gives no picture the window draws itself, and a menu open over it is then
  // missing.
  if (picture.isNull()) picture = window->grab();
  picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString entries(const QMenu *menu) {
  QStringList texts;
  for (const QAction *a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-")
              : a->menu()      ? a->text() + QStringLiteral(" >")
                               : a->text());
  return texts.join(QLatin1Char('|'));
}

// Opens each menu of the menu bar in turn, as a click on its title would.
void shootMenus(MainWindow *window, const QString &folder, const QString &prefix,
                QTextStream *list) {
  QMenuBar *bar = window->menuBar();
  for (QAction *title : bar->actions()) {
    QMenu *menu = title->menu();
    if (!menu) continue;
    // This does not wait for the menu to close, so the picture below is taken while it is open.
    bar->setActiveAction(title);
    settle(200);
    // In the first pass a title "&File" ends up as "no-document-menu-file.png".
    QString name = title->text().remove(QLatin1Char('&')).toLower();
    shoot(window, folder, prefix + QStringLiteral("menu-") + name);
    if (list) {
      *list << title->text() << ": " << entries(menu) << '\n';
      for (const QAction *a : menu->actions())
        if (a->menu()) *list << a->text() << ": " << entries(a->menu()) << '\n';
    }
    menu->hide();
    bar->setActiveAction(nullptr);
    settle(100);
  }
}

} // namespace

namespace ScreenTour {

bool run(MainWindow *window, const QString &folder, const QString &document) {
  QDir().mkpath(folder);
  window->raise();
  window->activateWindow();
  shoot(window, folder, QStringLiteral("window-no-document"));
  QFile file(QDir(folder).filePath(QStringLiteral("menus.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream list(&file);
  shootMenus(window, folder, QStringLiteral("no-document-"), &list);
  // Without a document the tour ends here, and that counts as success.
  if (document.isEmpty()) return true;
  if (!window->loadFile(document)) return false;
  shootMenus(window, folder, QStringLiteral("document-"), nullptr);
  // The document's note in the notepad, beside the window.
  window->getAction("&Notepad")->trigger();
  if (QWidget *note = window->getDockNote()) {
    // With the window's top right corner at (1200, 100) and a note 300 wide, the target is (860,
    // 220): subtracting -120 lowers it.
    note->move(window->geometry().topRight() - QPoint(note->width() + 40, -120));
    shoot(window, folder, QStringLiteral("document-notepad"));
    note->hide();
  }
  const char *const layouts[] = {"&Single Panel", "&Columns",          "&Rows",
                                 "&Thumbnails",   "&Timeline Preview", "&Timeline Sketch"};
  for (const char *text : layouts) {
    QAction *layout = window->getAction(text);
    layout->trigger();
    QString name = layout->text().remove(QLatin1Char('&')).toLower().replace(' ', '-');
    shoot(window, folder, QStringLiteral("layout-") + name);
  }
  // Full screen is pictured in this layout, not in the last one of the loop.
  window->getAction("&Columns")->trigger();
  window->getAction("&Full Screen")->trigger();
  shoot(window, folder, QStringLiteral("full-screen"));
  window->getAction("&Full Screen")->trigger();
  shoot(window, folder, QStringLiteral("after-full-screen"));
  return true;
}

} // namespace ScreenTour
