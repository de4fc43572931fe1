#pragma once

#include "testmain.h"

#include "tsystem.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs a test that keeps pictures. A display given from outside (Xvfb) is used; otherwise no
// window system is needed. A first argument that is not a QtTest option names the output folder,
// else the build's screenshot folder is used.
template <class Test> int runScreenshotTest(int argc, char *argv[], QString &outputDir) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QTemporaryDir stuff;
  TEnv::setStuffDir(TFilePath(stuff.path()));
  PLOTVANE_TEST_SETUP();
  QStringList args = app.arguments();
  outputDir = QStringLiteral(PLOTVANE_SCREENSHOT_DIR);
  if (args.size() > 1 && !args[1].startsWith('-')) {
    outputDir = args[1];
    args.removeAt(1);
  }
  Test tc;
  return QTest::qExec(&tc, args);
}
