// The link controller's part of the firmware upgrade: listing the devices, opening the chosen
// one, starting the thread in upgrade mode, and the re-open after the device's restart.

#include "device/DeviceLink.h"

#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/LinkQueues.h"

#include <QMutexLocker>

#include <cstring>

void DeviceLink::ListUpgradeDevices()
{
    EnumerateDevices();
    upgradeDevicePaths += devicePaths;
}

bool DeviceLink::OpenUpgradeDevice(const QString &path)
{
    if (path.isEmpty() || !IsPathFree(path))
        return false;
    const QString previous = devicePath;
    devicePath = path;
    if (!OpenDevice()) {
        devicePath = previous;
        return false;
    }
    upgradePort = Hid::portOf(path);
    return true;
}

void DeviceLink::StartUpgradeLink()
{
    {
        QMutexLocker lock(&dataLock);
        ClearQueuesLocked();
        RequestFlags.upgradeMode = 1;
        RequestFlags.linked = 1;
        UpgradeState.currentCommand = 0;
        UpgradeState.endAnswered = false;
    }
    upgradeArmed = true;
    auto *comm = new DataCommunication;
    communication = comm;
    connect(comm, &QThread::finished, comm, &QObject::deleteLater);
    comm->setUpgradeTimings(upgradeWaits);
    emit upgradeCommCreated(comm);
    comm->start(QThread::TimeCriticalPriority);
}

bool DeviceLink::ReopenUpgradeDevice()
{
    ReleaseDeviceClaim();
    Hid::closeDeviceHandle();
    std::memset(inReport, 0, sizeof inReport);
    std::memset(outReport, 0, sizeof outReport);
    // The restart may give the device another node: take the one now at the same place.
    const QString now = upgradePort.isEmpty() ? QString() : Hid::pathAtPort(upgradePort);
    if (!now.isEmpty())
        devicePath = now;
    return OpenDevice();
}
