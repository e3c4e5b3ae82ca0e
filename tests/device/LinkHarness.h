#pragma once

// A device link against the simulator, set up the way the main window sets one up: open the
// device on the virtual bus, purge it, make it the link's device handle, raise the link
// flags, create the I/O thread, queue the identification and start it. Signals are received
// by a context object in the GUI thread (queued, as the main window receives them), so the
// counters are only touched there. Used by the link tests and the link benchmark.

#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/LinkQueues.h"
#include "tests/support/SimBus.h"
#include "tests/support/TestSupport.h"
#include "tools/devsim/DevSimServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

class LinkHarness
{
public:
    using Clock = std::chrono::steady_clock;

    SimBus bus;
    DevSim::Server *sim = nullptr;
    DataCommunication *comm = nullptr;
    QObject context; // receives the link's signals in the GUI thread

    int closed = 0;   // USB_Closed
    int dataOver = 0; // reDataOver
    int lamps = 0;    // reLampDataOver
    Clock::time_point closedAt;
    Clock::time_point dataOverAt;
    // Requests the device had received when the link first reported its failure, taken in the
    // I/O thread as it reports it (−1 before). The loop goes on, re-sending its head request,
    // until its owner ends the link, so a count taken later in the GUI thread races with that.
    std::atomic<int> requestsAtClose{-1};
    // Requests left in the queue at that moment, likewise (−1 before; −2 when the model could
    // not be read there).
    std::atomic<int> queuedAtClose{-1};
    std::atomic<bool> connectReadDoneAtClose{false};
    // When the I/O thread reported the failure; the GUI thread reads it after the notice came.
    Clock::time_point closeReportedAt;

    LinkHarness() = default;
    ~LinkHarness()
    {
        stopLink();
        bus.stopAll();
    }

    // Factory defaults, no request pending, no link, empty queues.
    static void resetModel()
    {
        InitDataModel();
        QMutexLocker lock(&dataLock);
        RequestFlags = RequestFlagData{};
        std::memset(&sentSystemArea, 0, sizeof sentSystemArea);
        ClearQueuesLocked();
        connectReadDone = false;
        deviceVersion.clear();
    }

    bool startSim(const DevSim::Faults &faults = DevSim::Faults(), quint32 settingsSeed = 7)
    {
        bus.stopAll();
        sim = bus.start(bus.options(QStringLiteral("sim1"), settingsSeed), faults);
        return sim != nullptr;
    }

    // Opens the simulator's device as the link's device handle; false when it cannot.
    bool openDevice(QString *error = nullptr)
    {
        std::unique_ptr<HidDevice> device = Hid::open(sim->socketPath(), error);
        if (!device)
            return false;
        device->purge();
        Hid::setDeviceHandle(std::move(device));
        QMutexLocker lock(&dataLock);
        RequestFlags.ioEnabled = 1;
        return true;
    }

    void startLink(const LinkTimings &timings = LinkTimings())
    {
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.linked = 1;
        }
        comm = new DataCommunication;
        comm->setTimings(timings);
        // Connected first: slots run in connection order, so the count is taken before the
        // queued notice below can reach the GUI thread.
        QObject::connect(comm, &DataCommunication::USB_Closed, comm, [this] {
            int none = -1;
            if (requestsAtClose.compare_exchange_strong(none, sim ? sim->requestCount() : 0)) {
                closeReportedAt = Clock::now();
                // tryLock: never wait on a lock the reporting thread might hold itself.
                if (dataLock.tryLock(100)) {
                    queuedAtClose = PacketQueue.size();
                    connectReadDoneAtClose = connectReadDone;
                    dataLock.unlock();
                } else {
                    queuedAtClose = -2;
                }
            }
        }, Qt::DirectConnection);
        QObject::connect(comm, &DataCommunication::USB_Closed, &context, [this] {
            ++closed;
            closedAt = Clock::now();
        });
        QObject::connect(comm, &DataCommunication::reDataOver, &context, [this] {
            ++dataOver;
            dataOverAt = Clock::now();
        });
        QObject::connect(comm, &DataCommunication::reLampDataOver, &context, [this] { ++lamps; });
        comm->StartConnect();
        comm->start(QThread::TimeCriticalPriority);
    }

    bool connect(const LinkTimings &timings = LinkTimings())
    {
        if (!openDevice())
            return false;
        startLink(timings);
        return true;
    }

    // Ends the link as the main window does: stop, wait for the thread, close the handle.
    // Returns how long the stop and wait took, in ms.
    qint64 stopLink()
    {
        QElapsedTimer clock;
        clock.start();
        if (comm) {
            comm->Stop();
            comm->wait();
        }
        const qint64 took = clock.elapsed();
        delete comm;
        comm = nullptr;
        Hid::closeDeviceHandle();
        QMutexLocker lock(&dataLock);
        RequestFlags.linked = 0;
        RequestFlags.ioEnabled = 0;
        return took;
    }

    // Whether the link's I/O thread sleeps in a wait of the HID layer, as the kernel tells it
    // (Linux names a QThread after its class, cut to 15 characters). Where the kernel does not
    // say where a thread sleeps, any sleep counts.
    static bool ioThreadWaiting()
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            auto read = [&](const char *name) {
                QFile f(tasks.filePath(tid + QLatin1Char('/') + QLatin1String(name)));
                return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
            };
            if (read("comm") != "DataCommunicati")
                continue;
            const QByteArray stat = read("stat");
            const int afterName = stat.lastIndexOf(')');
            if (afterName < 0 || stat.mid(afterName + 2, 1) != "S")
                return false;
            const QByteArray wchan = read("wchan");
            return wchan.isEmpty() || wchan == "0" || wchan.contains("poll");
        }
        return false;
    }

    // Runs the GUI thread's events until `done` holds or the time is up.
    template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs)
    {
        return TestSupport::waitFor(done, timeoutMs);
    }

    // First channel record in which the simulator's live settings and editImage differ, as
    // text; empty when they agree byte for byte.
    QString liveDifference() const
    {
        const DevSim::Model model = sim->snapshot();
        QMutexLocker lock(&dataLock);
        for (int c = 0; c < InputCount; ++c) {
            if (model.input(0, c) != QByteArray(reinterpret_cast<const char *>(&editImage.inputs[c]), sizeof(InputChannel)))
                return QStringLiteral("input %1").arg(c);
        }
        for (int c = 0; c < OutputCount; ++c) {
            if (model.output(0, c) != QByteArray(reinterpret_cast<const char *>(&editImage.outputs[c]), sizeof(OutputChannel)))
                return QStringLiteral("output %1").arg(c);
        }
        if (model.systemBlock() != QByteArray(reinterpret_cast<const char *>(&SystemArea.block), sizeof(SystemBlockData)))
            return QStringLiteral("system block");
        return QString();
    }

    // Write requests the simulator received, optionally only of one data type.
    QList<DevSim::Received> writes(int dataType = -1) const
    {
        QList<DevSim::Received> out;
        for (const DevSim::Received &r : sim->received()) {
            if (r.frame.kind == DevSim::Write && (dataType < 0 || r.frame.dataType == dataType))
                out.append(r);
        }
        return out;
    }
};
