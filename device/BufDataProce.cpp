/*
 * Finds what differs between the edited data and the copy last sent, and builds the frames that
 * carry it. checkChanges lets detectLocked pick the next request, which also brings the sent copy
 * up to date, and then emits it as a signal; buildFrame takes the payload of a single changed id
 * from that sent copy. loadPacket and nextReport cut a finished packet into reports. The images
 * are shared, so detection runs under dataLock.
 */
#include "device/BufDataProce.h"

#include "device/DataModel.h"
#include "device/LinkQueues.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

inline bool differs8(const uint8_t *a, const uint8_t *b)
{
    // Copying into integers compares one 8-byte id at once without asking the records to be
    // aligned. Both pointers need 8 readable bytes.
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x != y;
}

// Copies the first differing byte of an id alone; true when there was one.
inline bool copyFirstDifferingByte(const uint8_t *edited, uint8_t *sent, int n)
{
    // One byte moves per call, so an id with three changed bytes takes three passes of
    // checkChanges, each asking for the id again.
    for (int k = 0; k < n; ++k) {
        if (edited[k] != sent[k]) {
            sent[k] = edited[k];
            return true;
        }
    }
    return false;
}

constexpr int InputBandBytes = InputBandCount * IdBytes;   // 80
constexpr int OutputBandBytes = OutputBandCount * IdBytes; // 248
constexpr int SystemStateOffset = 128;                     // ProgramState within SystemArea
// The four blocks lie end to end: 8 + 8 + 48 + 8 = 72. ProgramState lies beyond them and is
// compared on its own.
constexpr int SystemComparedBytes = 72;                    // SystemBlock bytes written by ids 2, 5, 6, 10

} // namespace

// While this is null, the firmware commands go out with a payload of zeros.
FirmwarePayloadSource firmwarePayloadSource = nullptr;

// The whole flag matters for input and output records alone; a system block's length follows from
// its channel value. The lengths have to agree with what buildFrame copies, such as 48 for the
// layout and 16 for a name of 15 bytes and its zero.
int WritePayloadLength(int dataType, int channel, bool whole)
{
    switch (dataType) {
    case DataInput:
        return whole ? int(sizeof(InputChannel)) : IdBytes;
    case DataOutput:
        return whole ? int(sizeof(OutputChannel)) : IdBytes;
    case DataSystem:
        if (channel == SysLayout)
            return 48;
        if (channel == SysProgramName)
            return 16;
        return IdBytes;
    default:
        return IdBytes;
    }
}

BufDataProce::BufDataProce()
{
    std::memset(packetBuffer, 0, sizeof packetBuffer);
}

// FrameHeader must be filled in before the call, as the type, channel, id, group and payload
// length are all read from it. The last and count arguments are only handed on to
// firmwarePayloadSource. dataLock is not taken here.
QByteArray BufDataProce::buildFrame(bool last, int count)
{
    const int length = getLe16(FrameHeader + OffLength);
    // Filled with zeros, so a channel, id or group out of range leaves a zero payload of the
    // stated length.
    QByteArray frame(FrameOverhead + length, '\0');
    uint8_t *p = reinterpret_cast<uint8_t *>(frame.data());
    std::memcpy(p, FrameHeader, FrameHeaderSize);
    uint8_t *payload = p + OffPayload;

    // Bounded by the header's length, so a source longer than the payload cannot run into the
    // check byte.
    auto put = [&](const uint8_t *source, int n) { std::memcpy(payload, source, size_t(std::min(n, length))); };

    if (FrameHeader[OffKind] == WriteFrame) {
        const int type = FrameHeader[OffDataType];
        const int channel = FrameHeader[OffChannel];
        const int id = FrameHeader[OffDataId];
        const int group = FrameHeader[OffGroup];
        // Group 0 is the working image; groups 1 to ProgramCount are stored programs, kept at
        // index group - 1.
        const bool stored = group >= 1 && group <= ProgramCount;

        if (type == DataInput && channel < InputCount) {
            const int size = int(sizeof(InputChannel));
            // A length equal to the record size asks for the whole record, taken as edited. A
            // single id comes from the sent image, where detectLocked has just put the value: id 3
            // starts at byte 3 * 8 = 24. For ids sent byte by byte, that copy holds just the bytes
            // released so far.
            if (stored)
                put(bytesOf(presetImages[group - 1].inputs[channel]), size);
            else if (group == 0 && length == size)
                put(bytesOf(editImage.inputs[channel]), size);
            else if (group == 0 && id < InputIdCount)
                put(bytesOf(sentImage.inputs[channel]) + id * IdBytes, IdBytes);
        } else if (type == DataOutput && channel < OutputCount) {
            const int size = int(sizeof(OutputChannel));
            if (stored)
                put(bytesOf(presetImages[group - 1].outputs[channel]), size);
            else if (group == 0 && length == size)
                put(bytesOf(editImage.outputs[channel]), size);
            else if (group == 0 && id < OutputIdCount)
                put(bytesOf(sentImage.outputs[channel]) + id * IdBytes, IdBytes);
        } else if (type == DataSystem) {
            // The offsets below must match the ranges in detectLocked, which copies the edited
            // bytes to these places before it asks for the block.
            const uint8_t *sent = bytesOf(sentSystemArea);
            switch (channel) {
            case SysProgramName:
                // 15 name bytes and a zero byte.
                if (stored)
                    put(presetImages[group - 1].groupName, 15);
                else if (group == 0)
                    put(editImage.groupName, 15);
                break;
            case SysSources: put(sent + 0, 8); break;
            case SysMaster: put(sent + 8, 8); break;
            case SysLayout: put(sent + 16, 48); break;
            case SysSignal: put(sent + 64, 8); break;
            case SysProgramState: put(sent + SystemStateOffset, 8); break;
            default:
                if (channel >= FirstFirmwareCommand && channel <= LastFirmwareCommand && firmwarePayloadSource)
                    firmwarePayloadSource(payload, length, channel, last, count);
                break;
            }
        }
    }

    uint8_t check = 0;
    // The check is the XOR of all bytes from OffKind to the end of the payload; the bytes before
    // OffKind are left out. With 8 payload bytes it lands at OffPayload + 8 and the end byte at
    // OffPayload + 9.
    for (int i = OffKind; i < OffPayload + length; ++i)
        check ^= p[i];
    p[OffPayload + length] = check;
    p[OffPayload + length + 1] = FrameEndByte;
    return frame;
}

void BufDataProce::loadPacket(const uint8_t *frame, int length)
{
    // A frame longer than the buffer is cut, and a negative length counts as empty. Loading also
    // drops whatever nextReport had not yet taken from the packet before.
    packetLength = std::clamp(length, 0, PacketBufferSize);
    if (packetLength > 0)
        std::memcpy(packetBuffer, frame, size_t(packetLength));
    sendOffset = 0;
}

bool BufDataProce::nextReport()
{
    if (sendOffset >= packetLength)
        return false;
    // Clears the previous report, so a short last piece is followed by zeros. Byte 0 stays zero
    // and the data starts at byte 1: a packet one byte longer than ReportDataSize takes two
    // reports, the second with one data byte.
    std::memset(outReport, 0, sizeof outReport);
    const int n = std::min(ReportDataSize, packetLength - sendOffset);
    std::memcpy(outReport + 1, packetBuffer + sendOffset, size_t(n));
    sendOffset += n;
    return true;
}

void BufDataProce::checkChanges(HandedOver *counts)
{
    // Three is the most detectLocked returns: a store, a recall and the meter poll behind them.
    Emission pending[3];
    int count;
    {
        QMutexLocker lock(&dataLock);
        count = detectLocked(pending);
        // Without counts nothing is tallied, and the meter poll is not held back either.
        if (counts) {
            const auto isPoll = [](const Emission &e) { return e.request == Request::System && e.a == SysMeters; };
            // Nothing to send but the meters: while something is still on its way to the queue,
            // the poll that would follow it would only be one more.
            if (count == 1 && isPoll(pending[0]) && counts->requests + counts->polls > 0)
                count = 0;
            // Counted before the signals go out, so the counts already include a request when its
            // slot runs.
            for (int i = 0; i < count; ++i)
                ++(isPoll(pending[i]) ? counts->polls : counts->requests);
        }
    }
    // Emitted after dataLock is released, so that a slot called directly can take the lock itself.
    for (int i = 0; i < count; ++i)
        emitRequest(pending[i]);
}

// The caller holds dataLock. Apart from the pending requests, a call returns at most one request,
// the first found in a fixed order: programs, system area, inputs, outputs, meters. Further
// changes wait for later calls, so the order of the blocks below is the order in which the device
// gets them.
int BufDataProce::detectLocked(Emission *out)
{
    // Until connectReadDone is set, differences between the images are not taken for edits.
    if (!connectReadDone)
        return 0;

    RequestFlagData &flags = RequestFlags;
    if (flags.requestPending) {
        if (flags.writeAllChannels || flags.writeWholeMachine) {
            // The write flags stay set: DownPresetFile reads and clears them.
            flags.requestPending = 0;
            out[0] = {Request::PresetFile, 0, 0};
            return 1;
        }
        int n = 0;
        if (flags.storeProgram) {
            flags.storeProgram = 0;
            flags.requestPending = 0;
            out[n++] = {Request::Store, 0, 0};
        }
        if (flags.recallProgram) {
            flags.recallProgram = 0;
            flags.requestPending = 0;
            out[n++] = {Request::Recall, 0, 0};
        }
        // This branch returns before the images are compared, so edits wait for a later pass.
        out[n++] = {Request::System, SysMeters, 0};
        return n;
    }

    // A scene write asked for but not yet queued goes first: whatever is found now (the
    // file's program name, say) would otherwise reach the device before the scene's records.
    if (flags.writeAllChannels || flags.writeWholeMachine)
        return 0;

    if (flags.readAllPrograms) {
        flags.readAllPrograms = 0;
        out[0] = {Request::AllPrograms, 0, 0};
        return 1;
    }
    // The flag is itself the group to delete, with 0 for none, so it is copied into the request
    // before it is cleared.
    if (flags.deleteProgram != 0) {
        out[0] = {Request::DeleteGroup, flags.deleteProgram, 0};
        flags.deleteProgram = 0;
        return 1;
    }
    if (flags.writeProgramName) {
        flags.writeProgramName = 0;
        out[0] = {Request::System, SysProgramName, 0};
        return 1;
    }

    // System area: ids 2, 5, 6 (whole range), 52 (one byte at a time), 10 (whole range).
    {
        const uint8_t *edited = bytesOf(SystemArea);
        uint8_t *sent = bytesOf(sentSystemArea);
        if (std::memcmp(edited, sent, SystemComparedBytes) != 0
            || std::memcmp(edited + SystemStateOffset, sent + SystemStateOffset, sizeof(ProgramState)) != 0) {
            struct Range { int id; int offset; int length; };
            static constexpr Range before[] = {{SysSources, 0, 8}, {SysMaster, 8, 8}, {SysLayout, 16, 48}};
            for (const Range &r : before) {
                if (std::memcmp(edited + r.offset, sent + r.offset, size_t(r.length)) != 0) {
                    // The sent copy is updated first: buildFrame reads the payload from it, and
                    // the next pass would otherwise find the same difference again. The whole
                    // range is copied, so several edits in the layout share one request.
                    std::memcpy(sent + r.offset, edited + r.offset, size_t(r.length));
                    out[0] = {Request::System, r.id, 0};
                    return 1;
                }
            }
            if (copyFirstDifferingByte(edited + SystemStateOffset, sent + SystemStateOffset, sizeof(ProgramState))) {
                out[0] = {Request::System, SysProgramState, 0};
                return 1;
            }
            if (std::memcmp(edited + 64, sent + 64, 8) != 0) {
                std::memcpy(sent + 64, edited + 64, 8);
                out[0] = {Request::System, SysSignal, 0};
                return 1;
            }
        }
    }

    DeviceImage &edited = editImage;
    DeviceImage &sent = sentImage;

    if (std::memcmp(edited.inputs, sent.inputs, sizeof edited.inputs) != 0) {
        // Every input's bands come before any input's other ids.
        for (int c = 0; c < InputCount; ++c) {
            const uint8_t *e = bytesOf(edited.inputs[c]);
            uint8_t *s = bytesOf(sent.inputs[c]);
            if (std::memcmp(e, s, InputBandBytes) == 0)
                continue;
            for (int b = 0; b < InputBandCount; ++b) {
                // A band's index is also its id, and one band goes out per call: two changed bands
                // of an input take two passes.
                if (differs8(e + b * IdBytes, s + b * IdBytes)) {
                    std::memcpy(s + b * IdBytes, e + b * IdBytes, IdBytes);
                    flags.programModified = 1;
                    out[0] = {Request::Input, c, b};
                    return 1;
                }
            }
        }
        // The 80 band bytes are ids 0 to 9, so the other ids start at 10. Ids 10 to 12 go out
        // whole.
        for (int c = 0; c < InputCount; ++c) {
            const uint8_t *e = bytesOf(edited.inputs[c]);
            uint8_t *s = bytesOf(sent.inputs[c]);
            for (int id = 10; id <= 12; ++id) {
                if (differs8(e + id * IdBytes, s + id * IdBytes)) {
                    std::memcpy(s + id * IdBytes, e + id * IdBytes, IdBytes);
                    if (id != 10) // crossover and sensitivity change the program; gain, mute and phase do not
                        flags.programModified = 1;
                    out[0] = {Request::Input, c, id};
                    return 1;
                }
            }
            // Id 13, at bytes 104 to 111, goes byte by byte and does not mark the program as
            // modified.
            if (copyFirstDifferingByte(e + 13 * IdBytes, s + 13 * IdBytes, IdBytes)) {
                out[0] = {Request::Input, c, 13};
                return 1;
            }
        }
    }

    // Reached only when no input change was found, so output edits wait until the inputs are
    // through.
    if (std::memcmp(edited.outputs, sent.outputs, sizeof edited.outputs) != 0) {
        for (int c = 0; c < OutputCount; ++c) {
            const uint8_t *e = bytesOf(edited.outputs[c]);
            uint8_t *s = bytesOf(sent.outputs[c]);
            if (std::memcmp(e, s, OutputBandBytes) == 0)
                continue;
            for (int b = 0; b < OutputBandCount; ++b) {
                if (differs8(e + b * IdBytes, s + b * IdBytes)) {
                    std::memcpy(s + b * IdBytes, e + b * IdBytes, IdBytes);
                    flags.programModified = 1;
                    out[0] = {Request::Output, c, b};
                    return 1;
                }
            }
        }
        for (int c = 0; c < OutputCount; ++c) {
            const uint8_t *e = bytesOf(edited.outputs[c]);
            uint8_t *s = bytesOf(sent.outputs[c]);
            // The 248 band bytes are ids 0 to 30, so this compares the record from id 31 on.
            if (std::memcmp(e + OutputBandBytes, s + OutputBandBytes, sizeof(OutputChannel) - OutputBandBytes) == 0)
                continue;
            for (int id = 31; id <= 32; ++id) {
                if (differs8(e + id * IdBytes, s + id * IdBytes)) {
                    std::memcpy(s + id * IdBytes, e + id * IdBytes, IdBytes);
                    // Id 31 goes out without marking the program as modified; id 32 marks it.
                    if (id == 32)
                        flags.programModified = 1;
                    out[0] = {Request::Output, c, id};
                    return 1;
                }
            }
            // Mix levels and label byte by byte, interleaved: byte k of ids 33, 34, 35, 36.
            for (int k = 0; k < IdBytes; ++k) {
                // The byte position is the outer loop: if byte 1 of id 33 and byte 0 of id 35 have
                // both changed, id 35 goes first. Id 36 leaves the program unmodified.
                for (int id = 33; id <= 36; ++id) {
                    const int at = id * IdBytes + k;
                    if (e[at] != s[at]) {
                        s[at] = e[at];
                        if (id != 36)
                            flags.programModified = 1;
                        out[0] = {Request::Output, c, id};
                        return 1;
                    }
                }
            }
        }
    }

    // Nothing has changed, so the pass asks for the meters; checkChanges may still drop this poll.
    out[0] = {Request::System, SysMeters, 0};
    return 1;
}

void BufDataProce::emitRequest(const Emission &e)
{
    // For inputs and outputs, a is the channel and b the id; system requests and deletions use a
    // alone, and the rest carry no values.
    switch (e.request) {
    case Request::System: emit sendSYSData(e.a); break;
    case Request::DeleteGroup: emit delPGGroup(e.a); break;
    case Request::Input: emit sendMusicData(e.a, e.b); break;
    case Request::Output: emit sendOutputData(e.a, e.b); break;
    case Request::PresetFile: emit sendPresetFile(); break;
    case Request::AllPrograms: emit getAllUserProgrom(); break;
    case Request::Store: emit setDownMCUPreset(); break;
    case Request::Recall: emit setUpMCUPreset(); break;
    }
}
