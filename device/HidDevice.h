#pragma once

// The program's own small HID layer: find devices by identity, open one for exclusive use,
// move 65-byte reports (report id 0 in byte 0, 64 data bytes) with time limits, cancel a
// waiting transfer from another thread, close.
//
// Two buses sit behind this one interface and nothing above it knows which is in use:
//   - hidraw (real USB devices), found through udev;
//   - the virtual bus: when the environment variable QUORVEL_HID_BUS names a directory,
//     every device is a SOCK_SEQPACKET socket "VVVV-PPPP-RRRR-NAME.sock" in it, served by a
//     program that plays the device (tools/devsim).
// Arrival and removal notifications: device/HidNotifier.h.

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// Identity of the device this program drives.
constexpr quint16 DeviceVendorId = 0x0483;
constexpr quint16 DeviceProductId = 0x5750;
constexpr quint16 DeviceRelease = 0x0200;

// One report on the wire: byte 0 the report id (always 0), bytes 1..64 the data.
constexpr int HidReportSize = 65;
constexpr int HidReportDataSize = 64;

struct HidDeviceInfo
{
    QString path;      // what open() takes: "/dev/hidrawN" or the socket file's absolute path
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 release = 0; // bcdDevice
};

class HidDevice
{
public:
    enum Status {
        Ok,        // the transfer completed
        TimedOut,  // the transfer did not complete within its time limit
        Cancelled, // cancel() was called (now or earlier, see cancel())
        Failed,    // the device went away, refused the transfer, or sent a malformed report
    };

    virtual ~HidDevice(); // closes the device

    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    QString path() const { return devicePath; }

    // Writes one 65-byte report (byte 0 must be the report id 0). Waits up to firstWaitMs for
    // the write to complete and then, if it is still pending, until limitMs have passed since
    // the call (limitMs < 0: for as long as it stays pending); then TimedOut. A cancel() ends
    // the wait at once with Cancelled. On hidraw the kernel's write call cannot be interrupted:
    // it runs on a writer thread of the handle, so that the caller's wait keeps its limit; a
    // write that timed out there still completes or fails in the background, and the next
    // write waits for it within its own limit.
    Status write(const uint8_t *report, int firstWaitMs = 20, int limitMs = -1);

    // Reads one 65-byte report into `report` (byte 0 is set to the report id 0), waiting up to
    // timeoutMs (0 = only what is already there). `wasWaiting`, when given, tells whether the
    // report was already waiting when the read began. A message of the wrong size is Failed.
    Status read(uint8_t *report, int timeoutMs, bool *wasWaiting = nullptr);

    // Reads and discards every report already waiting, without blocking; returns how many.
    int purge();

    // Safe from any thread. Ends a waiting read, write or pause at once; every later wait of
    // this handle also returns Cancelled at once until resume(). The handle stays open: the
    // owner closes it (deletes it) only after the thread that used it has ended.
    void cancel();
    void resume();
    bool isCancelled() const { return cancelled.load(std::memory_order_acquire); }

    // Waits ms milliseconds unless cancelled first; false when cancelled.
    bool pause(int ms);

protected:
    HidDevice(int fd, const QString &path);

    // One non-blocking transfer. readOnce: bytes of a whole 65-byte report, or -1 with errno
    // (EAGAIN: nothing waiting; EMSGSIZE: a message of the wrong size; 0/ENODEV/EPIPE: gone).
    virtual int readOnce(uint8_t *report) = 0;
    virtual int writeOnce(const uint8_t *report) = 0;
    // The write with its waits; the default retries writeOnce while the device is ready.
    virtual Status transmit(const uint8_t *report, int firstWaitMs, int limitMs);

    enum WaitResult { Ready, WaitTimedOut, WaitCancelled, WaitFailed };
    // Waits until fd is ready for `events` (POLLIN or POLLOUT), the time limit passes
    // (timeoutMs < 0: no limit) or cancel() is called.
    WaitResult waitFor(short events, int timeoutMs);
    // The same for another descriptor (a writer's completion), with cancel() still ending it.
    WaitResult waitForFd(int otherFd, short events, int timeoutMs);

    const int fd;

private:
    const QString devicePath;
    int wakeFd = -1; // eventfd signalled by cancel()
    std::atomic<bool> cancelled{false};
};

namespace Hid {

// The virtual bus directory (QUORVEL_HID_BUS), or empty when the real hidraw bus is used.
QString busDirectory();
inline bool usesVirtualBus() { return !busDirectory().isEmpty(); }

// Every HID device present whose vendor, product and release all match, in enumeration
// order (hidraw: udev's order; virtual bus: by file name).
QList<HidDeviceInfo> enumerate(quint16 vendorId = DeviceVendorId, quint16 productId = DeviceProductId,
                               quint16 release = DeviceRelease);
// Paths only, in the same order.
QStringList enumeratePaths(quint16 vendorId = DeviceVendorId, quint16 productId = DeviceProductId,
                           quint16 release = DeviceRelease);

// Opens `path` for reading and writing, for this handle alone. Fails (null, with a reason in
// `error`) when the device is missing, not permitted, or already in use by another handle
// (this or another process). Nothing is purged: call purge() after a successful open.
std::unique_ptr<HidDevice> open(const QString &path, QString *error = nullptr);

// Identity of a device, when it can still be read (hidraw: from the USB parent; virtual
// bus: from the file name). False when `path` is no HID device of the bus in use.
bool identify(const QString &path, HidDeviceInfo *info);

// Virtual bus: how long a new connection must stay open before it counts as the device's
// (a device in use closes it at once). Tests that need a refusal seen on a loaded machine
// lengthen it; a refused open still returns as soon as the device closes it.
int virtualSettleMs();
void setVirtualSettleMs(int ms);

} // namespace Hid

// The link's device handle: the one device this process holds open for the device link, or
// null. Set and cleared by the GUI thread only while no I/O thread uses it (before the thread
// starts, after it has ended, or while it waits for a re-open); the I/O thread reads and writes
// through it; DataCommunication::Stop cancels it from the GUI thread.
extern HidDevice *deviceHandle;

namespace Hid {
// Where the device at `path` is attached: on hidraw the sysfs path of its USB device (its USB
// port), on the virtual bus the socket path itself. Empty when unknown.
QString portOf(const QString &path);
// The device node now attached at `port` (hidraw: the first hidraw node of the USB device at
// that port; virtual bus: the socket path), or empty.
QString pathAtPort(const QString &port);

// Makes `device` the link's device handle, closing the previous one.
void setDeviceHandle(std::unique_ptr<HidDevice> device);
// Closes the link's device handle, if any; deviceHandle becomes null.
void closeDeviceHandle();
} // namespace Hid
