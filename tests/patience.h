#pragma once

// A busy machine makes a test slow, never wrong: a condition the test polls for, and a window
// waited for, are given a minute rather than QtTest's five seconds unless the test names its own
// time. A condition that holds returns at once; only a failing test waits the whole time.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace plotvane_test {
constexpr int kPatienceMs = 60 * 1000;
}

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
