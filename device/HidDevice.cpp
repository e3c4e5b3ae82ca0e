/*
 * Moves fixed-size reports over a device descriptor with deadlines and cancellation, chooses the
 * bus, and owns the link's handle. read() and transmit() try the transfer first and wait only
 * after it reports that it would block. Those waits end up in waitForFd(), which polls the
 * descriptor together with an eventfd. cancel() sets a flag and signals that eventfd from another
 * thread; the flag then stays set until resume() clears it.
 */
#include "device/HidDevice.h"

#include "device/HidBackends.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Owning raw pointer: setDeviceHandle() and closeDeviceHandle() delete what it points to, so a
// copy must not be used after either call.
HidDevice *deviceHandle = nullptr;

namespace {

// Deadlines use the monotonic clock so that setting the system time neither stretches nor cuts
// short a wait.
qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// ppoll on fds with a deadline (deadlineNs < 0: none), restarting after signals.
// Returns the ppoll result: > 0 ready, 0 deadline passed, < 0 error.
int pollUntil(pollfd *fds, nfds_t count, qint64 deadlineNs)
{
    for (;;) {
        timespec ts;
        timespec *limit = nullptr;
        if (deadlineNs >= 0) {
            // The time left is worked out again after a signal, so interruptions do not lengthen
            // the wait. With 2.5 s left, ts becomes 2 s and 500000000 ns; a deadline already past
            // gives zero, which polls without sleeping.
            const qint64 left = qMax<qint64>(0, deadlineNs - monotonicNs());
            ts.tv_sec = time_t(left / 1000000000);
            ts.tv_nsec = long(left % 1000000000);
            limit = &ts;
        }
        const int r = ppoll(fds, count, limit, nullptr);
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

} // namespace

// Takes ownership of fd, which the destructor closes. The eventfd is non-blocking so that draining
// it cannot hang when its count is already zero.
HidDevice::HidDevice(int fd, const QString &path)
    : fd(fd), devicePath(path)
{
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HidDevice::~HidDevice()
{
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (fd >= 0)
        ::close(fd);
}

void HidDevice::cancel()
{
    // The flag must be set before the wake-up: a waiter that woke and found it clear would take
    // the signal for a stale one, drain it and go on waiting.
    cancelled.store(true, std::memory_order_release);
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        ssize_t ignored = ::write(wakeFd, &one, sizeof one);
        (void)ignored;
    }
}

void HidDevice::resume()
{
    cancelled.store(false, std::memory_order_release);
    if (wakeFd >= 0) {
        uint64_t count;
        ssize_t ignored = ::read(wakeFd, &count, sizeof count);
        (void)ignored;
    }
}

HidDevice::WaitResult HidDevice::waitFor(short events, int timeoutMs)
{
    return waitForFd(fd, events, timeoutMs);
}

HidDevice::WaitResult HidDevice::waitForFd(int otherFd, short events, int timeoutMs)
{
    const qint64 deadline = timeoutMs < 0 ? -1 : monotonicNs() + qint64(timeoutMs) * 1000000;
    pollfd fds[2] = {{otherFd, events, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    for (;;) {
        if (isCancelled())
            return WaitCancelled;
        fds[0].revents = fds[1].revents = 0;
        const int r = pollUntil(fds, count, deadline);
        if (r < 0)
            return WaitFailed;
        if (r == 0)
            return WaitTimedOut;
        // Tested before readiness, so a cancel wins even when data arrived during the same poll.
        if (isCancelled())
            return WaitCancelled;
        if (fds[0].revents & (events | POLLHUP | POLLERR | POLLNVAL))
            return Ready; // the transfer itself tells a hang-up from data
        if (fds[1].revents) { // woken for a cancel that resume() already took back
            // Left unread, the eventfd would stay readable and make the following polls return at
            // once, turning this into a busy loop.
            uint64_t count;
            ssize_t ignored = ::read(wakeFd, &count, sizeof count);
            (void)ignored;
        }
    }
}

HidDevice::Status HidDevice::write(const uint8_t *report, int firstWaitMs, int limitMs)
{
    if (isCancelled())
        return Cancelled;
    return transmit(report, qMax(0, firstWaitMs), limitMs);
}

// Readiness does not count as sent: after a wait the loop goes back to writeOnce(), and only a
// full 65-byte count returns Ok.
HidDevice::Status HidDevice::transmit(const uint8_t *report, int firstWaitMs, int limitMs)
{
    const qint64 deadline = limitMs < 0 ? -1 : monotonicNs() + qint64(limitMs) * 1000000;
    bool firstWait = true;
    for (;;) {
        if (isCancelled())
            return Cancelled;
        const int n = writeOnce(report);
        if (n == HidReportSize)
            return Ok;
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return Failed;
        // Pending: first the short wait on its completion, then until the limit.
        int waitMs = -1;
        // Rounds up to whole milliseconds: 0.3 ms left waits 1 ms, where truncation would give 0
        // and spin until the deadline.
        if (deadline >= 0)
            waitMs = int(qMax<qint64>(0, (deadline - monotonicNs() + 999999) / 1000000));
        // With firstWaitMs 20 and limitMs 1000 this waits 20 ms, and the block below then waits
        // for the remaining 980 or so. With limitMs 10 the limit is the shorter one and stays.
        if (firstWait && (waitMs < 0 || firstWaitMs < waitMs))
            waitMs = firstWaitMs;
        WaitResult w = waitFor(POLLOUT, waitMs);
        if (w == WaitTimedOut && firstWait && (deadline < 0 || monotonicNs() < deadline)) {
            w = waitFor(POLLOUT, deadline < 0 ? -1 : int(qMax<qint64>(0, (deadline - monotonicNs() + 999999) / 1000000)));
        }
        firstWait = false;
        if (w == WaitCancelled)
            return Cancelled;
        if (w == WaitTimedOut && deadline >= 0 && monotonicNs() >= deadline)
            return TimedOut;
        if (w != Ready && w != WaitTimedOut)
            return Failed;
    }
}

HidDevice::Status HidDevice::read(uint8_t *report, int timeoutMs, bool *wasWaiting)
{
    if (wasWaiting)
        *wasWaiting = false;
    if (isCancelled())
        return Cancelled;
    const qint64 deadline = monotonicNs() + qint64(qMax(0, timeoutMs)) * 1000000;
    bool first = true;
    for (;;) {
        // With timeoutMs 0 this single attempt is the whole read: no time is left afterwards, so
        // an empty queue returns TimedOut without polling.
        const int n = readOnce(report);
        if (n == HidReportSize) {
            report[0] = 0;
            if (wasWaiting)
                *wasWaiting = first;
            return Ok;
        }
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return Failed;
        first = false;
        const qint64 left = deadline - monotonicNs();
        if (left <= 0)
            return TimedOut;
        switch (waitFor(POLLIN, int((left + 999999) / 1000000))) {
        case Ready:
            break;
        case WaitTimedOut:
            if (monotonicNs() >= deadline)
                return TimedOut;
            break;
        case WaitCancelled:
            return Cancelled;
        case WaitFailed:
            return Failed;
        }
    }
}

int HidDevice::purge()
{
    uint8_t report[HidReportSize];
    int discarded = 0;
    // Bounded, so that a device that never stops sending cannot hold the open forever.
    for (int i = 0; i < 4096; ++i) {
        const int n = readOnce(report);
        // A message of the wrong size is skipped without being counted, but it uses up one of the
        // 4096 tries.
        if (n < 0 && errno == EMSGSIZE)
            continue;
        if (n != HidReportSize)
            break;
        ++discarded;
    }
    return discarded;
}

bool HidDevice::pause(int ms)
{
    if (isCancelled())
        return false;
    if (ms <= 0)
        return true;
    const qint64 deadline = monotonicNs() + qint64(ms) * 1000000;
    pollfd wake = {wakeFd, POLLIN, 0};
    for (;;) {
        // Without an eventfd there is nothing to poll, so the sleep runs its full length and a
        // cancel is looked at afterwards.
        if (wakeFd < 0) {
            usleep(useconds_t(ms) * 1000);
            return !isCancelled();
        }
        wake.revents = 0;
        const int r = pollUntil(&wake, 1, deadline);
        if (isCancelled())
            return false;
        if (r <= 0)
            return true;
        // Woken for a cancel already taken back: wait out the rest.
    }
}

namespace Hid {

QString busDirectory()
{
    return qEnvironmentVariable("QUORVEL_HID_BUS");
}

QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId, quint16 release)
{
    const QString bus = busDirectory();
    // The variable is read once here, so the choice of bus and the directory scanned agree.
    const QList<HidDeviceInfo> all = bus.isEmpty() ? HidRawBus::enumerateAll() : VirtualBus::enumerateAll(bus);
    QList<HidDeviceInfo> matching;
    for (const HidDeviceInfo &info : all) {
        if (info.vendorId == vendorId && info.productId == productId && info.release == release)
            matching.append(info);
    }
    return matching;
}

QStringList enumeratePaths(quint16 vendorId, quint16 productId, quint16 release)
{
    QStringList paths;
    for (const HidDeviceInfo &info : enumerate(vendorId, productId, release))
        paths.append(info.path);
    return paths;
}

std::unique_ptr<HidDevice> open(const QString &path, QString *error)
{
    QString reason;
    std::unique_ptr<HidDevice> device;
    if (path.isEmpty())
        reason = QStringLiteral("no device path");
    else if (usesVirtualBus())
        device = VirtualBus::open(path, &reason);
    else
        device = HidRawBus::open(path, &reason);
    if (error)
        *error = device ? QString() : reason;
    return device;
}

bool identify(const QString &path, HidDeviceInfo *info)
{
    return usesVirtualBus() ? VirtualBus::identify(path, info) : HidRawBus::identify(path, info);
}

void setDeviceHandle(std::unique_ptr<HidDevice> device)
{
    // The new device is already open when the previous one closes. As a device opens for one
    // handle alone, re-opening the same path needs closeDeviceHandle() first.
    delete deviceHandle;
    deviceHandle = device.release();
}

void closeDeviceHandle()
{
    delete deviceHandle;
    deviceHandle = nullptr;
}

} // namespace Hid
