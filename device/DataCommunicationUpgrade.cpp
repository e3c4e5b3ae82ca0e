// The firmware transfer of a link in upgrade mode: the connect burst, the DSP and MCU command
// sequences with the answer wait of each command, the device's restart after the start
// command with the blocking re-open, and the end. Every failure ends in one USB_Closed, after
// which the loop idles (no spinning) until the main window stops it.

#include "device/DataCommunication.h"

#include "device/ByteOrder.h"
#include "device/DataModel.h"
#include "device/FirmwareUpgrade.h"
#include "device/HidDevice.h"
#include "device/LinkQueues.h"

#include <QMutexLocker>

#include <cstring>

namespace {

bool ioEnabledFlag()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.ioEnabled != 0;
}

} // namespace

int DataCommunication::answerSteps(int command) const
{
    switch (command) {
    case FwStart: return 5;
    case FwErase: return 40;
    case FwDspData:
    case FwMcuHeader: return 10;
    default: return 2; // MCU data, end
    }
}

void DataCommunication::ReopenDone()
{
    QMutexLocker lock(&stopMutex);
    reopenAnswered.store(true);
    stopCondition.wakeAll();
}

void DataCommunication::queueCommandLocked(int command, int length, bool last, int count)
{
    if (stopRequested.load())
        return; // a stopped link queues nothing
    FrameHeader[OffKind] = WriteFrame;
    FrameHeader[OffAddress] = deviceAddress;
    FrameHeader[OffGroup] = 0;
    FrameHeader[OffDataType] = DataSystem;
    FrameHeader[OffChannel] = uint8_t(command);
    FrameHeader[OffDataId] = 0;
    FrameHeader[OffReserved] = 0;
    FrameHeader[OffReserved + 1] = 0;
    putLe16(FrameHeader + OffLength, uint16_t(length));
    firmwarePayloadSource = FirmwareCommandPayload;
    PacketQueue.append(bufDataProce->buildFrame(last, count));
    CommandQueue.append(command);
}

void DataCommunication::QueueConnectBurst()
{
    QMutexLocker lock(&dataLock);
    if (stopRequested.load())
        return;
    QByteArray burst(ReportDataSize, '\0');
    for (int i = 0; i < ReportDataSize; i += 2) {
        burst[i] = char(0x43);
        burst[i + 1] = char(0x11);
    }
    PacketQueue.append(burst);
    CommandQueue.append(FwConnectBurst);
    UpgradeState.connectBurst = false;
}

void DataCommunication::QueueDspStep()
{
    QMutexLocker lock(&dataLock);
    UpgradeStateData &s = UpgradeState;
    switch (s.dspStep) {
    case 0:
        queueCommandLocked(FwStart, 16);
        queueCommandLocked(FwErase, 16);
        s.dspStep = 1;
        Q_FALLTHROUGH();
    case 1: {
        const int left = s.dspImage.size();
        if (left > FirmwareDspFrameBytes) {
            queueCommandLocked(FwDspData, 48, false, FirmwareDspFrameBytes);
            break;
        }
        queueCommandLocked(FwDspData, 48, true, left);
        if (!s.mcuImage.isEmpty()) {
            s.dspStep = 3; // the MCU transfer follows and ends the upgrade
            break;
        }
        s.dspStep = 2;
        Q_FALLTHROUGH();
    }
    case 2:
        queueCommandLocked(FwEnd, 1);
        s.dspStep = 4;
        break;
    default:
        break;
    }
}

void DataCommunication::QueueMcuStep()
{
    QMutexLocker lock(&dataLock);
    UpgradeStateData &s = UpgradeState;
    switch (s.mcuStep) {
    case 0:
        queueCommandLocked(FwStart, 16);
        s.mcuStep = 1;
        Q_FALLTHROUGH();
    case 1:
        queueCommandLocked(FwMcuHeader, FirmwareMcuHeaderBytes);
        s.mcuStep = 2;
        Q_FALLTHROUGH();
    case 2: {
        const int left = s.mcuImage.size();
        if (left > FirmwareMcuFrameBytes) {
            queueCommandLocked(FwMcuData, 48, false, FirmwareMcuFrameBytes);
            break;
        }
        queueCommandLocked(FwMcuData, 48, true, left);
        s.mcuStep = 3;
        Q_FALLTHROUGH();
    }
    case 3:
        queueCommandLocked(FwEnd, 1);
        s.mcuStep = 4;
        break;
    default:
        break;
    }
}

void DataCommunication::UpgradeStep()
{
    stepStart = std::chrono::steady_clock::now();
    if (upgradeFailed) {
        pauseFor(upgradeTimings.idlePauseMs); // reported; wait to be stopped
        return;
    }
    if (SendUpgradePacket()) {
        ReceiveUpgradeAnswer();
        return;
    }
    if (stopRequested.load())
        return;
    bool usable;
    bool startSent;
    {
        QMutexLocker lock(&dataLock);
        usable = transport() && RequestFlags.ioEnabled;
        startSent = !CommandQueue.isEmpty() && CommandQueue.first() == FwStart && UpgradeState.currentCommand == FwStart;
    }
    if (usable)
        return; // the burst is over, or nothing was left to queue
    // The device went away under the start command: that is its restart. Any other loss of
    // the handle ends the upgrade rather than leave the loop waiting for nothing.
    if (startSent)
        restartAfterStart(false);
    else
        failUpgrade();
}

bool DataCommunication::SendUpgradePacket()
{
    LinkTransport *device = transport();
    bool empty;
    bool burst;
    bool dsp;
    bool mcu;
    {
        QMutexLocker lock(&dataLock);
        if (!device || !RequestFlags.ioEnabled || stopRequested.load())
            return false;
        empty = PacketQueue.isEmpty();
        burst = UpgradeState.connectBurst;
        dsp = !UpgradeState.dspImage.isEmpty();
        mcu = !UpgradeState.mcuImage.isEmpty();
    }
    if (empty) {
        if (burst)
            QueueConnectBurst();
        else if (dsp)
            QueueDspStep();
        else if (mcu)
            QueueMcuStep();
    }
    QByteArray frame;
    {
        QMutexLocker lock(&dataLock);
        if (!PacketQueue.isEmpty() && !CommandQueue.isEmpty()) {
            frame = PacketQueue.first();
            headCommand = CommandQueue.first();
            UpgradeState.currentCommand = headCommand;
        }
    }
    if (frame.isEmpty()) {
        pauseFor(upgradeTimings.idlePauseMs);
        return false;
    }

    if (headCommand == FwConnectBurst) {
        std::memset(outReport, 0, sizeof outReport);
        std::memcpy(outReport + 1, frame.constData(), size_t(std::min(int(frame.size()), ReportDataSize)));
        emit showHexProcess(tr("连接Usb"));
        for (;;) {
            const HidDevice::Status status = device->write(outReport, linkTimings.writeWaitMs, linkTimings.writeLimitMs);
            if (status == HidDevice::Cancelled || !linkUsable())
                return false;
            if (std::chrono::steady_clock::now() - stepStart > std::chrono::milliseconds(upgradeTimings.burstMs)) {
                QMutexLocker lock(&dataLock);
                if (!PacketQueue.isEmpty())
                    PacketQueue.removeFirst();
                if (!CommandQueue.isEmpty())
                    CommandQueue.removeFirst();
                return false;
            }
            if (status != HidDevice::Ok)
                pauseFor(linkTimings.writeWaitMs); // a device that takes nothing now is not hammered
        }
    }

    // Every firmware frame fits one report. A write error does not end the transfer by
    // itself: the answer wait decides.
    bufDataProce->loadPacket(frame);
    bufDataProce->nextReport();
    const HidDevice::Status status = device->write(outReport, linkTimings.writeWaitMs, linkTimings.writeLimitMs);
    if (status == HidDevice::Cancelled)
        return false;
    return linkUsable();
}

bool DataCommunication::ReceiveUpgradeAnswer()
{
    LinkTransport *device = transport();
    const int command = headCommand;
    std::memset(inReport, 0, sizeof inReport);
    if (!device)
        return false;
    if (command == FwErase)
        emit showHexProcess(tr("擦除中..."));

    // The command's wait, in steps, watching between them for the device's removal.
    HidDevice::Status status = HidDevice::TimedOut;
    for (int step = 0; step < answerSteps(command) && status == HidDevice::TimedOut; ++step) {
        if (!linkUsable())
            break;
        status = device->read(inReport, upgradeTimings.answerStepMs);
    }
    if (stopRequested.load() || status == HidDevice::Cancelled)
        return false;
    const bool gone = status == HidDevice::Failed || !ioEnabledFlag();
    if (gone || status == HidDevice::TimedOut) {
        // Losing the device under the start command is its restart; a start command left
        // unanswered by a device that stays, and any other loss or silence, is a failure.
        if (gone && command == FwStart)
            restartAfterStart(false);
        else
            failUpgrade();
        return false;
    }

    bool allZero = true;
    for (int i = 1; i < ReportSize && allZero; ++i)
        allZero = inReport[i] == 0;
    if (allZero && !pauseFor(upgradeTimings.zeroReportWaitMs))
        return false;

    // Report byte 9 is the answer frame's command id when the frame starts at byte 1.
    if (inReport[9] == command && TakeReport()) {
        const AnswerHeader h = lastHeader;
        if (h.channel == command && (h.kind == AckAnswer || h.kind == DataAnswer)) {
            if (command == FwStart)
                restartAfterStart(true);
            return true;
        }
        if (h.kind != BusyAnswer)
            return true; // a kind this program does not know: the command is sent again
    }
    // Another command id, no whole frame, a bad frame or busy.
    failUpgrade();
    return false;
}

void DataCommunication::upgradeProgress()
{
    int head;
    int total;
    int count;
    {
        QMutexLocker lock(&dataLock);
        head = CommandQueue.isEmpty() ? 0 : CommandQueue.first();
        total = UpgradeState.packetTotal;
        count = ++requestCounter;
    }
    const AnswerHeader h = lastHeader;
    if (head == FwEnd && h.channel == FwEnd && (h.kind == AckAnswer || h.kind == DataAnswer)) {
        {
            QMutexLocker lock(&dataLock);
            UpgradeState.endAnswered = true; // the device's restart that follows is no failure
        }
        // The full count replaces the frame's own and reaches the GUI thread through the same
        // path, so no earlier count can arrive after it.
        postFinalProgress(total);
        return;
    }
    postProgress(count);
}

void DataCommunication::failUpgrade()
{
    if (upgradeFailed)
        return;
    upgradeFailed = true;
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.ioEnabled = 0;
    }
    emit USB_Closed();
}

void DataCommunication::restartAfterStart(bool answered)
{
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.ioEnabled = 0; // the device is going away: nothing uses the handle now
        // A restart without an answer is what the start command asked for: it is not sent again.
        if (!answered && !CommandQueue.isEmpty() && CommandQueue.first() == FwStart) {
            CommandQueue.removeFirst();
            if (!PacketQueue.isEmpty())
                PacketQueue.removeFirst();
        }
    }
    {
        QMutexLocker lock(&stopMutex);
        reopenAnswered.store(false);
    }
    if (!pauseFor(upgradeTimings.restartPauseMs))
        return; // stopped: no re-open
    emit ReOpenUSB();
    // The one place this thread waits for the GUI thread; a stop ends the wait.
    QMutexLocker lock(&stopMutex);
    while (!reopenAnswered.load() && !stopRequested.load())
        stopCondition.wait(&stopMutex);
}
