/*
 * Redirects a process's home, XDG and QSettings locations into one temporary folder. A single
 * pointer both owns that folder and marks the work as done, so isolateProcess() can be called
 * again without effect, and privateHome() merely reads it. The pointer has no lock, so the first
 * call belongs in main before other threads start.
 */
#include "TestIsolation.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace TestSupport {

namespace {

// Lives until the process ends; its destructor removes the folder.
QTemporaryDir *homeDir = nullptr;

void removeHome()
{
    delete homeDir;
    homeDir = nullptr;
}

} // namespace

void isolateProcess()
{
    if (homeDir)
        return;
    homeDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    if (!homeDir->isValid())
        qFatal("cannot create a private home folder for the test: %s", qPrintable(homeDir->errorString()));
    // Exit handlers run after main has returned, so the application object, a local of main, is
    // gone before its folders are deleted.
    std::atexit(removeHome);

    const QString home = homeDir->path();
    // HOME is the folder itself, the others are subfolders of it, so deleting the one folder
    // clears them all.
    const struct { const char *name; const char *sub; } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"},
        {"XDG_RUNTIME_DIR", "/run"},
    };
    for (const auto &folder : folders) {
        const QString path = home + QLatin1String(folder.sub);
        QDir().mkpath(path);
        qputenv(folder.name, QFile::encodeName(path));
    }
    // The folder must exist by now, as the loop above creates it; a runtime directory has to be
    // accessible to its owner alone.
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner);
    // Also set Qt's own paths, should anything have read the environment already.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home + QStringLiteral("/etc"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, home + QStringLiteral("/etc"));
    qputenv("QUORVEL_HID_BUS", QByteArray());
    // A platform named by the caller wins, so a test can still be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString privateHome()
{
    return homeDir ? homeDir->path() : QString();
}

} // namespace TestSupport
