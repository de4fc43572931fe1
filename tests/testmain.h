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
#include <QTemporaryDir>
#include <QtTest>

#define PLOTVANE_TEST_MAIN(TestClass)                                                              \
  int main(int argc, char *argv[]) {                                                               \
    if (!qEnvironmentVariableIsSet("PLOTVANE_WINDOW_MANAGER"))                                     \
      qputenv("QT_QPA_PLATFORM", "offscreen");                                                     \
    QStandardPaths::setTestModeEnabled(true);                                                      \
    QApplication app(argc, argv);                                                                  \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
    QTemporaryDir stuff;                                                                           \
    TEnv::setStuffDir(TFilePath(stuff.path()));                                                    \
    PLOTVANE_TEST_SETUP();                                                                         \
    TestClass tc;                                                                                  \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);                                                          \
  }
