#include "base/SettingsStore.h"

#include "base/GlobalConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Absent, or a regular file (a link to one counts): reading it cannot block.
bool safeToOpen(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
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
    const QString system = storeFolder(QSettings::SystemScope) + QLatin1Char('/');
    const bool fallbacksSafe = safeToOpen(user + organisation + QStringLiteral(".conf"))
        && safeToOpen(system + organisation + QLatin1Char('/') + group + QStringLiteral(".conf"))
        && safeToOpen(system + organisation + QStringLiteral(".conf"));
    if (!fallbacksSafe)
        return QSettings(own, QSettings::NativeFormat);
    return QSettings(organisation, group);
}
