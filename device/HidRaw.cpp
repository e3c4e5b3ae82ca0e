// Real USB devices through Linux hidraw nodes, found with udev.

#include "device/HidBackends.h"

#include <QFileInfo>

#include <libudev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class HidRawDevice : public HidDevice
{
public:
    HidRawDevice(int fd, const QString &path) : HidDevice(fd, path) {}

protected:
    // hidraw hands out the 64 data bytes of a report without its id 0: put the id back.
    int readOnce(uint8_t *report) override
    {
        uint8_t data[HidReportDataSize + 1];
        const ssize_t n = ::read(fd, data, sizeof data);
        if (n < 0)
            return -1;
        if (n == 0) {
            errno = ENODEV;
            return -1;
        }
        if (n != HidReportDataSize) {
            errno = EMSGSIZE;
            return -1;
        }
        report[0] = 0;
        std::memcpy(report + 1, data, HidReportDataSize);
        return HidReportSize;
    }

    // Byte 0 is the report id 0, which tells hidraw the device has no numbered reports.
    int writeOnce(const uint8_t *report) override
    {
        const ssize_t n = ::write(fd, report, HidReportSize);
        if (n < 0)
            return -1;
        if (n < HidReportDataSize) {
            errno = EIO;
            return -1;
        }
        return HidReportSize;
    }
};

quint16 hexAttribute(udev_device *device, const char *name)
{
    const char *value = udev_device_get_sysattr_value(device, name);
    return value ? quint16(QByteArray(value).trimmed().toUInt(nullptr, 16)) : 0;
}

// Identity of a hidraw node from its USB device parent (vendor, product, bcdDevice).
bool identityOf(udev_device *hidraw, HidDeviceInfo *info)
{
    const char *node = udev_device_get_devnode(hidraw);
    if (!node)
        return false;
    info->path = QString::fromLocal8Bit(node);
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
    if (!usb) { // not on USB: no release number to match
        info->vendorId = info->productId = info->release = 0;
        return true;
    }
    info->vendorId = hexAttribute(usb, "idVendor");
    info->productId = hexAttribute(usb, "idProduct");
    info->release = hexAttribute(usb, "bcdDevice");
    return true;
}

} // namespace

namespace HidRawBus {

QList<HidDeviceInfo> enumerateAll()
{
    QList<HidDeviceInfo> found;
    udev *context = udev_new();
    if (!context)
        return found;
    udev_enumerate *scan = udev_enumerate_new(context);
    if (scan) {
        udev_enumerate_add_match_subsystem(scan, "hidraw");
        udev_enumerate_scan_devices(scan);
        udev_list_entry *entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan))
        {
            udev_device *device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (!device)
                continue;
            HidDeviceInfo info;
            if (identityOf(device, &info))
                found.append(info);
            udev_device_unref(device);
        }
        udev_enumerate_unref(scan);
    }
    udev_unref(context);
    return found;
}

bool identify(const QString &path, HidDeviceInfo *info)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QLatin1String("hidraw")))
        return false;
    udev *context = udev_new();
    if (!context)
        return false;
    bool ok = false;
    if (udev_device *device = udev_device_new_from_subsystem_sysname(context, "hidraw", name.toLocal8Bit().constData())) {
        ok = identityOf(device, info);
        udev_device_unref(device);
    }
    udev_unref(context);
    return ok;
}

std::unique_ptr<HidDevice> open(const QString &path, QString *error)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // hidraw allows any number of openers: an exclusive lock keeps the device to one handle.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK ? QStringLiteral("device in use") : QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HidDevice>(new HidRawDevice(fd, path));
}

} // namespace HidRawBus
