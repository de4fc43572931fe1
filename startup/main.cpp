#include "app/settingskeys.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/screentour.h"
#include "startup/appsetup.h"
#include "startup/startup.h"

#include "msgbox.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// Test runs ask for pictures of the splash and the window and for the window to close itself:
// PLOTVANE_TEST_SHOTS names a folder for the pictures, PLOTVANE_TEST_CLOSE_MS the time the
// window stays open. PLOTVANE_TEST_TOUR names a folder for a walk through the main window
// (menus, layouts, full screen) with the document PLOTVANE_TEST_DOCUMENT open; the window closes
// after it. None is set in normal use.
struct TestRun {
  QString shotFolder = qEnvironmentVariable("PLOTVANE_TEST_SHOTS");
  int closeAfterMs = qEnvironmentVariableIntValue("PLOTVANE_TEST_CLOSE_MS");
  QString tourFolder = qEnvironmentVariable("PLOTVANE_TEST_TOUR");
  QString tourDocument = qEnvironmentVariable("PLOTVANE_TEST_DOCUMENT");
  bool tourFailed = false;
  int shots = 0;

  void shoot(QWidget *w, const QString &name) {
    if (shotFolder.isEmpty()) return;
    QDir().mkpath(shotFolder);
    QPixmap picture;
    if (QScreen *screen = w->screen()) picture = screen->grabWindow(w->winId());
    if (picture.isNull()) picture = w->grab();
    picture.save(
        QStringLiteral("%1/%2-%3.png").arg(shotFolder).arg(++shots, 2, 10, QChar('0')).arg(name));
  }
};

void showMessage(QSplashScreen &splash, const char *text, TestRun &test) {
  splash.showMessage(QObject::tr(text), Qt::AlignLeft, Qt::black);
  QCoreApplication::processEvents();
  test.shoot(&splash, QStringLiteral("splash"));
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  TestRun test;

  QPixmap splashPicture(QStringLiteral(":/splash.png"));
  QSplashScreen splash(splashPicture);
  splash.show();
  QCoreApplication::processEvents();

  showMessage(splash, QT_TRANSLATE_NOOP("QObject", "Initializing Environment..."), test);

  Startup::setApplicationNames();
  const QString language =
      Startup::languageFolderName(QSettings().value(SettingsKeys::languagePath()).toString());

  showMessage(splash, QT_TRANSLATE_NOOP("QObject", "Loading Libraries..."), test);
  const QString cacheError = initCelvioLib();
  // Start-up goes on without the folder; the user is told.
  if (!cacheError.isEmpty()) MsgBox(LkWarning, cacheError);

  showMessage(splash, QT_TRANSLATE_NOOP("QObject", "Loading Translator ..."), test);
  TApp *tapp = TApp::instance();
  AppSetup::install();
  const QString translationFolder = tapp->getLanguagePath().getQString() + "/" + language;
  // A translator that finds no file is installed all the same and translates nothing.
  QTranslator configTranslator, guiTranslator;
  Startup::loadTranslator(configTranslator, QStringLiteral("config"), translationFolder);
  QCoreApplication::installTranslator(&configTranslator);
  Startup::loadTranslator(guiTranslator, QStringLiteral("lkgui"), translationFolder);
  QCoreApplication::installTranslator(&guiTranslator);
  tapp->updateToolsPropertiesTranslation();
  QCoreApplication::processEvents();

  auto window = std::make_unique<MainWindow>(nullptr, Qt::WindowFlags());

  showMessage(splash, QT_TRANSLATE_NOOP("QObject", "Loading Styles ..."), test);
  app.setStyleSheet(Startup::readStyleSheet(Startup::bundleFolder() + "/sbqss/sbstyle.qss"));

  splash.finish(window.get());
  window->checkForUpdates();
  tapp->restoreMainWindowGeometry();
  window->show();
  QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

  if (test.closeAfterMs > 0) {
    QTimer::singleShot(test.closeAfterMs, window.get(), [&test, &window] {
      test.shoot(window.get(), QStringLiteral("window"));
      window->close();
    });
  }

  if (!test.tourFolder.isEmpty()) {
    QTimer::singleShot(500, window.get(), [&test, &window] {
      test.tourFailed = !ScreenTour::run(window.get(), test.tourFolder, test.tourDocument);
      window->close();
    });
  }

  const int result = app.exec();
  window.reset();
  QCoreApplication::removeTranslator(&guiTranslator);
  QCoreApplication::removeTranslator(&configTranslator);
  return test.tourFailed ? 1 : result;
}
