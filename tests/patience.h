#pragma once

// A busy machine makes a test slow, never wrong: a condition the test polls for, and a window
// waited for, are given a minute rather than QtTest's five seconds unless the test names its own
// time. A condition that holds returns at once; only a failing test waits the whole time.

#include <QByteArray>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace plotvane_test {
constexpr int kPatienceMs = 60 * 1000;

// Worker threads (pictures, mixing, preloading) and the window manager answer late on a busy
// machine: a test that waits on them waits this long. Every other wait keeps QtTest's own.
constexpr int kBackgroundWaitMs = 30 * 1000;

// The test function in which a background wait last ran out.
inline QByteArray &backgroundTimedOutIn() {
  static QByteArray function;
  return function;
}

// Polls the predicate for up to kBackgroundWaitMs. Once such a wait has run out in a test
// function, later ones in the same function (the rest of its table) look once and do not wait,
// so a broken view fails each of its rows in seconds, not a long wait each.
template <typename Functor> bool waitForBackground(Functor predicate) {
  const QByteArray function = QTest::currentTestFunction();
  if (backgroundTimedOutIn() == function) return predicate();
  if (QTest::qWaitFor(predicate, kBackgroundWaitMs)) return true;
  backgroundTimedOutIn() = function;
  return false;
}
inline bool waitForWindowActive(QWidget *widget) {
  return waitForBackground([widget] { return widget->isActiveWindow(); });
}
inline bool waitForWindowExposed(QWidget *widget) {
  return waitForBackground([widget] {
    return widget->windowHandle() && widget->windowHandle()->isExposed();
  });
}
} // namespace plotvane_test

namespace QTest {
template <typename Functor>
bool plotvaneWaitFor(Functor predicate, int timeout = plotvane_test::kPatienceMs) {
  return qWaitFor(std::move(predicate), timeout);
}
inline bool plotvaneWaitForWindowActive(QWindow *window, int timeout = plotvane_test::kPatienceMs) {
  return qWaitForWindowActive(window, timeout);
}
inline bool plotvaneWaitForWindowActive(QWidget *widget, int timeout = plotvane_test::kPatienceMs) {
  return qWaitForWindowActive(widget, timeout);
}
inline bool plotvaneWaitForWindowExposed(QWindow *window,
                                         int timeout = plotvane_test::kPatienceMs) {
  return qWaitForWindowExposed(window, timeout);
}
inline bool plotvaneWaitForWindowExposed(QWidget *widget,
                                         int timeout = plotvane_test::kPatienceMs) {
  return qWaitForWindowExposed(widget, timeout);
}
} // namespace QTest

#define qWaitFor(...) plotvaneWaitFor(__VA_ARGS__)
#define qWaitForWindowActive(...) plotvaneWaitForWindowActive(__VA_ARGS__)
#define qWaitForWindowExposed(...) plotvaneWaitForWindowExposed(__VA_ARGS__)

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, plotvane_test::kPatienceMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
  QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                               \
  QTRY_COMPARE_WITH_TIMEOUT(expr, expected, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(l, r) QTRY_COMPARE_EQ_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(l, r) QTRY_COMPARE_NE_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(l, r) QTRY_COMPARE_LT_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(l, r) QTRY_COMPARE_LE_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(l, r) QTRY_COMPARE_GT_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(l, r) QTRY_COMPARE_GE_WITH_TIMEOUT(l, r, plotvane_test::kPatienceMs)
