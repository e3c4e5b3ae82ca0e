#pragma once

// The main window linked to the simulated device on a private bus, for the tests of the file
// menu and the program panel: connect, wait until the link is idle, and read what the device
// was sent apart from the meter polls.

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "device/LinkQueues.h"
#include "services/FileDialogs.h"
#include "mainwindow/Marlune.h"
#include "tools/devsim/DevSimServer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

#include <cstring>
#include <functional>

namespace SceneLink {

inline bool isMeterPoll(const DevSim::Frame &f)
{
    return f.kind == DevSim::Read && f.dataType == DevSim::SystemData && f.channel == 3;
}

// Every request but the meter polls, in the order the device received them.
inline QList<DevSim::Frame> requests(const DevSim::Server &server)
{
    QList<DevSim::Frame> frames;
    for (const DevSim::Received &r : server.received())
        if (!isMeterPoll(r.frame))
            frames << r.frame;
    return frames;
}

// The caller holds dataLock.
inline bool flagsClearLocked()
{
    const RequestFlagData &f = RequestFlags;
    return !f.requestPending && !f.writeAllChannels && !f.writeWholeMachine && !f.storeProgram && !f.recallProgram
        && !f.readAllPrograms && !f.deleteProgram && !f.writeProgramName && !f.emptyProgramRecalled
        && sceneWriteBusy == 0 && handedOver.requests == 0;
}

inline bool flagsClear()
{
    QMutexLocker lock(&dataLock);
    return flagsClearLocked();
}

inline bool linked()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}

// Nothing requested, handed over to be queued (but the meter poll), queued or unsent: read in
// one hold of the lock, since the link's detector may take a change from the images to hand
// over between two.
inline bool idle()
{
    QMutexLocker lock(&dataLock);
    return flagsClearLocked() && connectReadDone && PacketQueue.size() <= 1 // at most the meter poll in flight
        && (PacketQueue.isEmpty()
            || (uint8_t(PacketQueue.first().at(OffKind)) == ReadFrame && PacketQueue.first().at(OffChannel) == SysMeters))
        && std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0
        && std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0
        && std::memcmp(&SystemArea.block, &sentSystemArea.block, 72) == 0
        && std::memcmp(&SystemArea.state, &sentSystemArea.state, sizeof(ProgramState)) == 0;
}

// What keeps the link from being idle, for a failure's message.
inline QString busyWith()
{
    QMutexLocker lock(&dataLock);
    const RequestFlagData &f = RequestFlags;
    QStringList parts;
    parts << QStringLiteral("linked %1 read done %2 queue %3 handed over %4 scene write %5")
                 .arg(int(f.linked)).arg(int(connectReadDone)).arg(PacketQueue.size()).arg(handedOver.requests)
                 .arg(sceneWriteBusy);
    parts << QStringLiteral("flags %1%2%3%4%5%6%7%8%9")
                 .arg(int(f.requestPending)).arg(int(f.writeAllChannels)).arg(int(f.writeWholeMachine))
                 .arg(int(f.storeProgram)).arg(int(f.recallProgram)).arg(int(f.readAllPrograms))
                 .arg(int(f.deleteProgram)).arg(int(f.writeProgramName)).arg(int(f.emptyProgramRecalled));
    if (!PacketQueue.isEmpty())
        parts << QStringLiteral("head %1").arg(QString::fromLatin1(PacketQueue.first().left(12).toHex()));
    parts << QStringLiteral("differs: in %1 out %2 system %3 state %4")
                 .arg(std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) != 0)
                 .arg(std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) != 0)
                 .arg(std::memcmp(&SystemArea.block, &sentSystemArea.block, 72) != 0)
                 .arg(std::memcmp(&SystemArea.state, &sentSystemArea.state, sizeof(ProgramState)) != 0);
    return parts.join(QStringLiteral("; "));
}

inline DeviceImage modelImage()
{
    QMutexLocker lock(&dataLock);
    return editImage;
}

// The device's live records equal the model's, byte for byte.
inline bool deviceHoldsRecords(const DevSim::Model &device, int group, const DeviceImage &image)
{
    for (int c = 0; c < InputCount; ++c)
        if (device.input(group, c) != QByteArray(reinterpret_cast<const char *>(&image.inputs[c]), sizeof(InputChannel)))
            return false;
    for (int c = 0; c < OutputCount; ++c)
        if (device.output(group, c) != QByteArray(reinterpret_cast<const char *>(&image.outputs[c]), sizeof(OutputChannel)))
            return false;
    return true;
}

inline QByteArray nameBytes(const uint8_t (&name)[16])
{
    return QByteArray(reinterpret_cast<const char *>(name), 16);
}

class Fixture
{
public:
    SimBus bus;
    DevSim::Server *server = nullptr; // owned by the bus
    Marlune *window = nullptr;
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};

    // Once per test program: the skin.
    bool setUp()
    {
        int skin = 0;
        ThemeLoader::loadTheme(skin);
        return bus.isValid();
    }

    // Before each test: factory model, no request, no remembered device, no boxes.
    static void resetModel()
    {
        InitDataModel();
        ResetLinkSession();
        presetRecalled = false;
        devicePath.clear();
        devicePaths.clear();
        GuiTest::MsgBoxes::instance().reset();
    }

    bool startServer(quint32 seed = 1)
    {
        server = bus.start(QStringLiteral("sim1"), seed);
        return server != nullptr;
    }

    Marlune *makeWindow()
    {
        window = new Marlune;
        window->RefreshAll();
        window->show();
        return window;
    }

    // Connects through the connect button, waits for the read of every setting and for the
    // link to be idle, then forgets what the device was sent so far.
    bool connectAndSettle()
    {
        GuiTest::find<QPushButton>(window, QStringLiteral("QBtn_USB_Connect"))->click();
        DataCommunication *comm = window->deviceLink()->comm();
        if (!comm)
            return false;
        QueuedCount done(comm, &DataCommunication::reDataOver);
        if (!done.wait(8000))
            return false;
        if (!settle())
            return false;
        server->clearReceived();
        return true;
    }

    bool settle(int ms = 10000)
    {
        // Idle twice, a little apart: a comparison may be between two passes.
        if (GuiTest::waitFor([] { return idle(); }, ms) && (QTest::qWait(30), GuiTest::waitFor([] { return idle(); }, ms)))
            return true;
        qWarning("link not idle: %s", qPrintable(busyWith()));
        return false;
    }

    // Starts a bulk transfer with the device's reports slowed down, unplugs the device once it
    // has received `requestsBefore` requests, then plugs it in and links again. flagsAfterLoss
    // tells whether every request flag was clear once the link had ended; what the device was
    // sent is forgotten before the new link, so requests() then holds only the new link's.
    bool cutOffAndRelink(const std::function<void()> &start, int requestsBefore, bool *flagsAfterLoss)
    {
        DevSim::Faults slow;
        slow.reportIntervalUs = 4000;
        server->setFaults(slow);
        server->clearReceived();
        start();
        if (!GuiTest::waitFor([&] { return requests(*server).size() >= requestsBefore; }))
            return false;
        server->unplug();
        if (!GuiTest::waitFor([] { return !linked(); }))
            return false;
        *flagsAfterLoss = flagsClear();
        server->setFaults(DevSim::Faults());
        if (!server->plugIn() || !connectAndSettle())
            return false;
        QTest::qWait(100);
        return true;
    }

    QString effectLabel() const { return GuiTest::find<QLabel>(window, QStringLiteral("QLabel_CurEffName"))->text(); }

    void tearDown()
    {
        delete window;
        window = nullptr;
        bus.stopAll();
        server = nullptr;
        fileDialogTestRunner = nullptr;
    }
};

} // namespace SceneLink
