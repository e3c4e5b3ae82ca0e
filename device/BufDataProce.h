#pragma once

// The frame builder, the packet slicer and the change detector of a device link.
//
// checkChanges runs in the I/O thread whenever nothing waits to be sent: it serves one bulk
// request or finds the first value of editImage / SystemArea that differs from the sent
// copy, copies it there and emits one request signal; the owning DataCommunication's slots
// turn the signal into frames. The object lives in the GUI thread, so those signals arrive
// queued there (and directly when a test calls checkChanges in that thread).

#include <QByteArray>
#include <QObject>

#include <cstdint>

// Frame kinds (byte 4 of a frame).
enum FrameKind : uint8_t {
    WriteFrame = 0xA1,
    ReadFrame = 0xA2,
    AckAnswer = 0x51,  // 'Q'
    BusyAnswer = 0x52, // 'R': not an answer, the request stays pending
    DataAnswer = 0x53, // 'S'
};

enum DataType : uint8_t { DataInput = 3, DataOutput = 4, DataSystem = 9 };

// System data ids (data type 9; carried in the channel byte).
enum SystemId : uint8_t {
    SysProgramName = 0,
    SysSources = 2,      // SystemBlock bytes 0..7
    SysMeters = 3,       // read only
    SysIdentify = 4,     // read only
    SysMaster = 5,       // SystemBlock bytes 8..15
    SysLayout = 6,       // SystemBlock bytes 16..63
    SysBlock = 7,        // whole SystemBlock, read only
    SysSignal = 10,      // SystemBlock bytes 64..71
    SysDeviceInfo = 18,  // read only
    SysProgramState = 52,
};

constexpr uint8_t deviceAddress = 1;
constexpr uint8_t WholeRecordId = 119;
constexpr uint8_t FrameEndByte = 0xAA;
constexpr int FrameOverhead = 16;      // header, check byte and end byte around the payload
constexpr int PacketBufferSize = 416;

// Frame header field offsets.
enum FrameOffset {
    OffKind = 4, OffAddress = 5, OffGroup = 6, OffDataType = 7, OffChannel = 8, OffDataId = 9,
    OffReserved = 10, OffLength = 12, OffPayload = 14,
};

// payloadLength of a write: whole records by their size, names 16, system id 6 48, else 8.
int WritePayloadLength(int dataType, int channel, bool whole);

// Firmware command frames (system ids 54..59) take their payload from the firmware transfer:
// when set, buildFrame calls this with the zeroed payload, its length (from FrameHeader), the
// command id and buildFrame's last and count. Called with dataLock held.
using FirmwarePayloadSource = void (*)(uint8_t *payload, int length, int command, bool last, int count);
extern FirmwarePayloadSource firmwarePayloadSource;
constexpr int FirstFirmwareCommand = 54;
constexpr int LastFirmwareCommand = 59;

struct HandedOver;

class BufDataProce : public QObject
{
    Q_OBJECT

public:
    BufDataProce();

    // One pass of the change detector; takes dataLock for the pass, emits after releasing it.
    // With counts, the pass adds what it emits to them before emitting, and the receiver takes
    // each off once it has acted on it; while they are above 0 a pass that finds only the meter
    // poll emits nothing.
    void checkChanges(HandedOver *counts = nullptr);

    // Builds the frame described by FrameHeader with its payload taken from the model now.
    // last and count are passed on to firmwarePayloadSource. The caller holds dataLock.
    QByteArray buildFrame(bool last = false, int count = 0);

    // Takes a copy of a frame to be sent (at most PacketBufferSize bytes).
    void loadPacket(const uint8_t *frame, int length);
    void loadPacket(const QByteArray &frame) { loadPacket(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size()); }
    // Fills outReport with the next slice of the loaded frame; false once all were produced.
    bool nextReport();

signals:
    void sendSYSData(int id);
    void delPGGroup(int group);
    void sendMusicData(int channel, int id);
    void sendOutputData(int channel, int id);
    void sendPresetFile();
    void getAllUserProgrom();
    void setDownMCUPreset();
    void setUpMCUPreset();

private:
    enum class Request : uint8_t { System, DeleteGroup, Input, Output, PresetFile, AllPrograms, Store, Recall };
    struct Emission
    {
        Request request;
        int a;
        int b;
    };
    // The comparing and copying of one pass; returns the signals to emit. Lock held.
    int detectLocked(Emission *out);
    void emitRequest(const Emission &e);

    uint8_t packetBuffer[PacketBufferSize];
    int sendOffset = 0;
    int packetLength = 0;
};
