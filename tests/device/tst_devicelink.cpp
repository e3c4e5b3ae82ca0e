// The link controller on its own, without a window: discovery, claim, thread start and stop,
// against the simulated device. Also runs in the sanitizer builds.

#include "base/GlobalConfig.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/DeviceLink.h"
#include "tools/devsim/DevSimServer.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/TestIsolation.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString storedClaim()
{
    return QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .value(QString::fromLatin1(settingsKeyUsbPath))
        .toString();
}

bool linkedFlag()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}

} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void identificationIsTheFirstRequest();
    void endLinkStopsThreadClosesHandleReleasesClaim();
    void pathsInEnumerationOrderFirstFreeTaken();
    void lastPathPreferredWhileFree();
    void removalOfLinkedDeviceReported();
    void repeatedLinksDoNotLeak();
    void deviceThatDiedAndCameBackIsLinkedAgain();
    void staleRememberedPathLooksAgain();

private:
    std::unique_ptr<DevSim::Server> serve(const QString &name);
    QTemporaryDir bus;
    std::vector<std::unique_ptr<DevSim::Server>> servers;
};

void TestDeviceLink::initTestCase()
{
    QVERIFY(bus.isValid());
    qputenv("QUORVEL_HID_BUS", bus.path().toLocal8Bit());
}

void TestDeviceLink::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb)).clear();
}

void TestDeviceLink::cleanup()
{
    servers.clear();
}

std::unique_ptr<DevSim::Server> TestDeviceLink::serve(const QString &name)
{
    DevSim::ServerOptions options;
    options.directory = bus.path();
    options.name = name;
    auto server = std::make_unique<DevSim::Server>(options);
    if (!server->start())
        return nullptr;
    return server;
}

void TestDeviceLink::identificationIsTheFirstRequest()
{
    auto server = serve("sim1");
    QVERIFY(server);
    DeviceLink link;
    QSignalSpy created(&link, &DeviceLink::commCreated);
    QVERIFY(link.Connect());
    QCOMPARE(created.size(), 1);
    QVERIFY(linkedFlag());
    QueuedCount done(link.comm(), &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    const QList<DevSim::Received> requests = server->received();
    QVERIFY(!requests.isEmpty());
    // Nothing is written before the device has been identified and read.
    QCOMPARE(int(requests.first().frame.dataType), 9);
    QCOMPARE(int(requests.first().frame.channel), 4);
    for (const DevSim::Received &r : requests)
        QVERIFY2(r.frame.kind != DevSim::Write, qPrintable(QString::number(r.number)));
    QVERIFY(link.EndLink());
}

void TestDeviceLink::endLinkStopsThreadClosesHandleReleasesClaim()
{
    auto server = serve("sim1");
    DeviceLink link;
    QSignalSpy closed(&link, &DeviceLink::deviceClosed);
    QVERIFY(link.Connect());
    QPointer<DataCommunication> comm = link.comm();
    QCOMPARE(storedClaim(), server->socketPath());
    QVERIFY(deviceHandle);

    QVERIFY(link.EndLink());
    QVERIFY(comm.isNull() || comm->isFinished());
    QVERIFY(!deviceHandle);
    QVERIFY(!linkedFlag());
    QVERIFY(storedClaim().isEmpty());
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(!server->isConnected());
    // The thread object deletes itself once its loop has ended.
    QTRY_VERIFY(comm.isNull());
    QVERIFY(!link.EndLink());
    QCOMPARE(closed.size(), 1);
}

void TestDeviceLink::pathsInEnumerationOrderFirstFreeTaken()
{
    auto a = serve("a");
    auto b = serve("b");
    auto c = serve("c");
    DeviceLink link;
    QVERIFY(link.EnumerateDevices());
    QCOMPARE(devicePaths, (QStringList{a->socketPath(), b->socketPath(), c->socketPath()}));

    // "a" is claimed by a running copy, "b" is held open by something else: "c" is linked.
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .setValue(QString::fromLatin1(settingsKeyUsbPath), a->socketPath());
    std::unique_ptr<HidDevice> holder = Hid::open(b->socketPath());
    QVERIFY(holder);
    // A long settle, so that "b" refusing late on a loaded machine is still seen as a refusal.
    const int settle = Hid::virtualSettleMs();
    Hid::setVirtualSettleMs(2000);
    const bool opened = link.OpenFreeDevice();
    Hid::setVirtualSettleMs(settle);
    QVERIFY(opened);
    QCOMPARE(devicePath, c->socketPath());
    QCOMPARE(storedClaim(), c->socketPath());
    QVERIFY(link.CloseDevice());

    // All taken: nothing chosen. The device sees the link's close in its own time; only then
    // can something else hold it.
    QTRY_VERIFY(!c->isConnected());
    std::unique_ptr<HidDevice> holderC = Hid::open(c->socketPath());
    QVERIFY(holderC);
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .setValue(QString::fromLatin1(settingsKeyUsbPath), a->socketPath());
    // Every open is refused here, each as soon as its device closes it.
    Hid::setVirtualSettleMs(5000);
    const bool openedTaken = link.OpenFreeDevice();
    Hid::setVirtualSettleMs(settle);
    QVERIFY(!openedTaken);
    QVERIFY(devicePath.isEmpty());
    QVERIFY(!deviceHandle);
}

void TestDeviceLink::lastPathPreferredWhileFree()
{
    auto a = serve("a");
    auto b = serve("b");
    DeviceLink link;
    devicePath = b->socketPath();
    QVERIFY(link.ChooseDevicePath());
    QCOMPARE(devicePath, b->socketPath());
    QVERIFY(devicePaths.isEmpty()); // no enumeration was needed

    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .setValue(QString::fromLatin1(settingsKeyUsbPath), b->socketPath());
    QVERIFY(link.ChooseDevicePath());
    QCOMPARE(devicePath, a->socketPath());
}

void TestDeviceLink::removalOfLinkedDeviceReported()
{
    auto server = serve("sim1");
    DeviceLink link;
    link.RegisterDeviceNotifications();
    QSignalSpy removed(&link, &DeviceLink::linkedDeviceRemoved);
    QVERIFY(link.OpenFreeDevice());
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.linked = 1;
    }
    link.onDeviceRemoved(server->socketPath().toUpper());
    QCOMPARE(removed.size(), 1); // paths compare ignoring case
    link.onDeviceRemoved(bus.filePath("0483-5750-0200-other.sock"));
    QCOMPARE(removed.size(), 1);
    link.CloseDevice();
}

void TestDeviceLink::repeatedLinksDoNotLeak()
{
    auto server = serve("sim1");
    DeviceLink link;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(link.Connect());
        QueuedCount done(link.comm(), &DataCommunication::reDataOver);
        QVERIFY(done.wait(5000));
        QVERIFY(link.EndLink());
        QTRY_VERIFY(!server->isConnected());
    }
}


// A device that died leaving its socket file behind, and came back under the same name: its
// return is an arrival, and the link (as the window wires it) is made again by itself.
void TestDeviceLink::deviceThatDiedAndCameBackIsLinkedAgain()
{
    auto server = serve("sim1");
    QVERIFY(server);
    DevSim::Faults faults;
    faults.dieAfter = 60;
    faults.reviveAfterMs = 500;
    server->setFaults(faults);
    DeviceLink link;
    link.RegisterDeviceNotifications();
    QObject window; // what the main window does with the link's events
    int lost = 0;
    connect(&link, &DeviceLink::commCreated, &window, [&](DataCommunication *comm) {
        connect(comm, &DataCommunication::USB_Closed, &window, [&, comm = QPointer<DataCommunication>(comm)] {
            if (comm && link.comm() == comm && link.EndLink()) // a failed loop may report more than once
                ++lost;
        });
    });
    connect(&link, &DeviceLink::deviceArrived, &window, [&] {
        if (link.connectOnArrival())
            link.Connect();
    });
    QVERIFY(link.Connect());
    const QString path = server->socketPath();

    QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 5000);
    QVERIFY(!linkedFlag());
    QVERIFY(QFileInfo::exists(path)); // left behind
    QCOMPARE(devicePath, path);
    QVERIFY(!server->isPlugged());
    QElapsedTimer back;
    QTRY_VERIFY_WITH_TIMEOUT(server->isPlugged(), 10000);
    back.start();
    QTRY_VERIFY_WITH_TIMEOUT(linkedFlag() && server->isConnected(), 10000);
    qInfo("linked again %lld ms after the device came back", back.elapsed());
    QCOMPARE(devicePath, path);
    QueuedCount done(link.comm(), &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    link.EndLink();
}

// The remembered path belongs to a device that died (its socket file stays, nobody listens)
// and the last enumeration knew nothing else: a device that has arrived since is found on
// the first attempt.
void TestDeviceLink::staleRememberedPathLooksAgain()
{
    auto dead = serve("a_dead");
    QVERIFY(dead);
    DeviceLink link;
    QVERIFY(link.Connect());
    QCOMPARE(devicePath, dead->socketPath());
    QCOMPARE(devicePaths, QStringList{dead->socketPath()});
    link.EndLink();
    dead->crash();
    QVERIFY(QFileInfo::exists(devicePath));

    auto fresh = serve("b_new");
    QVERIFY(fresh);
    QVERIFY(link.Connect());
    QCOMPARE(devicePath, fresh->socketPath());
    QTRY_VERIFY(fresh->isConnected());
    link.EndLink();
}

QUORVEL_GUILESS_TEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
