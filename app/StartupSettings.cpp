/*
 * Gives the application object its names and icon, then turns two stored settings into the
 * language and the first-run state. The icon path starts with publicRoot, which is empty until a
 * skin has been applied.
 */
#include "app/StartupSettings.h"

#include "base/GlobalConfig.h"
#include "base/SetLanguage.h"
#include "base/SettingsStore.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QMutexLocker>

void ApplyApplicationNames()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(makerName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(makerWebAddress));
    QCoreApplication::setApplicationName(QString::fromLatin1(productName));
}

void ApplyApplicationIcon()
{
    const QPixmap picture(publicRoot + QStringLiteral("AppIcon"));
    if (!picture.isNull())
        QGuiApplication::setWindowIcon(QIcon(picture));
}

void LoadStartupSettings()
{
    QSettings setting = OpenSettings(settingsGroupSetting);
    const bool guideWasClosed = setting.value(QString::fromLatin1(settingsKeyCloseGuide), false).toBool();
    {
        // The settings are read before dataLock is taken, so no other thread waits on that read.
        QMutexLocker lock(&dataLock);
        SystemBlock.guideClosed = guideWasClosed ? 1 : 0;
    }
    firstRun = !guideWasClosed;
    InitLanguage();
}
