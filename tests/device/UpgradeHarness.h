#pragma once

// A firmware upgrade through the link controller against the simulator's loader, wired the
// way the main window wires it (re-open on the thread's request, end on closeUpDateHex or
// USB_Closed), without any window. Used by the link tests and the upgrade benchmark.

#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "device/FirmwareUpgrade.h"
#include "device/LinkQueues.h"
#include "tests/support/SimBus.h"
#include "tests/support/TestSupport.h"
#include "tools/devsim/DevSimServer.h"

#include <QMutexLocker>
#include <QPointer>

#include <chrono>

class UpgradeHarness
{
public:
    using Clock = std::chrono::steady_clock;

    SimBus bus;
    DevSim::Server *sim = nullptr;
    DeviceLink link;
    QObject context; // receives the thread's signals in the GUI thread
    bool completed = false;
    int failures = 0;
    int reopens = 0;
    int lastProgress = 0;
    Clock::time_point startedAt;
    Clock::time_point endedAt;

    UpgradeHarness()
    {
        QObject::connect(&link, &DeviceLink::upgradeCommCreated, &context, [this](DataCommunication *comm) {
            const QPointer<DataCommunication> guarded(comm);
            QObject::connect(comm, &DataCommunication::USB_Closed, &context, [this] {
                if (!link.isLinked())
                    return;
                ++failures;
                end();
            });
            QObject::connect(comm, &DataCommunication::ReOpenUSB, &context, [this, guarded] {
                ++reopens;
                if (!link.ReopenUpgradeDevice()) {
                    ++failures;
                    end();
                }
                if (guarded)
                    guarded->ReopenDone();
            });
            QObject::connect(comm, &DataCommunication::submitPersent, &context, [this](int count) { lastProgress = count; });
            QObject::connect(comm, &DataCommunication::closeUpDateHex, &context, [this] {
                completed = true;
                end();
            });
        });
    }
    ~UpgradeHarness()
    {
        link.EndLink();
        resetFlags();
        bus.stopAll();
    }

    static void resetFlags()
    {
        QMutexLocker lock(&dataLock);
        RequestFlags = RequestFlagData{};
        ClearQueuesLocked();
    }

    bool startSim(const DevSim::Faults &faults = DevSim::Faults(), const DevSim::LoaderFaults &loader = DevSim::LoaderFaults())
    {
        bus.stopAll();
        sim = bus.start(bus.options(), faults);
        if (sim)
            sim->setLoaderFaults(loader);
        return sim != nullptr;
    }

    // Opens the device and starts the transfer of what UpgradeState holds.
    bool start(const UpgradeTimings &timings)
    {
        link.setUpgradeTimings(timings);
        if (!link.OpenUpgradeDevice(sim->socketPath()))
            return false;
        startedAt = Clock::now();
        link.StartUpgradeLink();
        return true;
    }

    bool finished() const { return completed || failures > 0; }

    template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs)
    {
        return TestSupport::waitFor(done, timeoutMs);
    }

private:
    void end()
    {
        endedAt = Clock::now();
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.upgradeMode = 0;
        }
        upgradeArmed = false;
        link.EndLink();
    }
};
