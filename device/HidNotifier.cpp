/*
 * Turns udev or inotify events into arrival and removal signals. start() sets up the watch for the
 * bus in use and then records the matching devices already present, without announcing them. From
 * then on a socket notifier calls the handler for that bus, which drains the waiting events and
 * passes them to arrived() or removed(). The two share the set of known paths: arrived() applies
 * the identity filter and adds to it, and removed() reports only paths found in it.
 */
#include "device/HidNotifier.h"

#include "device/HidBackends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

HidNotifier::HidNotifier(QObject *parent) : QObject(parent) {}

HidNotifier::~HidNotifier()
{
    stop();
}

// Call this before start(): the known set is filled with the filter in force at that moment and is
// not rebuilt when the filter changes.
void HidNotifier::setIdentityFilter(quint16 vendorId, quint16 productId, quint16 release)
{
    filtered = true;
    filter.vendorId = vendorId;
    filter.productId = productId;
    filter.release = release;
}

bool HidNotifier::matches(const HidDeviceInfo &info) const
{
    return !filtered
        || (info.vendorId == filter.vendorId && info.productId == filter.productId && info.release == filter.release);
}

void HidNotifier::arrived(const QString &path, const HidDeviceInfo &info)
{
    if (!matches(info))
        return;
    // A path already known arrives again when its device died without being removed (a
    // socket file left behind, a missed removal) and came back: that is an arrival too.
    known.insert(path);
    emit deviceArrived(path);
}

void HidNotifier::removed(const QString &path)
{
    // Membership stands in for the filter here, and taking the path out means a repeated removal
    // event emits nothing.
    if (!known.remove(path))
        return;
    emit deviceRemoved(path);
}

bool HidNotifier::start()
{
    if (isActive())
        return true;
    known.clear();
    directory = Hid::busDirectory();
    if (!directory.isEmpty()) {
        // The directory has to exist before inotify can watch it, even if no device has been
        // served there yet.
        QDir().mkpath(directory);
        directory = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
        inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotifyFd < 0)
            return false;
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        if (inotify_add_watch(inotifyFd, QFile::encodeName(directory).constData(), mask) < 0) {
            ::close(inotifyFd);
            inotifyFd = -1;
            return false;
        }
        // The watch is already in place, so a socket created during this scan still has its event
        // waiting and is announced even if the scan also found it.
        for (const HidDeviceInfo &info : VirtualBus::enumerateAll(directory)) {
            if (matches(info))
                known.insert(info.path);
        }
        notifier = new QSocketNotifier(inotifyFd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &HidNotifier::onDirectoryEvent);
        return true;
    }

    udevContext = udev_new();
    // The "udev" source delivers events after udev has processed its rules, so the node is set up
    // by the time an arrival is handled.
    monitor = udevContext ? udev_monitor_new_from_netlink(udevContext, "udev") : nullptr;
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        stop();
        return false;
    }
    // The monitor is live before this scan, so nothing that arrives in between is missed.
    for (const HidDeviceInfo &info : HidRawBus::enumerateAll()) {
        if (matches(info))
            known.insert(info.path);
    }
    notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &HidNotifier::onUdevEvent);
    return true;
}

void HidNotifier::stop()
{
    // The notifier goes first because it watches a descriptor closed below. The null and range
    // checks let start() call this after a partial setup, and let it run twice.
    delete notifier;
    notifier = nullptr;
    if (monitor)
        udev_monitor_unref(monitor);
    monitor = nullptr;
    if (udevContext)
        udev_unref(udevContext);
    udevContext = nullptr;
    if (inotifyFd >= 0)
        ::close(inotifyFd);
    inotifyFd = -1;
}

void HidNotifier::onUdevEvent()
{
    while (udev_device *device = udev_monitor_receive_device(monitor)) {
        const QByteArray action = udev_device_get_action(device);
        const char *node = udev_device_get_devnode(device);
        if (node) {
            const QString path = QString::fromLocal8Bit(node);
            if (action == "add") {
                HidDeviceInfo info; // stays zero (matching no filter) for a node without identity
                HidRawBus::identify(path, &info);
                arrived(path, info);
            } else if (action == "remove") {
                removed(path);
            }
        }
        udev_device_unref(device);
    }
}

void HidNotifier::onDirectoryEvent()
{
    // Aligned because the bytes are read in place as inotify_event records, and large enough for
    // 16 events with names of the maximum length.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t offset = 0; offset < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Advanced before any continue below, so that a skipped event cannot stall the loop.
            // len covers the name and its padding.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0)
                continue;
            const QString name = QFile::decodeName(event->name);
            HidDeviceInfo info;
            if (!VirtualBus::parseSocketName(name, &info))
                continue;
            const QString path = VirtualBus::devicePath(directory, name);
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                // Ignores an ordinary file that merely has a fitting name. A removed entry can no
                // longer be inspected, so that branch relies on the known set instead.
                if (VirtualBus::isSocketFile(path))
                    arrived(path, info);
            }
            else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                removed(path);
        }
    }
}
