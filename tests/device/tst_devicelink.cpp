// The link controller on its own, without a window: discovery, claim, thread start and stop,
// against the simulated device. Also runs in the sanitizer builds.

#include "app/GlobalConfig.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/DeviceLink.h"
#include "tools/devsim/DevSimServer.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"
#include "tests/support/TestIsolation.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>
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

private:
    SimBus bus;
};

void TestDeviceLink::initTestCase()
{
    QVERIFY(bus.isValid());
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
    bus.stopAll();
}

void TestDeviceLink::identificationIsTheFirstRequest()
{
    auto server = bus.start("sim1");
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
    auto server = bus.start("sim1");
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
    auto a = bus.start("a");
    auto b = bus.start("b");
    auto c = bus.start("c");
    DeviceLink link;
    QVERIFY(link.EnumerateDevices());
    QCOMPARE(devicePaths, (QStringList{a->socketPath(), b->socketPath(), c->socketPath()}));

    // "a" is claimed by a running copy, "b" is held open by something else: "c" is linked.
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .setValue(QString::fromLatin1(settingsKeyUsbPath), a->socketPath());
    std::unique_ptr<HidDevice> holder = Hid::open(b->socketPath());
    QVERIFY(holder);
    QVERIFY(link.OpenFreeDevice());
    QCOMPARE(devicePath, c->socketPath());
    QCOMPARE(storedClaim(), c->socketPath());
    QVERIFY(link.CloseDevice());

    // All taken: nothing chosen.
    std::unique_ptr<HidDevice> holderC = Hid::open(c->socketPath());
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb))
        .setValue(QString::fromLatin1(settingsKeyUsbPath), a->socketPath());
    QVERIFY(!link.OpenFreeDevice());
    QVERIFY(devicePath.isEmpty());
    QVERIFY(!deviceHandle);
}

void TestDeviceLink::lastPathPreferredWhileFree()
{
    auto a = bus.start("a");
    auto b = bus.start("b");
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
    auto server = bus.start("sim1");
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
    auto server = bus.start("sim1");
    DeviceLink link;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(link.Connect());
        QueuedCount done(link.comm(), &DataCommunication::reDataOver);
        QVERIFY(done.wait(5000));
        QVERIFY(link.EndLink());
        QTRY_VERIFY(!server->isConnected());
    }
}

QUORVEL_GUILESS_TEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
