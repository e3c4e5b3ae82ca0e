#include "base/SettingsStore.h"

#include "base/GlobalConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Absent, or a regular file (a link to one counts): reading it cannot block. A link that ends
// nowhere (dangling, a loop) is not absent: no lock file can be created in its place, and a
// write would replace the link or create what it names.
bool safeToOpen(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() || (!info.exists() && !info.isSymLink());
}

// Writing a store takes its lock file, and removing a stale lock takes a second one: the toolkit
// waits on either for good when it is not a regular file (a pipe blocks the read of its owner,
// a folder or a link that ends nowhere is never replaced), so a store is written only when both
// are usable.
bool lockFilesSafe(const QString &store)
{
    const QString lock = store + QStringLiteral(".lock");
    return safeToOpen(lock) && safeToOpen(lock + QStringLiteral(".rmlock"));
}

// The folder that holds the stores of a scope, as QSettings::setPath or the defaults name it.
// Asked of an organisation that has no store, so nothing is read.
QString storeFolder(QSettings::Scope scope)
{
    const QSettings probe(QSettings::NativeFormat, scope, QStringLiteral("quorvel-settings-probe"),
                          QStringLiteral("probe"));
    return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
}

// Where a group whose own file cannot be used keeps its settings during this run: a private
// folder, removed when the program ends.
QString storeForThisRun(const QString &group)
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-settings-XXXXXX"));
    return folder.isValid() ? folder.filePath(group + QStringLiteral(".conf")) : QString();
}

} // namespace

QSettings OpenSettings(const QString &group)
{
    const QString organisation = QString::fromLatin1(settingsOrganisation);
    const QString user = storeFolder(QSettings::UserScope) + QLatin1Char('/');
    const QString own = user + organisation + QLatin1Char('/') + group + QStringLiteral(".conf");
    if (!safeToOpen(own))
        return QSettings(storeForThisRun(group), QSettings::NativeFormat);
    // The files QSettings also reads as fallbacks: the organisation's own and the system's.
    // They are only read, so their lock files are never taken.
    const QString system = storeFolder(QSettings::SystemScope) + QLatin1Char('/');
    const bool fallbacksSafe = safeToOpen(user + organisation + QStringLiteral(".conf"))
        && safeToOpen(system + organisation + QLatin1Char('/') + group + QStringLiteral(".conf"))
        && safeToOpen(system + organisation + QStringLiteral(".conf"));
    if (!lockFilesSafe(own)) {
        // The file reads as before, but a write would wait on its lock for good: the group
        // starts from what it holds and keeps what is written for this run only.
        const QString run = storeForThisRun(group);
        if (!run.isEmpty() && !QFileInfo::exists(run)) {
            const QSettings held = fallbacksSafe ? QSettings(organisation, group) : QSettings(own, QSettings::NativeFormat);
            QSettings seed(run, QSettings::NativeFormat);
            for (const QString &key : held.allKeys())
                seed.setValue(key, held.value(key));
        }
        return QSettings(run, QSettings::NativeFormat);
    }
    if (!fallbacksSafe)
        return QSettings(own, QSettings::NativeFormat);
    return QSettings(organisation, group);
}
