#pragma once

// Entry point for the test executables: one QApplication on the offscreen platform (or on the X
// server tests/wm-run.sh starts with a window manager), settings in
// Qt's test location, and the stuff folder in a temporary folder removed at the end. A test of
// the whole program has the application set up as start-up does (tools bound, selections and
// the model's services installed); a test of one layer installs what it needs itself.

#include "tsystem.h"

#if defined(PLOTVANE_WHOLE_PROGRAM)
#include "startup/appsetup.h"
#define PLOTVANE_TEST_SETUP() AppSetup::install()
#elif defined(PLOTVANE_COMMANDS_LAYER)
#include "layersetup.h"
#define PLOTVANE_TEST_SETUP() installCommandsLayer()
#else
#define PLOTVANE_TEST_SETUP() ((void)0)
#endif

#include <QApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "patience.h"

// The application every test case runs in; the case's own work is run(argc, argv).
int plotvaneRunTestCase(int argc, char *argv[], int (*run)(int, char **));

// What starts this test case again in a child process: the executable and these arguments first.
QStringList plotvaneTestCaseArguments();

#if defined(PLOTVANE_TEST_SUITE)
// Several cases share one executable (tests/testsuite.cpp): each registers itself under the stem
// of its source file, which the suite's first argument names.
namespace plotvane_test {
bool add(const char *sourceFile, int (*run)(int, char **));
}
#define PLOTVANE_TEST_MAIN(TestClass)                                                              \
  namespace {                                                                                      \
  int plotvaneRunTest(int argc, char *argv[]) {                                                    \
    TestClass tc;                                                                                  \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);                                                          \
  }                                                                                                \
  [[maybe_unused]] const bool plotvaneTestAdded = plotvane_test::add(__FILE__, plotvaneRunTest);   \
  }
#else
#define PLOTVANE_TEST_MAIN(TestClass)                                                              \
  int main(int argc, char *argv[]) {                                                               \
    return plotvaneRunTestCase(argc, argv, [](int argc, char **argv) {                             \
      TestClass tc;                                                                                \
      QTEST_SET_MAIN_SOURCE_PATH                                                                   \
      return QTest::qExec(&tc, argc, argv);                                                        \
    });                                                                                            \
  }                                                                                                \
  int plotvaneRunTestCase(int argc, char *argv[], int (*run)(int, char **)) {                      \
    PLOTVANE_TEST_APPLICATION(argc, argv, run);                                                    \
  }                                                                                                \
  QStringList plotvaneTestCaseArguments() { return {}; }
#endif

// Offscreen unless tests/wm-run.sh gave an X server with a window manager; settings in the test
// location; the stuff folder temporary; the layers set up as the case needs them.
#define PLOTVANE_TEST_APPLICATION(argc, argv, run)                                                 \
  if (!qEnvironmentVariableIsSet("PLOTVANE_WINDOW_MANAGER"))                                       \
    qputenv("QT_QPA_PLATFORM", "offscreen");                                                       \
  if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))                                        \
    qputenv("QTEST_FUNCTION_TIMEOUT",                                                              \
            QByteArray::number(PLOTVANE_TEST_FUNCTION_TIMEOUT_S * 1000));                          \
  QStandardPaths::setTestModeEnabled(true);                                                        \
  QApplication app(argc, argv);                                                                    \
  app.setAttribute(Qt::AA_Use96Dpi, true);                                                         \
  QTemporaryDir stuff;                                                                             \
  TEnv::setStuffDir(TFilePath(stuff.path()));                                                      \
  PLOTVANE_TEST_SETUP();                                                                           \
  return run(argc, argv)
