// Random user input over the real main window: clicks, drags, wheel turns, shortcuts, menu
// commands, layout switches, copy and paste, with every dialog closed again by Escape or Return.
// The input is drawn from a seeded generator, and every step is printed before it runs, so a
// crash, a sanitizer report or a window that stops answering can be replayed from the seed.
//
//   plotvane_monkey [--seed N] [--seconds S] [--steps K] document.plv...
//
// Exit status 0 when the time or the steps ran out with the window still answering; a window
// that answers nothing for 30 seconds ends the run with status 3.

#include "startup/appsetup.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"

#include "filedialogs.h"
#include "tsystem.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

std::atomic<qint64> lastBeat{0};
std::atomic<int> currentStep{0};
std::atomic<bool> running{true};

qint64 nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Commands that leave the program or the machine: quitting, the web site and user guide, which
// start the desktop's browser or viewer.
bool excluded(const QAction *a) {
  const QString t = QString(a->text()).remove(QLatin1Char('&'));
  for (const char *word : {"Quit", "Exit", "Web Site", "Online", "User Guide", "Update"})
    if (t.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  return false;
}

// Takes every address the program hands to the desktop (help pages, links, written movies and
// printed pages), so that no browser or viewer starts.
class UrlSink : public QObject {
  Q_OBJECT
public:
  static constexpr const char *schemes[] = {"http", "https", "file", "mailto"};
  Q_INVOKABLE void open(const QUrl &url) {
    std::printf("the desktop asked to open %s\n", qPrintable(url.toDisplayString()));
    std::fflush(stdout);
  }
};

class Monkey : public QObject {
public:
  Monkey(MainWindow *window, quint32 seed, int steps, int seconds, QStringList documents,
         QString scratch)
      : m_window(window), m_random(seed), m_seed(seed), m_steps(steps), m_seconds(seconds),
        m_documents(std::move(documents)), m_scratch(std::move(scratch)) {
    for (QAction *a : m_window->findChildren<QAction *>())
      if (!a->isSeparator() && !a->menu() && !a->text().isEmpty() && !excluded(a))
        m_actions.append(a);
    std::sort(m_actions.begin(), m_actions.end(),
              [](const QPointer<QAction> &x, const QPointer<QAction> &y) {
                return x->text() < y->text();
              });
    FileDialogs::setHandler([this](FileDialogs::Kind kind, const QString &, const QString &,
                                   const QString &) { return chooseFile(kind); });
    m_clock.start();
  }

  void start() {
    QTimer::singleShot(0, this, [this] { step(); });
  }

private:
  int pick(int n) { return n <= 0 ? 0 : int(m_random() % quint32(n)); }
  QPoint somewhere(const QWidget *w) {
    // In order, so that a seed replays alike whichever compiler built the run.
    const int x = pick(std::max(1, w->width()));
    return QPoint(x, pick(std::max(1, w->height())));
  }

  QString chooseFile(FileDialogs::Kind kind) {
    log("file dialog answered");
    if (pick(4) == 0) return QString(); // cancelled
    if (kind == FileDialogs::Save) return m_scratch + QStringLiteral("/saved%1.plv").arg(pick(3));
    return m_documents.isEmpty() ? QString() : m_documents[pick(int(m_documents.size()))];
  }

  void log(const QString &what) {
    std::printf("step %d: %s\n", m_done, qPrintable(what));
    std::fflush(stdout);
  }

  void step() {
    const bool timeUp = m_seconds > 0 && m_clock.elapsed() > m_seconds * 1000LL;
    if ((m_steps > 0 && m_done >= m_steps) || timeUp) {
      finish();
      return;
    }
    ++m_done;
    currentStep = m_done;
    // The next step is due before this one acts: a command that opens a modal dialog runs the
    // dialog's own loop, where the next step finds the dialog and answers it.
    QTimer::singleShot(pick(3) == 0 ? 40 : 5, this, [this] { step(); });
    act();
  }

  void act() {
    // A drag started by the random input runs its own event loop, where these steps go on: no
    // other drag may start inside it (the pointer belongs to the drag, and a second drag loses
    // the first one's loop), so it is given up first, as a user would with Escape.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (!top->findChildren<QDrag *>().isEmpty()) {
        log(QStringLiteral("cancel the drag in progress"));
        QDrag::cancel();
        return;
      }
    // Quit reached through the menus by the mouse closes the window: the run goes on with it
    // shown again, as when the program starts anew.
    if (!m_window->isVisible()) {
      log(QStringLiteral("the window was closed: shown again"));
      m_window->show();
      return;
    }
    // An open popup or dialog is answered first, as a user would.
    if (QWidget *popup = QApplication::activePopupWidget()) {
      log(QStringLiteral("Escape on the popup %1").arg(popup->metaObject()->className()));
      QTest::keyClick(popup, Qt::Key_Escape);
      return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
      const int what = pick(4);
      if (what == 0) {
        log(QStringLiteral("Return in %1").arg(modal->metaObject()->className()));
        QTest::keyClick(modal, Qt::Key_Return);
      } else if (what == 1) {
        const QPoint p = somewhere(modal);
        log(QStringLiteral("click in %1 at %2,%3")
                .arg(modal->metaObject()->className())
                .arg(p.x())
                .arg(p.y()));
        click(modal, p, Qt::LeftButton);
      } else {
        log(QStringLiteral("Escape in %1").arg(modal->metaObject()->className()));
        QTest::keyClick(modal, Qt::Key_Escape);
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
          dialog->reject();
      }
      return;
    }
    QWidget *window = QApplication::activeWindow() ? QApplication::activeWindow() : m_window;
    switch (pick(10)) {
    case 0:
    case 1: {
      const QPoint p = somewhere(window);
      const Qt::MouseButton button = pick(6) == 0 ? Qt::RightButton : Qt::LeftButton;
      log(QStringLiteral("%1 click at %2,%3")
              .arg(button == Qt::LeftButton ? "left" : "right")
              .arg(p.x())
              .arg(p.y()));
      click(window, p, button, pick(5) == 0);
      break;
    }
    case 2:
    case 3: {
      const QPoint from = somewhere(window), to = somewhere(window);
      log(QStringLiteral("drag %1,%2 to %3,%4")
              .arg(from.x())
              .arg(from.y())
              .arg(to.x())
              .arg(to.y()));
      drag(window, from, to);
      break;
    }
    case 4: {
      const QPoint p = somewhere(window);
      const int delta = pick(2) ? 120 : -120;
      log(QStringLiteral("wheel %1 at %2,%3").arg(delta).arg(p.x()).arg(p.y()));
      wheel(window, p, delta);
      break;
    }
    case 5:
    case 6: {
      static const QKeySequence keys[] = {
          QKeySequence::Copy,           QKeySequence::Paste,          QKeySequence::Cut,
          QKeySequence::Undo,           QKeySequence::Redo,           QKeySequence::SelectAll,
          QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Left),   QKeySequence(Qt::Key_Right),
          QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Space),
          QKeySequence(Qt::Key_B),      QKeySequence(Qt::Key_E),      QKeySequence(Qt::Key_T),
          QKeySequence(Qt::Key_A),      QKeySequence(Qt::Key_P),      QKeySequence(Qt::Key_X)};
      const QKeySequence &key = keys[pick(int(std::size(keys)))];
      QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
      log(QStringLiteral("key %1 to %2")
              .arg(key.toString(), QString::fromLatin1(target->metaObject()->className())));
      QTest::keySequence(target, key);
      break;
    }
    default: {
      // Actions of widgets made again since the start (a panel's caption editor) are gone.
      m_actions.removeAll(QPointer<QAction>());
      if (m_actions.isEmpty()) break;
      QAction *a = m_actions[pick(int(m_actions.size()))];
      if (!a->isEnabled()) {
        log(QStringLiteral("command %1 (disabled)").arg(a->text()));
        break;
      }
      log(QStringLiteral("command %1").arg(a->text()));
      a->trigger();
      break;
    }
    }
  }

  static void click(QWidget *top, const QPoint &p, Qt::MouseButton button, bool twice = false) {
    QWidget *w = top->childAt(p);
    if (!w) w = top;
    const QPoint local = w->mapFrom(top, p);
    if (twice)
      QTest::mouseDClick(w, button, Qt::NoModifier, local);
    else
      QTest::mouseClick(w, button, Qt::NoModifier, local);
  }

  void drag(QWidget *top, const QPoint &from, const QPoint &to) {
    QWidget *w = top->childAt(from);
    if (!w) w = top;
    const QPoint a = w->mapFrom(top, from), b = w->mapFrom(top, to);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, a);
    const int moves = 2 + pick(8);
    for (int i = 1; i <= moves; ++i) {
      if (!w->isVisible()) break;
      const QPoint at = a + (b - a) * i / moves;
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    if (w->isVisible()) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, b);
  }

  static void wheel(QWidget *top, const QPoint &p, int delta) {
    QWidget *w = top->childAt(p);
    if (!w) w = top;
    const QPoint local = w->mapFrom(top, p);
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }

  void finish() {
    std::printf("seed %u: %d steps, the window still answers\n", m_seed, m_done);
    std::fflush(stdout);
    running = false;
    // A user cannot quit in the middle of a drag either.
    QDrag::cancel();
    FileDialogs::setHandler({});
    // Nothing asks to save on the way out.
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    QApplication::exit(0);
  }

  MainWindow *m_window;
  std::mt19937 m_random;
  quint32 m_seed;
  int m_steps, m_seconds;
  QStringList m_documents;
  QString m_scratch;
  QList<QPointer<QAction>> m_actions;
  QElapsedTimer m_clock;
  int m_done = 0;
};

} // namespace

int main(int argc, char *argv[]) {
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  // Only the end of the run ends the program.
  app.setQuitOnLastWindowClosed(false);
  quint32 seed = quint32(std::random_device()());
  int steps = 0, seconds = 120;
  QStringList documents;
  const QStringList args = app.arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--seed" && i + 1 < args.size())
      seed = args[++i].toUInt();
    else if (args[i] == "--steps" && i + 1 < args.size())
      steps = args[++i].toInt();
    else if (args[i] == "--seconds" && i + 1 < args.size())
      seconds = args[++i].toInt();
    else
      documents << QFileInfo(args[i]).absoluteFilePath();
  }
  std::printf("plotvane_monkey --seed %u --steps %d --seconds %d\n", seed, steps, seconds);
  std::fflush(stdout);

  QTemporaryDir stuff, scratch;
  TEnv::setStuffDir(TFilePath(stuff.path()));
  // Copies of the documents, so that saves land in the scratch folder.
  QStringList copies;
  for (const QString &d : documents) {
    const QString copy = scratch.path() + "/" + QFileInfo(d).fileName();
    if (QFile::copy(d, copy)) copies << copy;
  }
  QGuiApplication::clipboard()->clear();
  AppSetup::install();
  UrlSink urls;
  for (const char *scheme : UrlSink::schemes)
    QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");

  int result = 0;
  {
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    Monkey monkey(&window, seed, steps, seconds, copies, scratch.path());

    // The watchdog: a window that answers nothing for 30 seconds fails the run.
    lastBeat = nowMs();
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [] { lastBeat = nowMs(); });
    beat.start(100);
    std::thread watchdog([seed] {
      while (running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (running && nowMs() - lastBeat > 30000) {
          std::printf("seed %u: the window stopped answering at step %d\n", seed,
                      currentStep.load());
          std::fflush(stdout);
          std::_Exit(3);
        }
      }
    });
    monkey.start();
    result = app.exec();
    running = false;
    watchdog.join();
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }
  for (const char *scheme : UrlSink::schemes)
    QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  return result;
}

#include "monkey.moc"
