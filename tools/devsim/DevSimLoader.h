#pragma once

// The simulated device's firmware loader: what the device does with the firmware commands.
// Written from the wire format alone, like the model, and sharing no code with the program's
// own firmware transfer.
//
// The start command (54), in either mode, is answered and followed by a restart into the
// loader: the connection closes and the socket file goes away, and after `restartMs` the
// socket is created again under the same name, as the bus contract describes. In the loader
// the erase (58) clears the DSP store, DSP data (59) is stored at its address, which must be
// the next one expected, the MCU header (55) and data (56) are kept, and the end command (57)
// is answered when its check byte fits the MCU image received (a DSP-only upgrade carries
// any byte), followed by a restart into normal mode. Anything else gets no answer in the loader.
//
// Not thread-safe: DevSimServer guards it with its own lock.

#include "tools/devsim/DevSimModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

namespace DevSim {

constexpr int LoaderDspSize = 0x3FFFF;

// Faults of the loader, each off by default. Commands are counted from 1 over the firmware
// commands (54..59) received since the faults were set.
struct LoaderFaults
{
    int restartMs = 50;          // from the answer to the socket back under its name (-1: never back)
    int answerLatencyMs = 0;     // from a received command to its answer
    int eraseMs = 0;             // the erase takes this long before its answer
    bool startUnanswered = false;       // 54 gets no answer and the device stays as it is
    bool restartWithoutAnswer = false;  // 54 restarts the device at once, unanswered
    int silentCommand = 0;       // the n-th command gets no answer (0: none)
    int wrongIdCommand = 0;      // the n-th command is answered with another command id (0: none)
    int eraseBusyReports = 0;    // busy reports sent for the erase before its answer
    int unplugAtData = 0;        // the device is unplugged on receiving its n-th data frame (59 or 56; 0: never)
    int zeroReportCommand = 0;   // the n-th command's answer follows an all-zero report (0: none)
};

// One firmware command as the device received it.
struct LoaderCommand
{
    std::chrono::steady_clock::time_point at; // its last report arrived
    int command = 0;
    bool inLoader = false;   // received by the loader (false: by the application)
    uint32_t address = 0;    // 59: the address it carries
    QByteArray payload;
};

// What the device holds and saw.
struct LoaderState
{
    QByteArray dsp;                 // the DSP store (erased: 0xFF), LoaderDspSize bytes once erased
    QByteArray mcuHeader;           // the 4 bytes of the MCU header
    QByteArray mcu;                 // the MCU data blocks as received, 48 bytes each
    QList<LoaderCommand> commands;  // every firmware command, in order, with its time
    int restarts = 0;               // restarts begun (into the loader or back)
    int endByte = -1;               // the check byte of the last end command
    bool endByteOk = false;
    bool completed = false;         // an end command was accepted
    QStringList errors;             // checks that failed (address out of order, bad end byte, ...)
};

class Loader
{
public:
    enum class Action {
        None,             // not a firmware command the loader handles here (the application answers)
        Silent,           // no answer
        Answer,           // the reply, then nothing
        AnswerRestart,    // the reply, then a restart (into `next`)
        RestartNow,       // a restart at once, no answer
        UnplugNow,        // the device is unplugged for good, no answer
    };
    struct Outcome
    {
        Action action = Action::None;
        Frame reply;
        int busyReports = 0; // busy reports before the reply
        int zeroReports = 0; // all-zero reports before those
        int delayMs = 0;     // before the first report
        bool toLoader = true; // a restart's destination: the loader, or normal mode
    };

    void setFaults(const LoaderFaults &faults);
    LoaderFaults faults() const { return f; }
    const LoaderState &state() const { return s; }
    void clearState() { s = LoaderState(); }

    // A frame received in the loader (inLoader) or by the application.
    Outcome onFrame(const Frame &frame, bool inLoader, std::chrono::steady_clock::time_point at);
    void noteRestart() { ++s.restarts; }

private:
    bool endByteFits(int endByte) const;

    LoaderFaults f;
    LoaderState s;
    int counted = 0;      // firmware commands since the faults were set
    int dataFrames = 0;   // data frames (59, 56) since the faults were set
    bool erased = false;
    uint32_t nextAddress = 0;
};

} // namespace DevSim
