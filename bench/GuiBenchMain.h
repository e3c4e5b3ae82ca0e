#pragma once
// The main of a GUI benchmark that builds windows of the program: headless unless told
// otherwise (QT_QPA_PLATFORM=xcb under Xvfb counts the push to the screen), with settings kept
// in a temporary folder away from the user's.

#include "app/ThemeLoader.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

inline int RunGuiBenchmarks(int argc, char **argv, bool withStyleSheet)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    if (withStyleSheet) {
        int skin = 0;
        ThemeLoader::loadTheme(skin);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
