// Devices played by another program: SOCK_SEQPACKET sockets in the QUORVEL_HID_BUS directory,
// one 65-byte message per report.

#include "device/HidBackends.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A device with a connection already accepts and at once closes any other. A connection is
// taken as ours when the device has not closed it within this time.
constexpr int DefaultSettleMs = 50;
std::atomic<int> settleMs{DefaultSettleMs};
// A socket file may appear just before its device listens on it.
constexpr int RefusedRetryMs = 100;

class VirtualDevice : public HidDevice
{
public:
    VirtualDevice(int fd, const QString &path) : HidDevice(fd, path) {}

protected:
    int readOnce(uint8_t *report) override
    {
        uint8_t message[HidReportSize + 1];
        const ssize_t n = recv(fd, message, sizeof message, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0)
            return -1;
        if (n == 0) { // the device closed the connection
            errno = EPIPE;
            return -1;
        }
        if (n != HidReportSize) {
            errno = EMSGSIZE;
            return -1;
        }
        std::memcpy(report, message, HidReportSize);
        return HidReportSize;
    }

    int writeOnce(const uint8_t *report) override
    {
        const ssize_t n = send(fd, report, HidReportSize, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0)
            return -1;
        if (n != HidReportSize) {
            errno = EIO;
            return -1;
        }
        return HidReportSize;
    }
};

int connectTo(const QByteArray &file)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Only a few reports on their way at a time, as on a USB endpoint (the kernel's default
    // would buffer hundreds): a device that stops taking reports holds up the very next writes,
    // where their time limit applies, instead of a second later.
    const int smallest = 1; // raised by the kernel to its minimum
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace

namespace VirtualBus {

const QRegularExpression &socketNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9a-f]{4})-([0-9a-f]{4})-([0-9a-f]{4})-[A-Za-z0-9_-]+\\.sock$"));
    return pattern;
}

bool parseSocketName(const QString &fileName, HidDeviceInfo *info)
{
    const QRegularExpressionMatch match = socketNamePattern().match(fileName);
    if (!match.hasMatch())
        return false;
    info->vendorId = quint16(match.captured(1).toUInt(nullptr, 16));
    info->productId = quint16(match.captured(2).toUInt(nullptr, 16));
    info->release = quint16(match.captured(3).toUInt(nullptr, 16));
    return true;
}

QString devicePath(const QString &directory, const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(QDir(directory), fileName).absoluteFilePath());
}

bool isSocketFile(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

QList<HidDeviceInfo> enumerateAll(const QString &directory)
{
    QList<HidDeviceInfo> found;
    const QDir dir(directory);
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        HidDeviceInfo info;
        if (!parseSocketName(name, &info))
            continue;
        info.path = devicePath(directory, name);
        if (isSocketFile(info.path))
            found.append(info);
    }
    return found;
}

bool identify(const QString &path, HidDeviceInfo *info)
{
    if (!parseSocketName(QFileInfo(path).fileName(), info))
        return false;
    info->path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return true;
}

std::unique_ptr<HidDevice> open(const QString &path, QString *error)
{
    HidDeviceInfo info;
    if (!identify(path, &info)) {
        *error = QStringLiteral("not a device of the virtual bus");
        return nullptr;
    }
    const QByteArray file = QFile::encodeName(info.path);
    if (file.size() >= int(sizeof(sockaddr_un::sun_path))) {
        *error = QStringLiteral("socket path too long");
        return nullptr;
    }
    int fd = -1;
    for (int waited = 0;; waited += 10) {
        fd = connectTo(file);
        if (fd >= 0 || errno != ECONNREFUSED || waited >= RefusedRetryMs)
            break;
        usleep(10000);
    }
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // A device that already serves a connection closes this one at once.
    pollfd p = {fd, POLLRDHUP, 0};
    int r;
    do {
        r = poll(&p, 1, settleMs.load());
    } while (r < 0 && errno == EINTR);
    if (r > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        ::close(fd);
        *error = QStringLiteral("device in use");
        return nullptr;
    }
    return std::unique_ptr<HidDevice>(new VirtualDevice(fd, info.path));
}

} // namespace VirtualBus

namespace Hid {

int virtualSettleMs()
{
    return settleMs.load();
}

void setVirtualSettleMs(int ms)
{
    settleMs.store(ms > 0 ? ms : DefaultSettleMs);
}

} // namespace Hid
