/*
 * Shows an empty 1024 by 700 main window and returns the event loop's exit code.
 */
#include "app/appinfo.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName(QString::fromLatin1(AppInfo::applicationName));

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Plotvane"));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
