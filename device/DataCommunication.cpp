#include "device/DataCommunication.h"

#include "base/GlobalConfig.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"
#include "device/ValueHelpers.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr int IdentificationLength = 11;

constexpr uint8_t SyncByte = 0x72;
constexpr uint8_t FrameStartByte = 0xEE;

// answerBuffer holds the frame from its 0xEE byte: 0 EE, 1 kind, 2 address, 3 group,
// 4 data type, 5 channel, 6 id, 7..8 reserved, 9..10 L, 11.. payload, check byte, end byte.
enum AnswerIndex { AnsKind = 1, AnsGroup = 3, AnsDataType = 4, AnsChannel = 5, AnsDataId = 6, AnsLength = 9, AnsPayload = 11 };
constexpr int AnswerFrameOverhead = 13;
constexpr int NameAnswerBytes = 13; // an answer fills name bytes 0..12

constexpr int UnsavedNameBytes = 14; // the live name is written as at most 13 bytes and a zero

} // namespace

DataCommunication::DataCommunication(QObject *parent)
    : QThread(parent)
    , bufDataProce(new BufDataProce)
{
    std::memset(answerBuffer, 0, sizeof answerBuffer);
    std::memset(reportData, 0, sizeof reportData);

    // What the detector finds is queued here, in the GUI thread; each request acted on is
    // taken off the count the loop's detector waits for.
    connect(bufDataProce, &BufDataProce::sendSYSData, this, [this](int id) { SendSYSID(id); handOverDone(id == SysMeters); });
    connect(bufDataProce, &BufDataProce::delPGGroup, this, [this](int group) { DelPGGroupID(group); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::sendMusicData, this,
            [this](int channel, int id) { SendMusicDataID(channel, id); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::sendOutputData, this,
            [this](int channel, int id) { SendOutDataID(channel, id); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::sendPresetFile, this, [this] { DownPresetFile(); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::getAllUserProgrom, this, [this] { GetAllUserProgroms(); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::setDownMCUPreset, this, [this] { DownMCUPreset(); handOverDone(false); });
    connect(bufDataProce, &BufDataProce::setUpMCUPreset, this, [this] { UpMCUPreset(); handOverDone(false); });
    // Progress from the loop reaches the GUI thread through this one queued hand-over.
    connect(this, &DataCommunication::progressPending, this, &DataCommunication::deliverProgress, Qt::QueuedConnection);
    connect(this, &DataCommunication::endPending, this, &DataCommunication::closeUpDateHex, Qt::QueuedConnection);
}

DataCommunication::~DataCommunication()
{
    requestInterruption();
    wait();
    delete bufDataProce;
}

// ---------------------------------------------------------------------------------------
// Answer assembler

void DataCommunication::resetAssembler()
{
    inFrame = false;
    syncCount = 0;
    fillCount = 0;
    expectedLength = 0;
}

bool DataCommunication::TakeReport()
{
    {
        QMutexLocker lock(&dataLock);
        if (!RequestFlags.ioEnabled)
            return true;
    }
    std::memcpy(reportData, inReport + 1, ReportDataSize);
    std::memset(inReport + 1, 0, ReportDataSize);
    return HuntFrame(ReportDataSize);
}

bool DataCommunication::HuntFrame(int count)
{
    count = std::clamp(count, 0, int(sizeof reportData));
    int i = 0;
    if (!inFrame) {
        // The sync run survives from one report to the next while hunting.
        for (; i < count; ++i) {
            const uint8_t b = reportData[i];
            if (b == SyncByte) {
                syncCount = std::min(syncCount + 1, 4); // any run longer than three is as good as four
            } else if (b == FrameStartByte && syncCount == 3) {
                inFrame = true;
                syncCount = 0;
                fillCount = 0;
                expectedLength = 0;
                break;
            } else {
                syncCount = 0;
            }
        }
        if (!inFrame)
            return false;
    }

    // Never append past the announced frame or the buffer.
    while (i < count) {
        const int target = expectedLength ? expectedLength : AnsPayload;
        const int n = std::min(target - fillCount, count - i);
        std::memcpy(answerBuffer + fillCount, reportData + i, size_t(n));
        fillCount += n;
        i += n;
        if (!expectedLength && fillCount == AnsPayload) {
            expectedLength = getLe16(answerBuffer + AnsLength) + AnswerFrameOverhead;
            if (expectedLength > AnswerBufferSize) {
                resetAssembler();
                return false;
            }
        } else if (expectedLength && fillCount == expectedLength) {
            return CheckFrame(); // whatever followed in this report goes with the frame
        }
    }
    return false;
}

bool DataCommunication::CheckFrame()
{
    const int n = expectedLength;
    uint8_t check = 0;
    for (int i = 1; i <= n - 3; ++i)
        check ^= answerBuffer[i];
    if (n < AnswerFrameOverhead || answerBuffer[n - 1] != FrameEndByte || answerBuffer[n - 2] != check) {
        resetAssembler();
        return false;
    }

    lastHeader.kind = answerBuffer[AnsKind];
    lastHeader.group = answerBuffer[AnsGroup];
    lastHeader.dataType = answerBuffer[AnsDataType];
    lastHeader.channel = answerBuffer[AnsChannel];
    lastHeader.dataId = answerBuffer[AnsDataId];
    lastHeader.length = getLe16(answerBuffer + AnsLength);
    resetAssembler(); // the frame stays readable in answerBuffer until the next report

    int sequence = 0;
    bool upgrade = false;
    bool carriesRequest = true;
    {
        QMutexLocker lock(&dataLock);
        upgrade = RequestFlags.upgradeMode != 0;
        if (!SequenceQueue.isEmpty())
            sequence = SequenceQueue.first();
        // While the connect read runs, only the data asked for answers a read: an
        // acknowledgement or data of another kind fails that request as a bad frame does, so
        // the read is retried or the link ends by its time limits instead of stalling.
        if (!upgrade && !connectReadDone && lastHeader.kind != BusyAnswer && !PacketQueue.isEmpty()) {
            const QByteArray &head = PacketQueue.first();
            if (head.size() > OffDataId && uint8_t(head[OffKind]) == ReadFrame) {
                carriesRequest = lastHeader.kind == DataAnswer && lastHeader.dataType == uint8_t(head[OffDataType])
                    && lastHeader.channel == uint8_t(head[OffChannel]) && lastHeader.group == uint8_t(head[OffGroup]);
            }
        }
    }
    if (!carriesRequest)
        return false;
    if (!upgrade && sequence > 0)
        postProgress(sequence);
    if (upgrade)
        upgradeProgress();

    switch (lastHeader.kind) {
    case BusyAnswer:
        return false;
    case DataAnswer:
        return ParseDataAnswer();
    case AckAnswer:
        PopRequest();
        return true;
    default:
        return true; // unknown kind: the head request is sent again
    }
}

bool DataCommunication::ParseDataAnswer()
{
    switch (lastHeader.dataType) {
    case DataInput: InputAnswer(); break;
    case DataOutput: OutputAnswer(); break;
    case DataSystem: SystemAnswer(); break;
    default: break; // answered, but the head request stays and is sent again
    }
    return true;
}

void DataCommunication::InputAnswer()
{
    const AnswerHeader h = lastHeader;
    const uint8_t *payload = answerBuffer + AnsPayload;
    QMutexLocker lock(&dataLock);
    if (h.channel < InputCount && h.group <= ProgramCount) {
        const size_t n = std::min<size_t>(h.length, sizeof(InputChannel));
        if (h.dataId == WholeRecordId && h.group >= 1) {
            std::memcpy(&presetImages[h.group - 1].inputs[h.channel], payload, n);
        } else if (connectRead.running) {
            std::memcpy(&connectRead.image.inputs[h.channel], payload, n);
        } else {
            // Into both images, so a received value never counts as an edit.
            std::memcpy(&editImage.inputs[h.channel], payload, n);
            std::memcpy(&sentImage.inputs[h.channel], payload, n);
        }
    }
    popRequestLocked();
}

void DataCommunication::OutputAnswer()
{
    const AnswerHeader h = lastHeader;
    const uint8_t *payload = answerBuffer + AnsPayload;
    bool allPrograms = false;
    bool dataOver = false;
    {
        QMutexLocker lock(&dataLock);
        if (h.channel < OutputCount && h.group <= ProgramCount) {
            const size_t n = std::min<size_t>(h.length, sizeof(OutputChannel));
            const bool stored = h.dataId == WholeRecordId && h.group >= 1;
            if (stored) {
                std::memcpy(&presetImages[h.group - 1].outputs[h.channel], payload, n);
            } else if (connectRead.running) {
                std::memcpy(&connectRead.image.outputs[h.channel], payload, n);
            } else {
                std::memcpy(&editImage.outputs[h.channel], payload, n);
                std::memcpy(&sentImage.outputs[h.channel], payload, n);
            }
            // Output 15 is the last record of every bulk read.
            if (h.channel == OutputCount - 1) {
                allPrograms = stored && h.group == ProgramCount;
                dataOver = !stored;
                if (dataOver) {
                    if (connectRead.running)
                        commitConnectReadLocked();
                    connectReadDone = true;
                }
            }
        }
        popRequestLocked();
    }
    if (allPrograms)
        emit readOutAllData();
    if (dataOver)
        emit reDataOver();
}

void DataCommunication::SystemAnswer()
{
    const AnswerHeader h = lastHeader;
    const uint8_t *payload = answerBuffer + AnsPayload;
    const int length = h.length;
    bool meters = false;
    bool deviceInfo = false;
    bool identified = false;
    bool identifyFailed = false;
    {
        QMutexLocker lock(&dataLock);
        switch (h.channel) {
        case SysProgramName:
            if (h.group <= ProgramCount) {
                uint8_t *name = connectRead.running
                    ? (h.group == 0 ? connectRead.image.groupName : connectRead.programNames[h.group - 1])
                    : (h.group == 0 ? editImage.groupName : presetImages[h.group - 1].groupName);
                std::memcpy(name, payload, size_t(std::min(length, NameAnswerBytes)));
                name[13] = 0;
                name[14] = 0;
            }
            break;
        case SysMeters: {
            const int n = std::min(length, MeterValueCount);
            for (int i = 0; i < n; ++i)
                MeterData[size_t(i)] = payload[i];
            meters = true;
            break;
        }
        case SysIdentify: {
            const int n = std::min(length, IdentificationLength);
            const int textLength = int(std::find(payload, payload + n, uint8_t(0)) - payload);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(payload), textLength);
            // The device's own revision may differ in the last characters of the tag.
            const QString tag = QString::fromLatin1(versionTag);
            identified = text.size() >= versionTagMatchLength
                && text.leftRef(versionTagMatchLength) == tag.leftRef(versionTagMatchLength);
            identifyFailed = !identified;
            // A refused device is no part of the model: the version shown stays the one before.
            if (!connectRead.running)
                deviceVersion = identified ? text.left(IdentificationLength) : QString();
            else if (identified)
                connectRead.version = text.left(IdentificationLength);
            break;
        }
        case SysBlock:
        case SysDeviceInfo:
        case SysProgramState: {
            SystemAreaData &area = connectRead.running ? connectRead.area : SystemArea;
            if (h.channel == SysBlock)
                std::memcpy(&area.block, payload, std::min<size_t>(size_t(length), sizeof(SystemBlockData)));
            else if (h.channel == SysDeviceInfo)
                std::memcpy(&area.info, payload, std::min<size_t>(size_t(length), sizeof(DeviceInfo)));
            else
                std::memcpy(&area.state, payload, std::min<size_t>(size_t(length), sizeof(ProgramState)));
            // The program state alone is not copied: the device-information answer that follows
            // copies the whole area (a connect read copies it when it commits).
            if (!connectRead.running && h.channel != SysProgramState)
                sentSystemArea = SystemArea;
            deviceInfo = h.channel == SysDeviceInfo;
            break;
        }
        default:
            break; // other ids store nothing but count as answered
        }
        popRequestLocked();
    }

    if (meters)
        emit reLampDataOver();
    if (deviceInfo)
        emit readSysDataOver();
    if (identified) {
        ReadAllSettings(); // after the store above has released the lock
        emit showProcessBar();
    }
    if (identifyFailed)
        emit USB_Closed();
}

void DataCommunication::postProgress(int value)
{
    progressValue.store(value);
    if (!progressPosted.exchange(true))
        emit progressPending();
}

void DataCommunication::postFinalProgress(int value)
{
    progressValue.store(value);
    progressFinal.store(true); // after the value: a delivery that sees the flag reads this value
    progressPosted.store(true);
    // Both posted now, in this order: the value is delivered at once (not after a display
    // frame's wait that the end of the link could overtake), and the end comes after it.
    emit progressPending();
    emit endPending();
}

void DataCommunication::deliverProgress()
{
    if (!progressPosted.load())
        return; // delivered already (a final value overtook a waiting one)
    // One update per displayed frame at most; the value delivered is always the latest.
    const int interval = linkTimings.progressIntervalMs;
    if (!progressFinal.load() && progressClock.isValid() && progressClock.elapsed() < interval) {
        QTimer::singleShot(int(interval - progressClock.elapsed()), Qt::PreciseTimer, this, [this] { deliverProgress(); });
        return;
    }
    progressClock.start();
    progressPosted.store(false); // before the value is read, so that a newer one posts again
    progressFinal.store(false);
    emit submitPersent(progressValue.load());
}

void DataCommunication::handOverDone(bool poll)
{
    QMutexLocker lock(&dataLock);
    // A stopped link's counts are the next link's to reset, not this one's to change.
    int &count = poll ? handedOver.polls : handedOver.requests;
    if (!stopRequested.load() && count > 0)
        --count;
}

void DataCommunication::PopRequest()
{
    QMutexLocker lock(&dataLock);
    popRequestLocked();
}

void DataCommunication::popRequestLocked()
{
    if (!PacketQueue.isEmpty())
        PacketQueue.removeFirst();
    if (!SequenceQueue.isEmpty())
        SequenceQueue.removeFirst();
    if (!CommandQueue.isEmpty())
        CommandQueue.removeFirst();
}

// ---------------------------------------------------------------------------------------
// Request sequences

void DataCommunication::queueFrameLocked(uint8_t kind, int dataType, int channel, int dataId, int group, int length,
                                         int sequence)
{
    if (stopRequested.load())
        return; // a stopped link queues nothing
    FrameHeader[OffKind] = kind;
    FrameHeader[OffAddress] = deviceAddress;
    FrameHeader[OffGroup] = uint8_t(group);
    FrameHeader[OffDataType] = uint8_t(dataType);
    FrameHeader[OffChannel] = uint8_t(channel);
    FrameHeader[OffDataId] = uint8_t(dataId);
    FrameHeader[OffReserved] = 0;
    FrameHeader[OffReserved + 1] = 0;
    putLe16(FrameHeader + OffLength, uint16_t(length));
    PacketQueue.append(bufDataProce->buildFrame());
    SequenceQueue.append(sequence);
}

void DataCommunication::queueWriteLocked(int dataType, int channel, int dataId, int group, bool whole, int sequence)
{
    queueFrameLocked(WriteFrame, dataType, channel, dataId, group, WritePayloadLength(dataType, channel, whole),
                     sequence);
}

void DataCommunication::queueReadLocked(int dataType, int channel, int dataId, int group, int sequence)
{
    queueFrameLocked(ReadFrame, dataType, channel, dataId, group, IdBytes, sequence);
}

void DataCommunication::queueMasterOnLocked(int value)
{
    ++requestCounter;
    sentSystemArea.block.masterOn = uint8_t(value);
    queueWriteLocked(DataSystem, SysMaster, 0, 0, false, requestCounter);
}

// Inputs 0..18 then outputs 0..15, each with the next sequence number: whole-record writes
// (payload by group) or reads with the given id.
void DataCommunication::queueAllRecordsLocked(bool write, int dataId, int group)
{
    for (int c = 0; c < InputCount; ++c) {
        if (write)
            queueWriteLocked(DataInput, c, 0, group, true, ++requestCounter);
        else
            queueReadLocked(DataInput, c, dataId, group, ++requestCounter);
    }
    for (int c = 0; c < OutputCount; ++c) {
        if (write)
            queueWriteLocked(DataOutput, c, 0, group, true, ++requestCounter);
        else
            queueReadLocked(DataOutput, c, dataId, group, ++requestCounter);
    }
}

void DataCommunication::QueueWrite(int dataType, int channel, int dataId, int group, bool whole, int sequence)
{
    QMutexLocker lock(&dataLock);
    queueWriteLocked(dataType, channel, dataId, group, whole, sequence);
}

void DataCommunication::QueueRead(int dataType, int channel, int dataId, int group, int sequence)
{
    QMutexLocker lock(&dataLock);
    queueReadLocked(dataType, channel, dataId, group, sequence);
}

void DataCommunication::QueueMasterOn(int value)
{
    QMutexLocker lock(&dataLock);
    queueMasterOnLocked(value);
}

int DataCommunication::SequenceCount() const
{
    QMutexLocker lock(&dataLock);
    // A recall of an empty program is followed by a write of all channels that continues
    // its numbering: 35 records and the closing bracket.
    return requestCounter + (RequestFlags.emptyProgramRecalled ? 36 : 0);
}

bool DataCommunication::StartConnect()
{
    ResetLinkSession();
    QMutexLocker lock(&dataLock);
    ClearQueuesLocked();
    // The read fills a copy of the model; bytes an answer leaves out keep the model's.
    connectRead.running = true;
    connectRead.image = editImage;
    connectRead.area = SystemArea;
    for (int p = 0; p < ProgramCount; ++p)
        std::memcpy(connectRead.programNames[p], presetImages[p].groupName, sizeof connectRead.programNames[p]);
    connectRead.version = deviceVersion;
    queueReadLocked(DataSystem, SysIdentify, 0, 0, 0);
    return true;
}

void DataCommunication::commitConnectReadLocked()
{
    // The whole device at once, into the sent copies too: every value is what the device holds,
    // so the detector finds nothing to write.
    const DeviceImage &read = connectRead.image;
    std::memcpy(editImage.groupName, read.groupName, sizeof editImage.groupName);
    std::memcpy(editImage.inputs, read.inputs, sizeof editImage.inputs);
    std::memcpy(editImage.outputs, read.outputs, sizeof editImage.outputs);
    std::memcpy(sentImage.inputs, read.inputs, sizeof sentImage.inputs);
    std::memcpy(sentImage.outputs, read.outputs, sizeof sentImage.outputs);
    SystemArea = connectRead.area;
    sentSystemArea = connectRead.area;
    for (int p = 0; p < ProgramCount; ++p)
        std::memcpy(presetImages[p].groupName, connectRead.programNames[p], sizeof presetImages[p].groupName);
    deviceVersion = connectRead.version;
    connectRead.running = false;
}

void DataCommunication::ReadAllSettings()
{
    QMutexLocker lock(&dataLock);
    requestCounter = 0;
    queueReadLocked(DataSystem, SysBlock, 0, 0, ++requestCounter);
    queueReadLocked(DataSystem, SysProgramState, 0, 0, ++requestCounter);
    queueReadLocked(DataSystem, SysDeviceInfo, 0, 0, ++requestCounter);
    for (int group = 0; group <= ProgramCount; ++group)
        queueReadLocked(DataSystem, SysProgramName, 0, group, ++requestCounter);
    queueAllRecordsLocked(false, WholeRecordId, 0);
}

void DataCommunication::UpdateProgramName(bool force)
{
    {
        QMutexLocker lock(&dataLock);
        if (!force && !RequestFlags.programModified)
            return;
        RequestFlags.programModified = 0;
        SystemArea.state.currentProgram = 0;
        StringToBytes(editImage.groupName, UnsavedNameBytes, QStringLiteral("Custom"));
        RequestFlags.writeProgramName = 1;
    }
    emit updateEffName();
}

void DataCommunication::SendSYSID(int id)
{
    if (id == SysMeters)
        QueueRead(DataSystem, SysMeters, 0, 0, 0);
    else
        QueueWrite(DataSystem, id, 0, 0, false, 0);
}

void DataCommunication::SendMusicDataID(int channel, int id)
{
    if (stopRequested.load())
        return;
    QueueWrite(DataInput, channel, id, 0, false, 0);
    UpdateProgramName(false);
}

void DataCommunication::SendOutDataID(int channel, int id)
{
    if (stopRequested.load())
        return;
    QueueWrite(DataOutput, channel, id, 0, false, 0);
    UpdateProgramName(false);
}

void DataCommunication::DownPresetFile()
{
    if (stopRequested.load())
        return;
    bool continuesRecall;
    {
        QMutexLocker lock(&dataLock);
        RequestFlagData &flags = RequestFlags;
        // After the recall of an empty program the write continues the recall's numbering
        // and brings the closing bracket.
        continuesRecall = flags.emptyProgramRecalled != 0;
        if (!continuesRecall) {
            requestCounter = 0;
            queueMasterOnLocked(0);
        }
        if (flags.writeAllChannels) {
            flags.writeAllChannels = 0;
            queueAllRecordsLocked(true, 0, 0);
        }
        if (flags.writeWholeMachine) {
            flags.writeWholeMachine = 0;
            for (int id : {SysSources, SysMaster, SysLayout, SysSignal})
                queueWriteLocked(DataSystem, id, 0, 0, false, ++requestCounter);
            queueAllRecordsLocked(true, 0, 0);
            for (int group = 1; group <= ProgramCount; ++group) {
                queueWriteLocked(DataSystem, SysProgramName, 0, group, false, ++requestCounter);
                queueAllRecordsLocked(true, 0, group);
            }
        }
        queueMasterOnLocked(1);
        flags.emptyProgramRecalled = 0;
    }
    if (!continuesRecall)
        emit sendDownPresetFile(true);
}

void DataCommunication::GetAllUserProgroms()
{
    if (stopRequested.load())
        return;
    {
        QMutexLocker lock(&dataLock);
        requestCounter = 0;
        for (int group = 1; group <= ProgramCount; ++group)
            queueAllRecordsLocked(false, WholeRecordId, group);
    }
    emit sendDownPresetFile(false);
}

void DataCommunication::DownMCUPreset()
{
    if (stopRequested.load())
        return;
    {
        QMutexLocker lock(&dataLock);
        const int slot = RequestFlags.programSlot;
        if (slot < 1 || slot > ProgramCount)
            return; // no such program: nothing to store
        requestCounter = 0;
        queueWriteLocked(DataSystem, SysProgramName, 0, slot, false, ++requestCounter);
        queueWriteLocked(DataSystem, SysProgramName, 0, 0, false, ++requestCounter);
        queueAllRecordsLocked(true, 0, slot);
    }
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::UpMCUPreset()
{
    if (stopRequested.load())
        return;
    {
        QMutexLocker lock(&dataLock);
        const int slot = RequestFlags.programSlot;
        if (slot < 1 || slot > ProgramCount)
            return;
        requestCounter = 0;
        queueMasterOnLocked(0);
        // Reads with id 0 from a stored program: the answers land in the live images.
        queueAllRecordsLocked(false, 0, slot);
        queueWriteLocked(DataSystem, SysProgramName, 0, 0, false, ++requestCounter);
        if (!RequestFlags.emptyProgramRecalled)
            queueMasterOnLocked(1);
    }
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::DelPGGroupID(int group)
{
    if (stopRequested.load() || group < 1 || group > ProgramCount)
        return;
    bool current;
    {
        QMutexLocker lock(&dataLock);
        // The caller has cleared the name: writing it deletes the program.
        queueWriteLocked(DataSystem, SysProgramName, 0, group, false, 0);
        current = SystemArea.state.currentProgram == group;
        if (current)
            RequestFlags.programModified = 1;
    }
    if (current)
        UpdateProgramName(false);
}
