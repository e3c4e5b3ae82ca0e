#pragma once

// Finding the device, the per-instance claim in the settings, opening and closing the handle,
// and starting and ending the link with its I/O thread. The main window delegates to this
// controller and adds what the user sees; the controller needs no window, so the link can be
// driven and tested on its own.

#include "device/FirmwareUpgrade.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DataCommunication;
class HidNotifier;

// Path of the device of the current link, or of the last one in this run; empty when none.
extern QString devicePath;
// Matching device paths of the last enumeration, in enumeration order.
extern QStringList devicePaths;
// A firmware upgrade has started and has not ended; a device arrival then starts nothing.
extern bool upgradeArmed;
// Remembered firmware file and its folder.
extern QString firmwareFilePath;
extern QString firmwareFolder;
// LED chaser setting ("MQ_Flag"), read at start.
extern bool ledChaserOn;

// Settings of the link and its neighbours ("PC_File", "SetLink", "Setting").
void LoadRegistrySettings();
// Removes every key of group "USB", then writes "Name" = the product name.
void ClearDeviceSettings();
// Stores devicePath as this program's claim.
bool WriteDeviceClaim();
// Removes the claim when one is stored.
void ReleaseDeviceClaim();
// False when path equals the stored claim.
bool IsPathFree(const QString &path);
// Opens devicePath for this program alone, purges it and claims it.
bool OpenDevice();

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    explicit DeviceLink(QObject *parent = nullptr);
    ~DeviceLink() override;

    // Watches arrival and removal of HID devices.
    void RegisterDeviceNotifications();

    bool EnumerateDevices();
    bool ChooseDevicePath();
    bool OpenFreeDevice();

    // Starts a link on the first free device that opens. False when none was found.
    bool Connect();
    void StartDeviceLink();
    void StopCommThread();
    bool CloseDevice();
    // Ends a running link: thread stopped and waited for, handle closed, claim released.
    // False when no link was up.
    bool EndLink();

    // Firmware upgrade (DeviceLinkUpgrade.cpp).
    // Appends the matching devices of a fresh enumeration to upgradeDevicePaths.
    void ListUpgradeDevices();
    // Opens the device at `path` for the upgrade when it is free: devicePath := path, and its
    // place (on hidraw its USB port) is remembered for the re-open after the restart.
    bool OpenUpgradeDevice(const QString &path);
    // Starts the link in upgrade mode on the open device: queues cleared, thread started.
    void StartUpgradeLink();
    // The re-open after the device's restart: the claim released, the old handle closed, the
    // device now at the remembered place opened. False when it cannot be opened.
    bool ReopenUpgradeDevice();
    void setUpgradeTimings(const UpgradeTimings &timings) { upgradeWaits = timings; }

    bool isLinked() const;
    // Whether a device that arrives is to be linked: no link is up and no upgrade runs. Asked
    // when the arrival is handled, which can be well after the arrival itself.
    bool connectOnArrival() const;
    DataCommunication *comm() const { return communication; }

signals:
    // Emitted after the thread object is created and before it starts, so that its signals can
    // be wired before anything arrives.
    void commCreated(DataCommunication *comm);
    // The thread runs and the identification read is queued.
    void linkStarted(DataCommunication *comm);
    // The handle was closed (the link is down).
    void deviceClosed();
    // A device arrived, whatever the link's state (a handler that runs later asks
    // connectOnArrival then).
    void deviceArrived(const QString &path);
    // The linked device was removed.
    void linkedDeviceRemoved();
    // An upgrade's thread object exists and is not started yet: wire its signals now.
    void upgradeCommCreated(DataCommunication *comm);

public slots:
    void onDeviceArrived(const QString &path);
    void onDeviceRemoved(const QString &path);

private:
    QPointer<DataCommunication> communication;
    HidNotifier *notifier = nullptr;
    UpgradeTimings upgradeWaits;
    QString upgradePort; // where the upgraded device sits (hidraw: its USB port)
};
