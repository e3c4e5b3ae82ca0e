/*
 * Turns each received frame into an `Outcome` that tells the caller what to send, after which
 * delay, and whether to restart or unplug; it sends and waits for nothing itself. In `onFrame`,
 * frames not meant for the loader leave first, the others are counted and logged, faults shape the
 * reply, and the switch applies the command and may overrule the action. The erase flag and the
 * next address live on between calls, so DSP data is taken only after an erase and in address
 * order.
 */
#include "tools/devsim/DevSimLoader.h"

#include <algorithm>

namespace DevSim {

namespace {

constexpr int StartCommand = 54;
constexpr int McuHeaderCommand = 55;
constexpr int McuDataCommand = 56;
constexpr int EndCommand = 57;
constexpr int EraseCommand = 58;
constexpr int DspDataCommand = 59;
constexpr int DspBytesPerFrame = 44;

// Byte 3 is shifted in first, so 2C 01 00 00 gives 0x12C, or 300. The caller must make sure that
// four bytes are there.
uint32_t le32(const QByteArray &bytes)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes.at(i));
    return v;
}

} // namespace

// Both counts start again here, so a `silentCommand` of 2 means the second command after this
// call, even in mid-upgrade. The erase state and the images received so far are kept.
void Loader::setFaults(const LoaderFaults &faults)
{
    f = faults;
    counted = 0;
    dataFrames = 0;
}

// The check byte covers the MCU image after its header; the last block is padded with 0xFF,
// so the image ends somewhere in it: the byte fits when one such end gives it.
bool Loader::endByteFits(int endByte) const
{
    if (s.mcuHeader.isEmpty() && s.mcu.isEmpty())
        return true; // a DSP-only upgrade: the device takes the byte as it comes
    const QByteArray &data = s.mcu;
    // With 96 bytes, the ends tried are 48 to 96. Everything before 48 enters the check once; each
    // pass then adds one byte after its comparison, so `check` covers exactly the bytes before
    // `end`.
    const int from = std::max(0, int(data.size()) - 48);
    uint8_t check = 0x12;
    for (int i = 0; i < from; ++i)
        check ^= uint8_t(data[i]);
    for (int end = from; end <= data.size(); ++end) {
        bool padded = true;
        for (int i = end; i < data.size() && padded; ++i)
            padded = uint8_t(data[i]) == 0xFF;
        if (padded && check == endByte)
            return true;
        if (end < data.size())
            check ^= uint8_t(data[end]);
    }
    return false;
}

Loader::Outcome Loader::onFrame(const Frame &frame, bool inLoader, std::chrono::steady_clock::time_point at)
{
    Outcome o;
    const int command = frame.channel;
    const bool firmware = frame.kind == Write && frame.dataType == SystemData && command >= StartCommand
        && command <= DspDataCommand;
    if (!firmware || (!inLoader && command != StartCommand)) {
        // In normal mode the application answers everything but the start command; the
        // loader answers nothing it does not know.
        o.action = inLoader ? Action::Silent : Action::None;
        return o;
    }
    const int n = ++counted;
    LoaderCommand entry;
    entry.at = at;
    entry.command = command;
    entry.inLoader = inLoader;
    entry.payload = frame.payload;
    if (command == DspDataCommand && frame.payload.size() >= 4)
        entry.address = le32(frame.payload);
    // Logged before the faults act, so a command that gets no answer still appears in the state.
    s.commands.append(entry);

    o.reply.kind = Ack;
    o.reply.address = 1;
    o.reply.group = 0;
    o.reply.dataType = SystemData;
    o.reply.channel = uint8_t(command);
    o.reply.dataId = 0;
    o.delayMs = std::max(0, f.answerLatencyMs);
    if (f.wrongIdCommand == n)
        o.reply.channel = uint8_t(command == EraseCommand ? DspDataCommand : EraseCommand);
    // Leaving before the switch means the command has no effect either: a silenced erase clears
    // nothing.
    if (f.silentCommand == n) {
        o.action = Action::Silent;
        return o;
    }
    if (f.zeroReportCommand == n)
        o.zeroReports = 1;
    o.action = Action::Answer;

    switch (command) {
    case StartCommand:
        o.toLoader = true;
        if (f.startUnanswered)
            o.action = Action::Silent;
        else if (f.restartWithoutAnswer)
            o.action = Action::RestartNow;
        else
            o.action = Action::AnswerRestart;
        erased = false;
        break;
    case EraseCommand:
        erased = true;
        nextAddress = 0;
        s.dsp = QByteArray(LoaderDspSize, char(0xFF));
        o.busyReports = std::max(0, f.eraseBusyReports);
        o.delayMs += std::max(0, f.eraseMs);
        break;
    case DspDataCommand: {
        // Frames the checks below would refuse count here too, and the frame that triggers the
        // unplug is not stored.
        if (f.unplugAtData > 0 && ++dataFrames == f.unplugAtData) {
            o.action = Action::UnplugNow;
            break;
        }
        const uint32_t address = entry.address;
        if (!erased || frame.payload.size() != 48 || address != nextAddress || address >= uint32_t(LoaderDspSize)) {
            s.errors << QStringLiteral("DSP data at 0x%1, expected 0x%2%3")
                            .arg(address, 0, 16)
                            .arg(nextAddress, 0, 16)
                            .arg(erased ? QString() : QStringLiteral(" after an erase"));
            o.action = Action::Silent;
            break;
        }
        // The store is no multiple of 44: the last frame starts at 262108 and only 35 of its bytes
        // fit. Without this limit `replace` would lengthen the store.
        const int n = std::min<int>(DspBytesPerFrame, LoaderDspSize - int(address));
        s.dsp.replace(int(address), n, frame.payload.mid(4, n));
        nextAddress += DspBytesPerFrame;
        break;
    }
    case McuHeaderCommand:
        s.mcuHeader = frame.payload.left(4);
        s.mcu.clear();
        break;
    case McuDataCommand:
        if (f.unplugAtData > 0 && ++dataFrames == f.unplugAtData) {
            o.action = Action::UnplugNow;
            break;
        }
        s.mcu += frame.payload;
        break;
    case EndCommand:
        // An empty payload becomes -1 and is refused, even after a DSP-only upgrade.
        s.endByte = frame.payload.isEmpty() ? -1 : uint8_t(frame.payload[0]);
        s.endByteOk = s.endByte >= 0 && endByteFits(s.endByte);
        if (!s.endByteOk) {
            s.errors << QStringLiteral("end byte 0x%1 does not fit the MCU image").arg(s.endByte, 2, 16, QLatin1Char('0'));
            o.action = Action::Silent;
            break;
        }
        s.completed = true;
        o.toLoader = false;
        o.action = Action::AnswerRestart;
        break;
    default:
        break;
    }
    return o;
}

} // namespace DevSim
