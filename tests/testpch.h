#pragma once

// What every test source parses once, through the tests' precompiled header.

#include <QSignalSpy>
#include <QTest>
#include <QtWidgets>

// The header is compiled without the build and source folders of a test executable, which differ
// from one to the next, so QtTest chose its test-data lookup without them; a source named by a
// relative path (as the compiler cache passes it) then finds nothing. Expanded where they are
// used, these see the executable's own folders.
#undef QFINDTESTDATA
#define QFINDTESTDATA(basepath)                                                                    \
  QTest::qFindTestData(basepath, __FILE__, __LINE__, QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR)
#undef QTEST_SET_MAIN_SOURCE_PATH
#define QTEST_SET_MAIN_SOURCE_PATH QTest::setMainSourcePath(__FILE__, QT_TESTCASE_BUILDDIR);
