// Where a device is attached, so that a device that re-enumerates (the firmware restart may
// give it another hidraw node) is found again at the same place.

#include "device/HidDevice.h"

#include <QFileInfo>

#include <libudev.h>

namespace {

// The sysfs path of the USB device a hidraw node belongs to: it names the USB port.
QString usbPortOf(udev_device *hidraw)
{
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
    const char *syspath = usb ? udev_device_get_syspath(usb) : nullptr;
    return syspath ? QString::fromLocal8Bit(syspath) : QString();
}

} // namespace

namespace Hid {

QString portOf(const QString &path)
{
    if (usesVirtualBus())
        return path; // on the virtual bus the socket path is the identity
    const QString name = QFileInfo(path).fileName();
    QString port;
    if (udev *context = udev_new()) {
        if (udev_device *device = udev_device_new_from_subsystem_sysname(context, "hidraw", name.toLocal8Bit().constData())) {
            port = usbPortOf(device);
            udev_device_unref(device);
        }
        udev_unref(context);
    }
    return port;
}

QString pathAtPort(const QString &port)
{
    if (port.isEmpty())
        return QString();
    if (usesVirtualBus())
        return port;
    QString found;
    udev *context = udev_new();
    if (!context)
        return found;
    if (udev_enumerate *scan = udev_enumerate_new(context)) {
        udev_enumerate_add_match_subsystem(scan, "hidraw");
        udev_enumerate_scan_devices(scan);
        udev_list_entry *entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan))
        {
            if (!found.isEmpty())
                break;
            udev_device *device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (!device)
                continue;
            const char *node = udev_device_get_devnode(device);
            if (node && usbPortOf(device) == port)
                found = QString::fromLocal8Bit(node);
            udev_device_unref(device);
        }
        udev_enumerate_unref(scan);
    }
    udev_unref(context);
    return found;
}

} // namespace Hid
