#pragma once

// Keeps a test process away from the user's own files: HOME, the XDG folders and Qt's settings
// paths point at a private temporary folder, removed when the process ends. Must run before
// the application object exists; the QUORVEL_*_TEST_MAIN macros do that.

#include <QCoreApplication>
#include <QString>
#include <QtTest>

namespace TestSupport {

// Creates the private folder (once) and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR and QSettings' paths into it; clears QUORVEL_HID_BUS (a
// simulator of the user's must not be found) and picks the offscreen platform unless one is named.
void isolateProcess();

// The private home folder (empty before isolateProcess()).
QString privateHome();

} // namespace TestSupport

// A test's main: the process isolated before the application object (AppType) exists, then
// afterApp (a statement), then the test object run as QTEST_MAIN would.
#define QUORVEL_TEST_MAIN_WITH(AppType, TestObject, afterApp)                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestSupport::isolateProcess();                                                                                 \
        AppType app(argc, argv);                                                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        afterApp;                                                                                                      \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// QTEST_GUILESS_MAIN with the process isolated first.
#define QUORVEL_GUILESS_TEST_MAIN(TestObject) QUORVEL_TEST_MAIN_WITH(QCoreApplication, TestObject, (void)0)
