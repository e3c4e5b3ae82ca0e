#pragma once

// The simulated device: its settings (live settings, six stored programs with names, the
// system block, device information, program state) and its answers to request frames. It is
// written from the wire format alone and shares no code with the program's own frame
// handling, so that a fault on either side shows up as a disagreement.
//
// Not thread-safe: DevSimServer guards it with its own lock.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace DevSim {

constexpr int ReportSize = 65;
constexpr int ReportData = 64;
constexpr int InputChannels = 19;
constexpr int OutputChannels = 16;
constexpr int InputRecordSize = 112;
constexpr int OutputRecordSize = 296;
constexpr int Programs = 6;
constexpr int NameSize = 16;
constexpr int SystemBlockSize = 80;
constexpr int DeviceInfoSize = 48;
constexpr int ProgramStateSize = 8;
constexpr int MeterSize = 90;
constexpr int SystemAreaSize = SystemBlockSize + DeviceInfoSize + ProgramStateSize; // 136
constexpr int DeviceTextOffset = 8;  // within DeviceInfo
constexpr int DeviceTextSize = 40;
// Meter payload: 0..30 analyser bands, 31..50 input levels (31/32 the digital input in use,
// 33/34 Bluetooth, 35..50 analog inputs 1..16), 51 the main source playing, 52 temperature.
constexpr int MeterBands = 31;
constexpr int MeterInputLevels = 31;
constexpr int MeterMainSource = 51;
constexpr int MeterTemperature = 52;
constexpr int WholeRecordId = 0x77;

enum Kind : uint8_t { Write = 0xA1, Read = 0xA2, Ack = 0x51, Data = 0x53, Busy = 0x52 };
enum DataKind : uint8_t { InputData = 3, OutputData = 4, SystemData = 9 };

// One frame as the device sees it.
struct Frame
{
    uint8_t kind = 0;
    uint8_t address = 0;
    uint8_t group = 0;
    uint8_t dataType = 0;
    uint8_t channel = 0; // the system id for system data
    uint8_t dataId = 0;
    QByteArray payload;

    QByteArray encode() const; // sync bytes, header, payload, check byte, end byte
    // Decodes one complete frame starting at its first sync byte; false when the bytes are
    // not a whole, well-formed frame (sync, length, check byte, end byte).
    static bool decode(const QByteArray &bytes, Frame *frame);
    // The frame cut into 65-byte reports (id 0, 64 bytes each, the last one zero-filled).
    QList<QByteArray> reports() const;
};

class Model
{
public:
    // Plausible settings that differ from the program's factory defaults (varied by seed),
    // so that a link test can tell a completed read from an untouched model.
    explicit Model(quint32 seed = 1);

    // The device's answer to one request frame; false when it gives none (a request it does
    // not understand).
    bool answer(const Frame &request, Frame *reply);

    // Settings: group 0 is the live settings, 1..6 the stored programs.
    QByteArray input(int group, int channel) const;
    QByteArray output(int group, int channel) const;
    QByteArray name(int group) const;
    void setInput(int group, int channel, const QByteArray &record);
    void setOutput(int group, int channel, const QByteArray &record);
    void setName(int group, const QByteArray &name);
    QByteArray systemBlock() const { return block; }
    QByteArray deviceInfo() const { return info; }
    QByteArray programState() const { return state; }
    void setSystemBlock(const QByteArray &bytes);

    // Raw access for tests and hostile set-ups: any value is stored as given, nothing is
    // checked or terminated.
    QByteArray systemArea() const; // SystemBlock, DeviceInfo, ProgramState: 136 bytes
    void setSystemAreaByte(int offset, uint8_t value); // offset 0..135
    void setProgramState(const QByteArray &bytes);     // 8 bytes; byte 0 the live program
    void setDeviceText(const QByteArray &bytes);       // DeviceInfo bytes 8..47, zero-filled
    // One byte of a channel record: input (dataType 3) or output (4), group 0..6.
    void setRecordByte(int dataType, int group, int channel, int offset, uint8_t value);

    // Meter pins: a pinned value is reported as given whatever the simulation says.
    void pinMeter(int index, int value); // any of the 90 values, 0..255
    void unpinMeter(int index);
    void unpinMeters();
    bool isMeterPinned(int index) const;
    void pinBand(int band, int level) { pinMeter(band, level); } // 0..30
    // The level an input channel's signal lamp reads (0..18): channels 0 and 1 (optical,
    // coaxial) share values 31/32, channel 2 (Bluetooth) 33/34, channel c >= 3 value 32 + c.
    void pinInputLevel(int channel, int level);
    // The main source the device reports playing, apart from the one written to it.
    void pinMainSource(int source) { pinMeter(MeterMainSource, source); }
    void pinTemperature(int celsius) { pinMeter(MeterTemperature, celsius); }

    // A readable dump: program state, names, system area, then every record of the live
    // settings and the six programs, in hex.
    QString dump() const;

    // The identification answered to system id 4 (11 bytes of text).
    QString identification() const { return ident; }
    void setIdentification(const QString &text) { ident = text; }

    // The meter payload as of `msec`: unpinned analyser bands move gently like music,
    // input levels and temperature drift, the main source is the written one.
    QByteArray meter(qint64 msec) const;

private:
    QByteArray inputs[Programs + 1][InputChannels];
    QByteArray outputs[Programs + 1][OutputChannels];
    QByteArray names[Programs + 1];
    QByteArray block;
    QByteArray info;
    QByteArray state;
    QString ident;
    int pins[MeterSize];
};

} // namespace DevSim
