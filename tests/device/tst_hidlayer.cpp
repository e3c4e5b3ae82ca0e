// The HID layer on the virtual bus: enumeration, exclusive open, report transfer with time
// limits and cancellation, and arrival/removal notifications. The simulator plays the device.

#include "device/HidDevice.h"
#include "device/HidBackends.h"
#include "device/HidNotifier.h"
#include "tests/support/SimBus.h"
#include "tools/devsim/DevSimServer.h"
#include "tests/support/TestIsolation.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A read request for system id `id` in one report.
QByteArray readRequest(int id)
{
    DevSim::Frame f;
    f.kind = DevSim::Read;
    f.address = 1;
    f.dataType = DevSim::SystemData;
    f.channel = uint8_t(id);
    f.payload = QByteArray(8, '\0');
    return f.reports().front();
}

// A bare device socket that sends whatever a test asks, for malformed messages.
class RawDevice
{
public:
    explicit RawDevice(const QString &path) : path(QFile::encodeName(path))
    {
        listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, this->path.constData(), size_t(this->path.size()));
        ::bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(listenFd, 1);
    }
    ~RawDevice()
    {
        if (connFd >= 0)
            ::close(connFd);
        ::close(listenFd);
        ::unlink(path.constData());
    }
    void accept() { connFd = ::accept(listenFd, nullptr, nullptr); }
    void send(const QByteArray &message) { ::send(connFd, message.constData(), size_t(message.size()), MSG_NOSIGNAL); }
    int drain() // reads every message waiting; returns how many
    {
        char buffer[128];
        int n = 0;
        while (::recv(connFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
            ++n;
        return n;
    }

private:
    QByteArray path;
    int listenFd = -1;
    int connFd = -1;
};

} // namespace

class TestHidLayer : public QObject
{
    Q_OBJECT

private:
    SimBus bus;
    DevSim::Server *sim = nullptr;

    DevSim::Server *makeSim(const QString &name, quint16 release = 0x0200)
    {
        DevSim::ServerOptions o = bus.options(name);
        o.release = release;
        return bus.start(o);
    }

    // Input reports the simulator has handed to the host since its report log was turned on:
    // once it has sent them they are waiting on the host's side.
    int reportsSentToHost() const
    {
        int n = 0;
        for (const DevSim::RawReport &r : sim->reportLog())
            n += r.fromHost ? 0 : 1;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(bus.isValid());
        QVERIFY(Hid::usesVirtualBus());
    }

    void init()
    {
        sim = makeSim(QStringLiteral("sim1"));
        QVERIFY(sim && sim->isPlugged());
    }

    void cleanup()
    {
        bus.stopAll();
        sim = nullptr;
    }

    // Only sockets with the bus's name form and the asked identity are listed, by name.
    void enumerationFiltersNamesAndIdentity()
    {
        auto other = makeSim(QStringLiteral("a_other-2"));          // same identity, sorts first
        auto older = makeSim(QStringLiteral("old"), 0x0100);        // another release
        QFile plain(bus.filePath(QStringLiteral("0483-5750-0200-file.sock"))); // not a socket
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QFile stray(bus.filePath(QStringLiteral("0483-5750-0200-bad name.sock")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();

        const QList<HidDeviceInfo> found = Hid::enumerate();
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].path, other->socketPath());
        QCOMPARE(found[1].path, sim->socketPath());
        QVERIFY(QFileInfo(found[1].path).isAbsolute());
        QCOMPARE(found[1].vendorId, quint16(0x0483));
        QCOMPARE(found[1].productId, quint16(0x5750));
        QCOMPARE(found[1].release, quint16(0x0200));
        QCOMPARE(Hid::enumeratePaths(0x0483, 0x5750, 0x0100), QStringList{older->socketPath()});
        QVERIFY(Hid::enumerate(0x0483, 0x5751, 0x0200).isEmpty());
        plain.remove();
        stray.remove();
    }

    void socketNamesOfTheBus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("example") << "0483-5750-0200-sim1.sock" << true;
        QTest::newRow("underscore and dash") << "0483-5750-0200-a_b-c.sock" << true;
        QTest::newRow("upper-case hex") << "0483-5750-020A-sim1.sock" << false;
        QTest::newRow("empty name") << "0483-5750-0200-.sock" << false;
        QTest::newRow("three digits") << "483-5750-0200-sim1.sock" << false;
        QTest::newRow("dot in name") << "0483-5750-0200-sim.1.sock" << false;
        QTest::newRow("other suffix") << "0483-5750-0200-sim1.socket" << false;
    }

    void socketNamesOfTheBus()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        HidDeviceInfo info;
        QCOMPARE(Hid::identify(bus.filePath(name), &info), valid);
    }

    void reportRoundTrip()
    {
        QString error;
        auto device = Hid::open(sim->socketPath(), &error);
        QVERIFY2(device, qPrintable(error));
        QCOMPARE(device->path(), sim->socketPath());
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Ok);
        uint8_t report[HidReportSize];
        std::memset(report, 0xFF, sizeof report);
        QCOMPARE(device->read(report, 1000), HidDevice::Ok);
        QCOMPARE(report[0], uint8_t(0));
        QCOMPARE(report[5], uint8_t(DevSim::Data));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(report + 15), 11), QByteArray("MPQZ-PV1.00"));
    }

    // The device serves one handle: a second open fails until the first is closed.
    void openIsExclusive()
    {
        auto first = Hid::open(sim->socketPath());
        QVERIFY(first);
        QString error;
        QVERIFY(!Hid::open(sim->socketPath(), &error));
        QVERIFY(!error.isEmpty());
        // The first handle still works.
        QCOMPARE(first->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Ok);
        uint8_t report[HidReportSize];
        QCOMPARE(first->read(report, 1000), HidDevice::Ok);
        first.reset();
        QTRY_VERIFY(!sim->isConnected());
        QVERIFY(Hid::open(sim->socketPath()));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing socket") << "0483-5750-0200-nobody.sock";
        QTest::newRow("not a bus name") << "device.sock";
    }

    void openFailures()
    {
        QFETCH(QString, path);
        QString error;
        QVERIFY(!Hid::open(path.isEmpty() ? path : bus.filePath(path), &error));
        QVERIFY(!error.isEmpty());
    }

    void readTimeLimitAndWaitingReport()
    {
        sim->setReportLogging(true);
        auto device = Hid::open(sim->socketPath());
        QVERIFY(device);
        uint8_t report[HidReportSize];
        bool waiting = true;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(device->read(report, 60, &waiting), HidDevice::TimedOut);
        QVERIFY(clock.elapsed() >= 59);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()))); // the limit, not a longer wait
        QVERIFY(!waiting);

        // An answer that arrives during the read was not waiting; one already there was. The
        // device takes a second to answer, so the read has begun long before, however loaded
        // the machine.
        DevSim::Faults slow;
        slow.latencyMs = 1000;
        sim->setFaults(slow);
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Ok);
        QCOMPARE(device->read(report, 20000, &waiting), HidDevice::Ok);
        QVERIFY(!waiting);
        sim->setFaults(DevSim::Faults());
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(7).constData())), HidDevice::Ok);
        QTRY_COMPARE(reportsSentToHost(), 1 + 2); // both reports of the 96-byte answer are there
        QCOMPARE(device->read(report, 1000, &waiting), HidDevice::Ok);
        QVERIFY(waiting);
        QCOMPARE(device->read(report, 0, &waiting), HidDevice::Ok);
        QVERIFY(waiting);
        QCOMPARE(device->read(report, 0, &waiting), HidDevice::TimedOut);
    }

    void purgeDiscardsWaitingReports()
    {
        sim->setReportLogging(true);
        auto device = Hid::open(sim->socketPath());
        QVERIFY(device);
        QCOMPARE(device->purge(), 0);
        for (int id : {4, 7, 18})
            QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(id).constData())), HidDevice::Ok);
        QTRY_COMPARE(reportsSentToHost(), 1 + 2 + 1);
        QCOMPARE(device->purge(), 1 + 2 + 1); // answers of 27, 96 and 64 bytes
        uint8_t report[HidReportSize];
        QCOMPARE(device->read(report, 0), HidDevice::TimedOut);
    }

    // A waiting read, and a pause, end at once when another thread cancels; the cancel holds
    // for later waits until resume().
    void cancelFromAnotherThread()
    {
        auto device = Hid::open(sim->socketPath());
        QVERIFY(device);
        HidDevice *raw = device.get();
        HidDevice::Status status = HidDevice::Ok;
        std::thread reader([&] {
            uint8_t report[HidReportSize];
            status = raw->read(report, 20000);
        });
        QTest::qWait(30);
        QElapsedTimer cancelled;
        cancelled.start();
        device->cancel();
        reader.join();
        QCOMPARE(status, HidDevice::Cancelled);
        // Measured from the cancel, with room for a loaded machine; still far below the 20 s wait.
        QVERIFY2(cancelled.elapsed() < 10000, qPrintable(QString::number(cancelled.elapsed())));

        uint8_t report[HidReportSize];
        QCOMPARE(device->read(report, 3000), HidDevice::Cancelled);
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Cancelled);
        QVERIFY(!device->pause(1000));

        device->resume();
        QVERIFY(device->pause(1));
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Ok);
        QCOMPARE(device->read(report, 1000), HidDevice::Ok);

        bool paused = true;
        std::thread sleeper([&] { paused = raw->pause(20000); });
        QTest::qWait(20);
        QElapsedTimer clock;
        clock.start();
        device->cancel();
        sleeper.join();
        QVERIFY(!paused);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed()))); // far below the 20 s pause
    }

    // A device that goes away fails the waiting read, and later writes.
    void unplugFailsTransfers()
    {
        auto device = Hid::open(sim->socketPath());
        QVERIFY(device);
        HidDevice *raw = device.get();
        HidDevice::Status status = HidDevice::Ok;
        std::thread reader([&] {
            uint8_t report[HidReportSize];
            status = raw->read(report, 3000);
        });
        QTest::qWait(20);
        sim->unplug();
        reader.join();
        QCOMPARE(status, HidDevice::Failed);
        QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(readRequest(4).constData())), HidDevice::Failed);
        QVERIFY(Hid::enumerate().isEmpty());
        QVERIFY(!Hid::open(sim->socketPath()));
        QVERIFY(sim->plugIn());
        QVERIFY(Hid::open(sim->socketPath()));
    }

    void messageOfWrongSizeIsAFailedRead_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("short") << 64;
        QTest::newRow("long") << 66;
        QTest::newRow("empty") << 0;
    }

    void messageOfWrongSizeIsAFailedRead()
    {
        QFETCH(int, size);
        RawDevice raw(bus.filePath(QStringLiteral("0483-5750-0200-raw.sock")));
        std::unique_ptr<HidDevice> device;
        std::thread opener([&] { device = Hid::open(bus.filePath(QStringLiteral("0483-5750-0200-raw.sock"))); });
        raw.accept();
        opener.join();
        QVERIFY(device);
        raw.send(QByteArray(size, '\x11'));
        raw.send(QByteArray(HidReportSize, '\0'));
        uint8_t report[HidReportSize];
        if (size == 0) {
            // A zero-length message cannot be told from a closed connection: also a failure.
            QCOMPARE(device->read(report, 1000), HidDevice::Failed);
            return;
        }
        QCOMPARE(device->read(report, 1000), HidDevice::Failed);
        QCOMPARE(device->read(report, 1000), HidDevice::Ok); // the transport itself goes on
    }

    // The real bus answers without devices too: an empty or foreign list, no crash, and a
    // path that is no hidraw node is not identified.
    void hidrawBusWithoutDevices()
    {
        qputenv("QUORVEL_HID_BUS", QByteArray());
        QVERIFY(!Hid::usesVirtualBus());
        for (const HidDeviceInfo &info : Hid::enumerate())
            QVERIFY(info.path.startsWith(QLatin1String("/dev/")));
        HidDeviceInfo info;
        QVERIFY(!Hid::identify(QStringLiteral("/dev/null"), &info));
        QVERIFY(!Hid::open(QString()));
        HidNotifier notifier;
        if (!notifier.start())
            qInfo("no udev monitor here");
        qputenv("QUORVEL_HID_BUS", QFile::encodeName(bus.path()));
    }

    void pendingWrite_data()
    {
        QTest::addColumn<bool>("deviceCatchesUp");
        QTest::newRow("device reads again") << true;
        QTest::newRow("cancelled") << false;
    }

    // A write the device does not take stays pending past the first wait and is waited for
    // until the device takes it, or until another thread cancels it.
    void pendingWrite()
    {
        QFETCH(bool, deviceCatchesUp);
        const QString path = bus.filePath(QStringLiteral("0483-5750-0200-stuck.sock"));
        RawDevice raw(path);
        std::unique_ptr<HidDevice> device;
        std::thread opener([&] { device = Hid::open(path); });
        raw.accept();
        opener.join();
        QVERIFY(device);
        const QByteArray report(HidReportSize, '\0');
        const auto *bytes = reinterpret_cast<const uint8_t *>(report.constData());
        std::atomic<int> written{0};
        std::atomic<int> result{-1};
        HidDevice *handle = device.get();
        std::thread writer([&] {
            for (;;) {
                const HidDevice::Status s = handle->write(bytes, 20);
                if (s != HidDevice::Ok) {
                    result = s;
                    return;
                }
                if (++written > 100000) { // the connection never filled up
                    result = 100;
                    return;
                }
            }
        });
        // The device reads nothing: the connection fills and a write stays pending.
        QTRY_VERIFY(written.load() > 0);
        QElapsedTimer filling;
        filling.start();
        int stable;
        do {
            stable = written.load();
            QTest::qWait(60);
        } while (stable != written.load() && filling.elapsed() < 5000);
        QCOMPARE(written.load(), stable);
        QCOMPARE(result.load(), -1); // still waiting, well past the 20 ms first wait
        QElapsedTimer clock;
        clock.start();
        if (deviceCatchesUp) {
            QVERIFY(raw.drain() > 0);
            QTRY_VERIFY(written.load() > stable); // the pending write completed
            device->cancel();
        } else {
            device->cancel();
        }
        writer.join();
        QCOMPARE(result.load(), int(HidDevice::Cancelled));
        if (!deviceCatchesUp) // the write has no limit: the cancel ends it
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void notifications_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("every device") << false;
        QTest::newRow("our identity only") << true;
    }

    void notifications()
    {
        QFETCH(bool, filtered);
        HidNotifier notifier;
        if (filtered)
            notifier.setIdentityFilter(DeviceVendorId, DeviceProductId, DeviceRelease);
        QVERIFY(notifier.start());
        QSignalSpy arrived(&notifier, &HidNotifier::deviceArrived);
        QSignalSpy removed(&notifier, &HidNotifier::deviceRemoved);

        auto foreign = makeSim(QStringLiteral("foreign"), 0x0300);
        auto second = makeSim(QStringLiteral("sim2"));
        QTRY_COMPARE(arrived.size(), filtered ? 1 : 2);
        QCOMPARE(arrived.last().at(0).toString(), second->socketPath());

        sim->unplug(); // present when watching began: its removal is reported
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed.last().at(0).toString(), sim->socketPath());
        bus.stop(foreign);
        bus.stop(second);
        QTRY_COMPARE(removed.size(), filtered ? 2 : 3);
        QCOMPARE(removed.last().at(0).toString(), QDir(bus.path()).filePath(QStringLiteral("0483-5750-0200-sim2.sock")));

        // A device that comes back under the same name arrives again.
        QVERIFY(sim->plugIn());
        QTRY_COMPARE(arrived.size(), filtered ? 2 : 3);
        QCOMPARE(arrived.last().at(0).toString(), sim->socketPath());
        QFile junk(bus.filePath(QStringLiteral("notes.txt")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.close();
        junk.remove();
        QTest::qWait(50);
        QCOMPARE(arrived.size(), filtered ? 2 : 3);

        // A device that died leaving its socket file (no removal seen) and came back under the
        // same path arrives again too.
        sim->crash();
        QVERIFY(QFileInfo::exists(sim->socketPath()));
        QVERIFY(sim->plugIn());
        QTRY_COMPARE(arrived.size(), filtered ? 3 : 4);
        QCOMPARE(arrived.last().at(0).toString(), sim->socketPath());
        QCOMPARE(removed.size(), filtered ? 2 : 3);
    }

    void writeTimeLimit_data()
    {
        QTest::addColumn<bool>("hidraw");
        QTest::newRow("virtual bus, device stopped reading") << false;
        QTest::newRow("hidraw writer, node not taking reports") << true;
    }

    // A write that is not taken ends after its limit with TimedOut; a later write on a stuck
    // handle is still cancellable at once, and closing the handle does not wait for it.
    void writeTimeLimit()
    {
        QFETCH(bool, hidraw);
        std::unique_ptr<HidDevice> device;
        if (hidraw) {
            // A FIFO nobody reads stands in for a hidraw node: the writer thread's write
            // cannot complete, as on an endpoint that stopped polling.
            const QByteArray fifo = QFile::encodeName(bus.filePath(QStringLiteral("hidraw-standin")));
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QString error;
            device = HidRawBus::open(QString::fromLocal8Bit(fifo), &error);
            QVERIFY2(device, qPrintable(error));
        } else {
            DevSim::Faults deaf;
            deaf.stopReadingAfter = 0;
            sim->setFaults(deaf);
            device = Hid::open(sim->socketPath());
            QVERIFY(device);
        }
        const QByteArray report = readRequest(3);
        const auto *bytes = reinterpret_cast<const uint8_t *>(report.constData());
        int written = 0;
        HidDevice::Status status = HidDevice::Ok;
        QElapsedTimer last;
        while (status == HidDevice::Ok && written < 100000) {
            last.start();
            status = device->write(bytes, 20, 200);
            if (status == HidDevice::Ok)
                ++written;
        }
        QCOMPARE(status, HidDevice::TimedOut);
        const qint64 took = last.elapsed();
        qInfo("%d reports written before a write timed out after %lld ms", written, took);
        QVERIFY2(took >= 195 && took < 1000, qPrintable(QString::number(took)));
        if (!hidraw)
            QVERIFY2(written <= 8, qPrintable(QString::number(written))); // an endpoint's worth, not a socket's

        std::atomic<int> result{-1};
        HidDevice *handle = device.get();
        std::thread writer([&] { result = handle->write(bytes, 20, -1); });
        QTest::qWait(100);
        QCOMPARE(result.load(), -1);
        QElapsedTimer clock;
        clock.start();
        device->cancel();
        writer.join();
        QCOMPARE(result.load(), int(HidDevice::Cancelled));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed()))); // no limit: the cancel ends it
        clock.restart();
        device.reset();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestHidLayer)
#include "tst_hidlayer.moc"
