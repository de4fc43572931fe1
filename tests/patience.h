#pragma once

// How long the tests wait. Every check keeps QtTest's own waits (QTRY_*, qWaitFor and the window
// waits: five seconds), so that a failing check fails in seconds. Only what waits on worker
// threads (pictures, mixing, preloading, encoding) or on the window manager, which a busy machine
// holds back, waits longer, through the helpers below and nowhere else.

#include <QByteArray>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

namespace plotvane_test {

// How long a test waits on worker threads or on the window manager before it fails.
constexpr int kBackgroundWaitMs = 30 * 1000;

// The test function in which a background wait last ran out.
inline QByteArray &backgroundTimedOutIn() {
  static QByteArray function;
  return function;
}

// QtTest's own wait (the default of QTRY_*, qWaitFor and the window waits).
constexpr int kQtTestWaitMs = 5 * 1000;

// Runs wait(timeout) with kBackgroundWaitMs. Once such a wait has run out in a test function,
// later ones in the same function (the rest of its table, its next init) get QtTest's own time
// only: a broken view fails each of its rows in seconds, not after a long wait each, while a
// view that works still shows in time.
template <typename Wait> bool waitInBackgroundTime(Wait wait) {
  const QByteArray function = QTest::currentTestFunction();
  const bool ranOut = backgroundTimedOutIn() == function;
  if (wait(ranOut ? kQtTestWaitMs : kBackgroundWaitMs)) return true;
  if (!ranOut) {
    qWarning("A wait on worker threads or the window manager ran out after %d ms: the rest of "
             "%s() waits %d ms at most.",
             kBackgroundWaitMs, function.constData(), kQtTestWaitMs);
    backgroundTimedOutIn() = function;
  }
  return false;
}

// Polls the predicate for up to kBackgroundWaitMs, as QTest::qWaitFor does.
template <typename Functor> bool waitForBackground(Functor predicate) {
  const auto holds = [&predicate] { return bool(predicate()); };
  return waitInBackgroundTime([&holds](int timeout) { return QTest::qWaitFor(holds, timeout); });
}

// Whether the test runs on the desktop of tests/wm-run.sh, whose window manager answers late on
// a busy machine; the offscreen platform activates, exposes and focuses a window at once.
inline bool underWindowManager() { return qEnvironmentVariableIsSet("PLOTVANE_WINDOW_MANAGER"); }

// Polls a predicate that the window manager makes true (a window activated, focused, placed,
// full screen): as waitForBackground under the window manager, in QtTest's own time on the
// offscreen platform.
template <typename Functor> bool waitForWindowManager(Functor predicate) {
  if (!underWindowManager()) return QTest::qWaitFor([&predicate] { return bool(predicate()); });
  return waitForBackground(predicate);
}

// The widget's window active (exposed), as QTest::qWaitForWindowActive (Exposed) has it, in the
// time of waitForWindowManager.
inline bool waitForWindowActive(QWidget *widget) {
  if (!underWindowManager()) return QTest::qWaitForWindowActive(widget);
  return waitInBackgroundTime(
      [widget](int timeout) { return QTest::qWaitForWindowActive(widget, timeout); });
}
inline bool waitForWindowExposed(QWidget *widget) {
  if (!underWindowManager()) return QTest::qWaitForWindowExposed(widget);
  return waitInBackgroundTime(
      [widget](int timeout) { return QTest::qWaitForWindowExposed(widget, timeout); });
}

} // namespace plotvane_test

// QTRY_VERIFY and QTRY_COMPARE for a check that waits on worker threads or the window manager:
// the background wait, then the check, which says what it found.
#define PLOTVANE_BACKGROUND_VERIFY(expr)                                                           \
  do {                                                                                             \
    plotvane_test::waitForBackground([&] { return bool(expr); });                                  \
    QVERIFY(expr);                                                                                 \
  } while (false)
#define PLOTVANE_BACKGROUND_COMPARE(actual, expected)                                              \
  do {                                                                                             \
    plotvane_test::waitForBackground([&] { return (actual) == (expected); });                      \
    QCOMPARE(actual, expected);                                                                    \
  } while (false)
