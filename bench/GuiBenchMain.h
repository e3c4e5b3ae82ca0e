#pragma once
// The main of a GUI benchmark that builds windows of the program: headless unless told
// otherwise (QT_QPA_PLATFORM=xcb under Xvfb counts the push to the screen), with settings kept
// in a temporary folder away from the user's. A program with modes of its own besides the
// benchmarks passes ownMode: run with the application set up, it returns the exit code, or -1
// to run the benchmarks.

#include "base/ThemeLoader.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunGuiBenchmarks(int argc, char **argv, bool withStyleSheet,
                            const std::function<int(int, char **)> &ownMode = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none"); // as the program keeps it
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    if (withStyleSheet) {
        int skin = 0;
        ThemeLoader::loadTheme(skin);
    }
    if (ownMode) {
        const int code = ownMode(argc, argv);
        if (code >= 0)
            return code;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
