// Real USB devices through Linux hidraw nodes, found with udev.

#include "device/HidBackends.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <libudev.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// hidraw's write() waits in the kernel for the interrupt transfer (O_NONBLOCK does not apply
// to it), bounded only by the USB stack's own time limit. The writer thread makes that call,
// so the I/O thread's wait keeps its own limit and stays cancellable. It owns a duplicate of
// the descriptor and outlives a handle closed while a write still hangs; it ends as soon as
// that write returns.
class ReportWriter
{
public:
    explicit ReportWriter(int deviceFd)
    {
        state->fd = fcntl(deviceFd, F_DUPFD_CLOEXEC, 0);
        state->doneFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::shared_ptr<State> shared = state;
        std::thread([shared] { shared->run(); }).detach();
    }
    ~ReportWriter()
    {
        std::lock_guard<std::mutex> g(state->lock);
        state->quit = true;
        state->wake.notify_all();
    }
    bool usable() const { return state->fd >= 0 && state->doneFd >= 0; }
    int doneFd() const { return state->doneFd; }

    // Hands a report over; false while the previous one is still in the kernel.
    bool post(const uint8_t *report)
    {
        std::lock_guard<std::mutex> g(state->lock);
        if (state->busy)
            return false;
        std::memcpy(state->report, report, HidReportSize);
        state->busy = true;
        state->finished = false;
        state->wake.notify_all();
        return true;
    }
    bool busy() const
    {
        std::lock_guard<std::mutex> g(state->lock);
        return state->busy;
    }
    // The result of the write posted last, once it has finished; true when it wrote the report.
    bool takeResult(bool *ok)
    {
        uint64_t count;
        ssize_t ignored = ::read(state->doneFd, &count, sizeof count);
        (void)ignored;
        std::lock_guard<std::mutex> g(state->lock);
        if (!state->finished)
            return false;
        state->finished = false;
        *ok = state->ok;
        return true;
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable wake;
        bool quit = false;
        bool busy = false;     // a report was posted and its write has not returned
        bool finished = false; // the posted write has returned and its result is not taken
        bool ok = false;
        uint8_t report[HidReportSize];
        int fd = -1;
        int doneFd = -1;

        ~State()
        {
            if (fd >= 0)
                ::close(fd);
            if (doneFd >= 0)
                ::close(doneFd);
        }

        void run()
        {
            uint8_t copy[HidReportSize];
            for (;;) {
                {
                    std::unique_lock<std::mutex> g(lock);
                    wake.wait(g, [this] { return quit || (busy && !finished); });
                    if (quit)
                        return;
                    std::memcpy(copy, report, HidReportSize);
                }
                const bool written = writeReport(copy);
                {
                    std::lock_guard<std::mutex> g(lock);
                    busy = false;
                    finished = true;
                    ok = written;
                }
                const uint64_t one = 1;
                ssize_t ignored = ::write(doneFd, &one, sizeof one);
                (void)ignored;
            }
        }

        bool writeReport(const uint8_t *bytes)
        {
            for (;;) {
                const ssize_t n = ::write(fd, bytes, HidReportSize);
                if (n >= HidReportDataSize)
                    return true;
                if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    return false;
                // Not taken yet: look again, and for the end of the handle, every 100 ms.
                pollfd p = {fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                std::lock_guard<std::mutex> g(lock);
                if (quit)
                    return false;
            }
        }
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

class HidRawDevice : public HidDevice
{
public:
    HidRawDevice(int fd, const QString &path) : HidDevice(fd, path), writer(fd) {}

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

    Status transmit(const uint8_t *report, int firstWaitMs, int limitMs) override
    {
        (void)firstWaitMs; // the writer's completion is waited for directly, up to the limit
        if (!writer.usable())
            return HidDevice::transmit(report, firstWaitMs, limitMs);
        QElapsedTimer clock;
        clock.start();
        auto left = [&] { return limitMs < 0 ? -1 : int(qMax<qint64>(0, limitMs - clock.elapsed())); };
        bool ok = false;
        // A write that timed out before may still hang in the kernel: wait for it first.
        while (!writer.post(report)) {
            const WaitResult w = waitForFd(writer.doneFd(), POLLIN, left());
            if (w == WaitCancelled)
                return Cancelled;
            if (w == WaitTimedOut && left() == 0)
                return TimedOut;
            if (w == WaitFailed)
                return Failed;
            writer.takeResult(&ok); // the old write's result no longer matters
        }
        for (;;) {
            if (writer.takeResult(&ok))
                return ok ? Ok : Failed;
            const WaitResult w = waitForFd(writer.doneFd(), POLLIN, left());
            if (w == WaitCancelled)
                return Cancelled;
            if (w == WaitFailed)
                return Failed;
            if (w == WaitTimedOut && left() == 0 && !writer.takeResult(&ok))
                return TimedOut;
            if (w == WaitTimedOut && left() == 0)
                return ok ? Ok : Failed;
        }
    }

private:
    ReportWriter writer;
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
