#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/settingskeys.h"
#include "layout/printpreview.h"
#include "mainwindow/mainwindow.h"
#include "xsheet/xsheetwindow.h"

#include <QScreen>
#include <QWindow>

namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window's frame as the windowing system reports it: QWidget::frameGeometry() keeps a copy
// that lags behind the window manager (the client rectangle, or a 1x1 frame, for a while).
QRect frameOf(const QWidget *w) {
  const QWindow *handle = w->windowHandle();
  return handle ? handle->frameGeometry() : w->frameGeometry();
}

// Whether the window is on screen with the window manager's frame around it, the widget and its
// native window agreeing on where it is.
bool framed(const QWidget *w) {
  const QWindow *handle = w->windowHandle();
  return w->isVisible() && handle && handle->isExposed() && !handle->frameMargins().isNull() &&
         handle->geometry() == w->geometry();
}

// Whether the window, once the window manager has framed it and the program has settled it, lies
// inside the screen's available area, frame and title bar included (and, when given, fills it).
bool framedInside(QWidget *w, const QSize &frameSize = QSize()) {
  return plotvane_test::waitForBackground([w, frameSize] {
    return framed(w) && available().contains(frameOf(w)) &&
           (frameSize.isEmpty() || frameOf(w).size() == frameSize);
  });
}

QString where(const QWidget *w) {
  const QRect f = frameOf(w);
  return QStringLiteral("%1: frame %2x%3 at %4,%5 on a screen of %6x%7")
      .arg(w->windowTitle())
      .arg(f.width())
      .arg(f.height())
      .arg(f.x())
      .arg(f.y())
      .arg(available().width())
      .arg(available().height());
}

// Whether the main window's title bar and menu bar are in reach: its frame starts inside the
// screen's available area (a screen smaller than its minimum size cannot hold all of it).
bool titleBarInside(QWidget *w) {
  return plotvane_test::waitForBackground(
      [w] { return framed(w) && available().contains(frameOf(w).topLeft()); });
}

} // namespace

// The main window's own windows on a desktop with a window manager, on a screen of the size the
// test is run with (a laptop's 1280x800): each opens whole inside the screen, title bar included,
// and the ones opened together do not cover each other exactly.
class TestWindowPlacement : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_window;

  // The main window as start-up shows it.
  void openMainWindow() {
    m_window = std::make_unique<MainWindow>();
    fixture::openStoryBoard(m_window.get(), {{5, 5}});
    TApp::instance()->restoreMainWindowGeometry();
    m_window->show();
    QVERIFY(plotvane_test::waitForWindowExposed(m_window.get()));
  }
  QWidget *open(const char *action) {
    m_window->getAction(action)->trigger();
    const QString title = QString::fromLatin1(action);
    QWidget *w = title == "&Preview"       ? m_window->getDockPreview()
                 : title == "Page &Layout" ? static_cast<QWidget *>(m_window->getPrintPreview())
                                           : m_window->getXSheetWindow();
    return w && plotvane_test::waitForWindowExposed(w) ? w : nullptr;
  }

private Q_SLOTS:
  void init() { m_settings.clear(); }
  void cleanup() { fixture::closeWindow(m_window); }

  void windowsOpenInsideTheScreen() {
    openMainWindow();
    QVERIFY2(titleBarInside(m_window.get()), qPrintable(where(m_window.get())));
    QWidget *layout = open("Page &Layout");
    QWidget *sheet = open("&Exposure Sheet Editor");
    QWidget *preview = open("&Preview");
    for (QWidget *w : {layout, sheet, preview}) {
      QVERIFY(w);
      QVERIFY2(framedInside(w), qPrintable(where(w)));
    }
    QVERIFY2(frameOf(layout).topLeft() != frameOf(sheet).topLeft(),
             qPrintable(where(layout) + " / " + where(sheet)));
  }

  // Stored on a larger monitor: the windows come back inside this one, as large as it allows.
  void storedGeometryBroughtInside() {
    QWidget big;
    big.setGeometry(QRect(QPoint(900, 700), available().size() + QSize(300, 200)));
    for (const QString &key :
         {SettingsKeys::previewerGeometry(), SettingsKeys::printPreviewGeometry(),
          SettingsKeys::mainWindowGeometry()})
      QSettings().setValue(SettingsKeys::preferencesGroup() + "/" + key, big.saveGeometry());
    openMainWindow();
    QVERIFY2(titleBarInside(m_window.get()), qPrintable(where(m_window.get())));
    for (const char *action : {"Page &Layout", "&Preview"}) {
      QWidget *w = open(action);
      QVERIFY(w);
      QVERIFY2(framedInside(w, available().size()), qPrintable(where(w)));
    }
  }
};

PLOTVANE_TEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
