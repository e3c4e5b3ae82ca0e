#pragma once

// One device link: the I/O thread (run, in DataCommunicationLoop.cpp), the answer assembler
// that turns received reports into frames and stores their contents into the model, and the
// request sequences whose slots queue frames for the loop.
//
// The object lives in the GUI thread and has no event loop in its own thread: its slots run
// in the GUI thread, and every signal emitted from run() reaches the GUI thread queued.
// Shared state (queues, FrameHeader, images, flags) is only touched in short critical
// sections under dataLock; no signal is emitted while it is held.

#include "device/BufDataProce.h"
#include "device/DataModel.h"
#include "device/FirmwareUpgrade.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <cstdint>

class HidDevice;
using LinkTransport = HidDevice; // the report transport of the link (device/HidDevice.h)

// Time limits of the I/O loop; tests shorten them.
struct LinkTimings
{
    int pauseMs = 3;           // after each normal step
    int writeWaitMs = 20;      // first wait on a report write; a pending write is then waited for
    int writeLimitMs = 3000;   // up to this long from the write's start: a device that takes no
                               // report ends the link as a silent one does
    int readWaitMs = 3000;     // for each report read
    int zeroReportWaitMs = 10; // extra wait while every report of an answer was all zero
    int answerBudgetMs = 5000; // from a step's start to a recognised answer
    int progressIntervalMs = 16; // progress reaches the GUI thread at most once per displayed frame
};

// The header of the last answer frame that passed the check (the address byte is not kept).
struct AnswerHeader
{
    uint8_t kind = 0;
    uint8_t group = 0;
    uint8_t dataType = 0;
    uint8_t channel = 0;
    uint8_t dataId = 0;
    uint16_t length = 0;
};

constexpr int AnswerBufferSize = 400;

// What a connect read has received so far, apart from the model. The model takes it whole once
// the read completes, as a scene load commits its file: a read cut off before (its answer
// budget, a lost link, a refused identification) leaves no value of the device it read in the
// model, and so none on screen or in a saved file. Under dataLock.
struct ConnectReadCopy
{
    bool running = false;
    DeviceImage image{};                  // the live program's name and records
    SystemAreaData area{};                // system block, device information, program state
    uint8_t programNames[ProgramCount][16]{}; // names of the stored programs
    QString version;                      // the identification text
};

class DataCommunication : public QThread
{
    Q_OBJECT

public:
    explicit DataCommunication(QObject *parent = nullptr);
    ~DataCommunication() override;

    // The transport the loop reads and writes reports through: the link's device handle,
    // deviceHandle.
    LinkTransport *transport() const { return linkDevice(); }

    // The loop's time limits; set before start().
    void setTimings(const LinkTimings &timings) { linkTimings = timings; }
    LinkTimings timings() const { return linkTimings; }

    // The firmware transfer's waits; set before start().
    void setUpgradeTimings(const UpgradeTimings &timings) { upgradeTimings = timings; }
    UpgradeTimings upgradeWaits() const { return upgradeTimings; }
    // The main window has run its re-open after the device's restart (ReOpenUSB): the
    // transfer goes on. Safe from any thread.
    void ReopenDone();

    BufDataProce *packetProcessor() const { return bufDataProce; }

    // --- I/O loop (DataCommunicationLoop.cpp) ---
    // Clears the queues, sets stopRequested, requests interruption and cancels pending
    // transfers and pauses. Does not wait. The transport stays cancelled: close it once the
    // thread has ended.
    void Stop();
    void NormalStep();
    bool SendPacket();
    bool ReceiveAnswer();
    // Firmware transfer (upgrade mode).
    void UpgradeStep();
    bool SendUpgradePacket();
    bool ReceiveUpgradeAnswer();
    void QueueConnectBurst();
    void QueueDspStep();
    void QueueMcuStep();

    // --- Answer assembler ---
    // Moves report bytes 1..64 of inReport into the assembler (clearing them there) and
    // hunts for a frame; true when a request was answered. Without an open handle: true.
    bool TakeReport();
    bool HuntFrame(int count);
    bool CheckFrame();
    bool ParseDataAnswer();
    void InputAnswer();
    void OutputAnswer();
    void SystemAnswer();
    // Removes the head of PacketQueue, SequenceQueue and CommandQueue, each if not empty.
    void PopRequest();
    // Progress of a numbered request: kept exact, delivered to the GUI thread as
    // submitPersent at most once per progressIntervalMs, always with the latest value.
    void postProgress(int value);
    // The last progress value of the upgrade: delivered after every earlier one, then
    // closeUpDateHex.
    void postFinalProgress(int value);

    AnswerHeader lastAnswerHeader() const { return lastHeader; }
    int assemblerFill() const { return fillCount; }
    bool assemblerInFrame() const { return inFrame; }
    int assemblerExpectedLength() const { return expectedLength; }

    // --- Request sequences ---
    void QueueWrite(int dataType, int channel, int dataId, int group, bool whole, int sequence);
    void QueueRead(int dataType, int channel, int dataId, int group, int sequence);
    void QueueMasterOn(int value);
    // Maximum of the progress display for the transfer under way.
    int SequenceCount() const;
    // Clears the queues and queues the identification read. Call before start().
    bool StartConnect();
    // The bulk read of a new link, queued by the identification answer.
    void ReadAllSettings();
    // Makes the live program the custom one after a program-changing edit (or when forced).
    void UpdateProgramName(bool force);

public slots:
    void SendSYSID(int id);
    void SendMusicDataID(int channel, int id);
    void SendOutDataID(int channel, int id);
    void DownPresetFile();
    void GetAllUserProgroms();
    void DownMCUPreset();
    void UpMCUPreset();
    void DelPGGroupID(int group);

signals:
    void USB_Closed();
    void showProcessBar();
    void submitPersent(int value);
    void readSysDataOver();
    void readOutDataOver();
    void readOutAllData();
    void reLampDataOver();
    void reDataOver();
    void sendDownPresetFile(bool write);
    void showHexProcess(const QString &text);
    void ReOpenUSB();
    void closeUpDateHex();
    void updateEffName();
    // Internal: a progress value waits to be delivered (see postProgress).
    void progressPending();
    // Internal: the upgrade has ended; closeUpDateHex follows the last progress value.
    void endPending();

protected:
    void run() override;

private:
    // Queue helpers for callers that hold dataLock.
    void queueFrameLocked(uint8_t kind, int dataType, int channel, int dataId, int group, int length, int sequence);
    void queueWriteLocked(int dataType, int channel, int dataId, int group, bool whole, int sequence);
    void queueReadLocked(int dataType, int channel, int dataId, int group, int sequence);
    void queueMasterOnLocked(int value);
    void queueAllRecordsLocked(bool write, int dataId, int group);
    void resetAssembler();
    void popRequestLocked();
    void deliverProgress(); // GUI thread
    void handOverDone(bool poll); // a request the detector found is queued

    BufDataProce *bufDataProce;

    uint8_t answerBuffer[AnswerBufferSize];
    bool inFrame = false;
    int syncCount = 0;
    int fillCount = 0;
    int expectedLength = 0;
    uint8_t reportData[64];
    AnswerHeader lastHeader;
    ConnectReadCopy connectRead;
    void commitConnectReadLocked();

    std::atomic<bool> stopRequested{false};
    std::atomic<int> progressValue{0};
    std::atomic<bool> progressPosted{false};
    std::atomic<bool> progressFinal{false}; // the value waiting is the transfer's last: delivered without delay
    QElapsedTimer progressClock; // GUI thread: the last delivery
    std::chrono::steady_clock::time_point queueIdleSince; // connect read: when the queue was found empty
    std::chrono::steady_clock::time_point stepStart;
    int requestCounter = 0; // under dataLock: the slots and the identification answer both set it
    int headCommand = 0;

    // Firmware transfer (DataCommunicationUpgrade.cpp).
    UpgradeTimings upgradeTimings;
    bool upgradeFailed = false; // reported once; the loop then idles until it is stopped
    std::atomic<bool> reopenAnswered{false}; // set with stopMutex held, so the waiter cannot miss it
    void queueCommandLocked(int command, int length, bool last = false, int count = 0);
    void failUpgrade();
    void restartAfterStart(bool answered);
    int answerSteps(int command) const;
    void upgradeProgress(); // CheckFrame in upgrade mode: counts the frame, ends the transfer at 57

    // I/O loop helpers (DataCommunicationLoop.cpp).
    static LinkTransport *linkDevice();
    bool linkUsable() const; // ioEnabled, and no stop requested
    bool pauseFor(int ms);   // false when a stop ended the pause
    LinkTimings linkTimings;
    QMutex stopMutex;
    QWaitCondition stopCondition;
};
