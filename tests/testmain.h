#pragma once

// Entry point for the test executables: one QApplication on the offscreen platform, settings in
// Qt's test location, and the stuff folder in a temporary folder removed at the end.

#include "tsystem.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#define PLOTVANE_TEST_MAIN(TestClass)                                                              \
  int main(int argc, char *argv[]) {                                                               \
    qputenv("QT_QPA_PLATFORM", "offscreen");                                                       \
    QStandardPaths::setTestModeEnabled(true);                                                      \
    QApplication app(argc, argv);                                                                  \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
    QTemporaryDir stuff;                                                                           \
    TEnv::setStuffDir(TFilePath(stuff.path()));                                                    \
    TestClass tc;                                                                                  \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);                                                          \
  }
