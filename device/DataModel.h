#pragma once

// The static device data model: every device parameter the program knows, shared by the
// GUI thread and the I/O thread. Records are the device's byte layout (little endian),
// so a change is found by comparing 8-byte ids and a record is sent or saved by copying.
// Every access from either thread is a short critical section under dataLock.

#include "device/ByteOrder.h"

#include <QMutex>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int InputCount = 19;
constexpr int OutputCount = 16;
constexpr int InputBandCount = 10;
constexpr int OutputBandCount = 31;
constexpr int ProgramCount = 6;
constexpr int MixSourceCount = 24;
constexpr int MeterValueCount = 90;
constexpr int LinkOptionCount = 6;
constexpr int IdBytes = 8;        // a record is addressed on the wire in ids of 8 bytes
constexpr int InputIdCount = 14;  // input record ids 0..13
constexpr int OutputIdCount = 37; // output record ids 0..36

// Crossover filter types and slope codes.
enum FilterType : uint8_t { FilterLinkwitzRiley = 0, FilterButterworth = 1, FilterBessel = 2 };
constexpr uint8_t SlopeOff = 8; // slopes 0..7 are 6..48 dB per octave

enum BandType : uint8_t { BandPeaking = 0, BandAllPass = 3 };

// Input and auxiliary source codes.
enum SourceCode : uint8_t {
    SourceOptical = 0,
    SourceCoaxial = 1,
    SourceBluetooth = 2,
    SourceHighLevel = 3,
    SourceLowLevel = 4,
    SourceOff = 255, // auxiliary source only
};

#pragma pack(push, 1)

struct EqBand
{
    le16 freq;     // Hz, 20..20000
    le16 gain;     // 0.1 dB, 600 = 0 dB
    le16 bwIndex;  // 0..295: (bwIndex + 5) / 100 octaves
    uint8_t reserved;
    uint8_t bandType; // BandType
};

struct Crossover
{
    le16 hpFreq;
    uint8_t hpType;
    uint8_t hpSlope;
    le16 lpFreq;
    uint8_t lpType;
    uint8_t lpSlope;
};

struct InputChannel
{
    EqBand bands[InputBandCount]; // ids 0..9
    uint8_t channelOn;            // id 10
    uint8_t phase;
    le16 chGain;                  // 0..660, dB = chGain / 10 - 60
    uint8_t reserved1[2];
    uint8_t eqMode;               // 0 PEQ, 1 GEQ
    uint8_t linkGroup;            // 0 = none
    Crossover crossover;          // id 11
    uint8_t reserved2;            // id 12
    uint8_t sensitivity;
    uint8_t reserved3[6];
    uint8_t label[8];             // id 13
};

struct OutputChannel
{
    EqBand bands[OutputBandCount]; // ids 0..30
    uint8_t channelOn;             // id 31
    uint8_t phase;
    le16 chGain;
    le16 delay;                    // samples at 96 kHz, 0..1920
    uint8_t eqMode;
    uint8_t linkGroup;
    Crossover crossover;           // id 32
    uint8_t mixLevels[MixSourceCount]; // ids 33..35, level 0..100 per MixSource
    uint8_t label[8];              // id 36
};

struct DeviceImage
{
    uint8_t groupName[16]; // program name, GBK, NUL-terminated
    uint8_t reserved[280];
    InputChannel inputs[InputCount];
    OutputChannel outputs[OutputCount];
};

// The device-wide settings block (system id 7 read whole; written as ids 2, 5, 6, 10).
struct SystemBlockData
{
    uint8_t mainSource;       // 0
    uint8_t auxSource;        // 1
    uint8_t sourceEnabled[5]; // 2..6
    uint8_t reserved7;        // 7
    le16 masterVolume;        // 8..9
    uint8_t highLevelType;    // 10
    uint8_t auxType;          // 11
    uint8_t outputMode;       // 12
    uint8_t mainSourceLevel;  // 13
    uint8_t masterOn;         // 14
    uint8_t reserved15;       // 15
    uint8_t highLevelInputCount; // 16
    uint8_t auxInputCount;    // 17
    uint8_t outputCount;      // 18
    uint8_t rtaChannel;       // 19
    uint8_t reserved20;       // 20
    uint8_t powerOffDelay;    // 21
    uint8_t guideClosed;      // 22
    uint8_t reserved23;       // 23
    uint8_t inputPairFlags[8];   // 24..31
    uint8_t inputPositions[16];  // 32..47
    uint8_t outputPositions[16]; // 48..63
    uint8_t sigGenType;       // 64
    uint8_t sigGenLevel;      // 65
    le16 sigGenFreq;          // 66..67
    le16 sigGenChannels;      // 68..69
    uint8_t reserved70;       // 70
    uint8_t bridge;           // 71
    uint8_t reserved72[8];    // 72..79
};

struct DeviceInfo
{
    uint8_t reserved[8];
    uint8_t text[40]; // product name and serial number, NUL-terminated
};

struct ProgramState
{
    uint8_t currentProgram; // 0 = the live (custom) program, 1..6 = stored program
    uint8_t reserved[7];
};

// System block, device information and program state in one block, so that a system id
// names a byte range of it.
struct SystemAreaData
{
    SystemBlockData block; // 0..79
    DeviceInfo info;       // 80..127
    ProgramState state;    // 128..135
};

#pragma pack(pop)

static_assert(sizeof(EqBand) == 8, "EqBand layout");
static_assert(sizeof(Crossover) == 8, "Crossover layout");
static_assert(sizeof(InputChannel) == 112, "InputChannel layout");
static_assert(sizeof(OutputChannel) == 296, "OutputChannel layout");
static_assert(sizeof(DeviceImage) == 7160, "DeviceImage layout");
static_assert(sizeof(SystemBlockData) == 80, "SystemBlock layout");
static_assert(sizeof(DeviceInfo) == 48, "DeviceInfo layout");
static_assert(sizeof(ProgramState) == 8, "ProgramState layout");
static_assert(sizeof(SystemAreaData) == 136, "SystemArea layout");

static_assert(offsetof(InputChannel, channelOn) == 80, "input id 10");
static_assert(offsetof(InputChannel, chGain) == 82, "input chGain");
static_assert(offsetof(InputChannel, eqMode) == 86, "input eqMode");
static_assert(offsetof(InputChannel, linkGroup) == 87, "input linkGroup");
static_assert(offsetof(InputChannel, crossover) == 88, "input id 11");
static_assert(offsetof(InputChannel, sensitivity) == 97, "input sensitivity");
static_assert(offsetof(InputChannel, label) == 104, "input id 13");
static_assert(offsetof(OutputChannel, channelOn) == 248, "output id 31");
static_assert(offsetof(OutputChannel, chGain) == 250, "output chGain");
static_assert(offsetof(OutputChannel, delay) == 252, "output delay");
static_assert(offsetof(OutputChannel, eqMode) == 254, "output eqMode");
static_assert(offsetof(OutputChannel, linkGroup) == 255, "output linkGroup");
static_assert(offsetof(OutputChannel, crossover) == 256, "output id 32");
static_assert(offsetof(OutputChannel, mixLevels) == 264, "output ids 33..35");
static_assert(offsetof(OutputChannel, label) == 288, "output id 36");
static_assert(offsetof(DeviceImage, inputs) == 296, "inputs start");
static_assert(offsetof(DeviceImage, outputs) == 2424, "outputs start");
static_assert(offsetof(SystemBlockData, masterVolume) == 8, "system id 5");
static_assert(offsetof(SystemBlockData, masterOn) == 14, "masterOn");
static_assert(offsetof(SystemBlockData, highLevelInputCount) == 16, "system id 6");
static_assert(offsetof(SystemBlockData, outputCount) == 18, "outputCount");
static_assert(offsetof(SystemBlockData, inputPairFlags) == 24, "inputPairFlags");
static_assert(offsetof(SystemBlockData, inputPositions) == 32, "inputPositions");
static_assert(offsetof(SystemBlockData, outputPositions) == 48, "outputPositions");
static_assert(offsetof(SystemBlockData, sigGenType) == 64, "system id 10");
static_assert(offsetof(SystemBlockData, sigGenFreq) == 66, "sigGenFreq");
static_assert(offsetof(SystemBlockData, bridge) == 71, "bridge");
static_assert(offsetof(SystemAreaData, info) == 80, "DeviceInfo");
static_assert(offsetof(SystemAreaData, state) == 128, "ProgramState");

// Latest meter answer: 0..30 analyser bands, 31/32 digital input L/R, 33/34 Bluetooth L/R,
// 35..50 analog inputs 1..16, 51 the device's main source, 52 its temperature in degrees C.
using MeterValues = std::array<int, MeterValueCount>;
enum MeterIndex { MeterBands = 0, MeterDigital = 31, MeterBluetooth = 33, MeterAnalog = 35,
                  MeterMainSource = 51, MeterTemperature = 52 };

// Which side a channel index counts on: the 19 inputs or the 16 outputs. The values are the
// codes the strips, dialogs and copy/paste pass as ints (fixed type: any such int converts).
enum ChannelSide : int { InputSide = 3, OutputSide = 4 };

// Link options index: what linked channels share.
enum LinkOption { LinkEq = 0, LinkCrossover = 1, LinkMute = 2, LinkPhase = 3, LinkGain = 4, LinkDelay = 5 };

struct LinkTableData
{
    int inputGroup[InputCount];   // link group per input, 0 = none (mirrors the records)
    int outputGroup[OutputCount]; // link group per output
    uint8_t inputOptions[LinkOptionCount];
    uint8_t outputOptions[LinkOptionCount];
};

// Bytes by which the GUI asks the I/O thread for bulk operations, and the link state.
struct RequestFlagData
{
    uint8_t requestPending;
    uint8_t writeAllChannels;
    uint8_t writeWholeMachine;
    uint8_t storeProgram;
    uint8_t recallProgram;
    uint8_t readAllPrograms;
    int deleteProgram;        // 1..6, 0 = none
    uint8_t writeProgramName;
    int programSlot;          // 1..6
    uint8_t emptyProgramRecalled;
    uint8_t programModified;
    uint8_t linked;           // a link to the device is active
    uint8_t ioEnabled;        // the device handle is open
    int upgradeMode;          // the I/O thread runs the firmware transfer
};

constexpr int FrameHeaderSize = 14;

// The one lock of the model.
extern QMutex dataLock;

extern DeviceImage editImage;      // what the user sees and edits
extern DeviceImage sentImage;      // what the device holds as far as the program knows
extern DeviceImage defaultsImage;  // factory defaults, never refreshed
extern DeviceImage switchOffImage; // values kept while a filter or the whole EQ is off
extern DeviceImage bypassImage;    // gains of bands bypassed on their own
extern DeviceImage presetImages[ProgramCount]; // the device's stored programs 1..6

extern SystemAreaData SystemArea;     // system block, device info, program state
extern SystemBlockData &SystemBlock;  // SystemArea.block
extern SystemAreaData sentSystemArea; // what the device holds of the system area

extern MeterValues MeterData;
extern LinkTableData LinkTables;
extern RequestFlagData RequestFlags;
extern uint8_t FrameHeader[FrameHeaderSize];

// Channel name tables, rebuilt from translated texts by the main window and the mix dialog.
extern QString inputNames[InputCount];
extern QString outputNames[OutputCount];
extern QString mixSourceNames[MixSourceCount];

extern int currentInputChannel;
extern int currentOutputChannel;
extern int selectedMixRow;   // -1 = none
extern int eqDragGainStep;   // gain quantum of a dragged band, 0.1 dB
extern uint8_t programNameBuffer[16];
extern int sceneWriteBusy;   // 1 while a loaded scene is being written to the device

// Fills the whole model with the factory defaults; first thing in main.
void InitDataModel();

// Byte views of records, for comparing and copying ids.
template <typename T> inline uint8_t *bytesOf(T &record) { return reinterpret_cast<uint8_t *>(&record); }
template <typename T> inline const uint8_t *bytesOf(const T &record) { return reinterpret_cast<const uint8_t *>(&record); }
