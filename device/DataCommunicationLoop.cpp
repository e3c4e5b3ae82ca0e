// The I/O loop of a device link: sends the head of PacketQueue report by report, reads and
// assembles its answer, paces itself, and runs the change detector when nothing waits.
// dataLock is never held across a wait; every wait ends early when the link is stopped.

#include "device/DataCommunication.h"

#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/LinkQueues.h"

#include <QMutexLocker>

#include <cstring>
#include <sys/prctl.h>

LinkTransport *DataCommunication::linkDevice()
{
    return deviceHandle;
}

bool DataCommunication::linkUsable() const
{
    if (stopRequested.load())
        return false;
    QMutexLocker lock(&dataLock);
    return RequestFlags.ioEnabled != 0;
}

bool DataCommunication::pauseFor(int ms)
{
    if (ms <= 0)
        return !stopRequested.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    QMutexLocker lock(&stopMutex);
    while (!stopRequested.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        stopCondition.wait(&stopMutex, QDeadlineTimer(std::chrono::duration_cast<std::chrono::nanoseconds>(left), Qt::PreciseTimer));
    }
    return false;
}

void DataCommunication::run()
{
    // The loop paces the device in milliseconds: let its waits end when due, not up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    while (!isInterruptionRequested()) {
        bool linked;
        bool upgrade;
        {
            QMutexLocker lock(&dataLock);
            linked = RequestFlags.linked != 0;
            upgrade = RequestFlags.upgradeMode != 0;
        }
        if (!linked || stopRequested.load()) {
            // No step in this pass; wait a pause rather than spin until linked or stopped.
            pauseFor(linkTimings.pauseMs);
            continue;
        }
        if (upgrade)
            UpgradeStep();
        else
            NormalStep();
    }
}

void DataCommunication::Stop()
{
    // Stopped before the queues are cleared: the loop thread may be queueing the bulk read
    // of an identification answer right now, and a stopped link queues nothing.
    {
        QMutexLocker lock(&stopMutex);
        stopRequested.store(true);
        stopCondition.wakeAll();
    }
    {
        QMutexLocker lock(&dataLock);
        ClearQueuesLocked();
    }
    requestInterruption();
    if (LinkTransport *device = transport())
        device->cancel();
}

void DataCommunication::NormalStep()
{
    stepStart = std::chrono::steady_clock::now();
    if (SendPacket())
        ReceiveAnswer();
    pauseFor(linkTimings.pauseMs);
}

bool DataCommunication::SendPacket()
{
    LinkTransport *device = transport();
    QByteArray frame;
    bool connecting = false;
    {
        QMutexLocker lock(&dataLock);
        if (!device || !RequestFlags.ioEnabled || stopRequested.load())
            return false;
        if (!PacketQueue.isEmpty())
            frame = PacketQueue.first();
        connecting = !connectReadDone;
    }
    if (frame.isEmpty()) {
        // A connect read whose requests are gone without completing cannot complete: the
        // detector stays idle until it has, so the link would be up with nothing flowing.
        const auto now = std::chrono::steady_clock::now();
        if (!connecting)
            queueIdleSince = {};
        else if (queueIdleSince == std::chrono::steady_clock::time_point{})
            queueIdleSince = now;
        else if (now - queueIdleSince > std::chrono::milliseconds(linkTimings.answerBudgetMs)) {
            queueIdleSince = {};
            emit USB_Closed();
            return false;
        }
        bufDataProce->checkChanges(&handedOver);
        return false; // nothing is read in this step
    }
    queueIdleSince = {};

    // The frame stays at the head of the queue until its answer pops it.
    bufDataProce->loadPacket(frame);
    while (bufDataProce->nextReport()) {
        const HidDevice::Status status = device->write(outReport, linkTimings.writeWaitMs, linkTimings.writeLimitMs);
        if (status == HidDevice::Cancelled)
            return false; // stopped: the link is being ended already
        if (status != HidDevice::Ok) {
            emit USB_Closed();
            return false;
        }
        if (!linkUsable()) {
            if (!stopRequested.load())
                emit USB_Closed();
            return false;
        }
    }
    return true;
}

bool DataCommunication::ReceiveAnswer()
{
    std::memset(inReport, 0, sizeof inReport);
    LinkTransport *device = transport();
    if (!device)
        return false;
    bool allZero = true; // every byte received in this call so far was zero
    bool connecting;
    {
        QMutexLocker lock(&dataLock);
        connecting = !connectReadDone;
    }
    while (linkUsable()) {
        bool wasWaiting = false;
        const HidDevice::Status status = device->read(inReport, linkTimings.readWaitMs, &wasWaiting);
        if (status == HidDevice::Cancelled)
            return false;
        if (status != HidDevice::Ok) { // no report within the read wait, or a failed read
            emit USB_Closed();
            return false;
        }
        if (allZero) {
            for (int i = 1; i < ReportSize && allZero; ++i)
                allZero = inReport[i] == 0;
            if (allZero && !pauseFor(linkTimings.zeroReportWaitMs))
                return false;
        }
        if (TakeReport())
            return true;
        // Not answered yet (no whole frame, a bad frame, or busy): the answer budget is
        // checked after reports that were already waiting when their read began, and during
        // the connect read after every report, so that a connect read cannot go on forever.
        if ((wasWaiting || connecting)
            && std::chrono::steady_clock::now() - stepStart > std::chrono::milliseconds(linkTimings.answerBudgetMs)) {
            emit USB_Closed();
            return false;
        }
    }
    return false;
}

// The firmware transfer's steps: DataCommunicationUpgrade.cpp.
