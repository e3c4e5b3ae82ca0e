#pragma once

// Arrival and removal of HID devices, delivered as signals in the thread that owns the
// notifier (create it in the GUI thread). On hidraw the events come from a udev monitor, on
// the virtual bus from watching its directory; the paths are those Hid::enumerate reports.

#include "device/HidDevice.h"

#include <QObject>
#include <QSet>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class HidNotifier : public QObject
{
    Q_OBJECT

public:
    explicit HidNotifier(QObject *parent = nullptr);
    ~HidNotifier() override;

    // Report only devices of this identity. Without it every HID device of the bus is
    // reported. A removal is reported for a device that matched when it arrived or when
    // watching began (a removed device's attributes can no longer be read).
    void setIdentityFilter(quint16 vendorId, quint16 productId, quint16 release);

    // Begins watching; false (with nothing watched) when the bus cannot be watched. The
    // virtual bus directory is created when it does not exist yet.
    bool start();
    void stop();
    bool isActive() const { return notifier != nullptr; }

signals:
    void deviceArrived(const QString &path);
    void deviceRemoved(const QString &path);

private:
    void onUdevEvent();
    void onDirectoryEvent();
    bool matches(const HidDeviceInfo &info) const;
    void arrived(const QString &path, const HidDeviceInfo &info);
    void removed(const QString &path);

    bool filtered = false;
    HidDeviceInfo filter;
    QSet<QString> known; // devices reported present (that matched the filter, when set)

    QSocketNotifier *notifier = nullptr;
    udev *udevContext = nullptr;
    udev_monitor *monitor = nullptr;
    int inotifyFd = -1;
    QString directory;
};
