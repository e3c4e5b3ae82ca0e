/*
 * Defines the shared state behind a device link and gives it its start values. InitDataModel
 * builds one complete image in editImage: the small setters fill the channel records, the position
 * functions then adjust each output, and the finished image is copied to four others. The order
 * matters, because the record initialisers clear what they fill and the copies must see the final
 * result.
 */
#include "device/DataModel.h"

#include "device/SpeakerPositions.h"

#include <cstring>

// Not recursive: a thread that already holds it and locks it again deadlocks.
QMutex dataLock;

DeviceImage editImage;
DeviceImage sentImage;
DeviceImage defaultsImage;
DeviceImage switchOffImage;
DeviceImage bypassImage;
DeviceImage presetImages[ProgramCount];

SystemAreaData SystemArea;
// An alias for SystemArea.block, not a copy, so a write through either name shows in both.
SystemBlockData &SystemBlock = SystemArea.block;
SystemAreaData sentSystemArea;

MeterValues MeterData{};
LinkTableData LinkTables;
RequestFlagData RequestFlags;
uint8_t FrameHeader[FrameHeaderSize];

QString inputNames[InputCount];
QString outputNames[OutputCount];
QString mixSourceNames[MixSourceCount];

int currentInputChannel = 0;
int currentOutputChannel = 0;
int selectedMixRow = -1;
int eqDragGainStep = 1;
uint8_t programNameBuffer[16];
int sceneWriteBusy = 0;

namespace {

// One entry per band, in band order. A list shorter than the count still compiles and leaves the
// remaining bands at frequency 0.
const uint16_t inputBandFreqs[InputBandCount] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
const uint16_t outputBandFreqs[OutputBandCount] = {
    20,   25,   32,   40,   50,   63,   80,   100,  125,   160,   200,  250,  315,  400,  500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

void setBand(EqBand &band, uint16_t freq)
{
    band.freq = freq;
    band.gain = 600;
    band.bwIndex = 133; // Q 1.007
    band.reserved = 0;
    band.bandType = BandPeaking;
}

void setCrossover(Crossover &x, uint16_t hp, uint8_t hpType, uint8_t hpSlope, uint16_t lp, uint8_t lpType,
                  uint8_t lpSlope)
{
    x.hpFreq = hp;
    x.hpType = hpType;
    x.hpSlope = hpSlope;
    x.lpFreq = lp;
    x.lpType = lpType;
    x.lpSlope = lpSlope;
}

// Seven blanks and a closing zero; the reference parameter rejects arrays of any other size.
void setLabel(uint8_t (&label)[8])
{
    std::memset(label, ' ', 7);
    label[7] = 0;
}

// The record is cleared first, so any field not set here is zero. The gain is a parameter because
// inputs 0 and 1 start at 400 and the others at 600.
void initInput(InputChannel &in, uint16_t chGain)
{
    std::memset(&in, 0, sizeof in);
    for (int b = 0; b < InputBandCount; ++b)
        setBand(in.bands[b], inputBandFreqs[b]);
    in.channelOn = 1;
    in.phase = 0;
    in.chGain = chGain;
    in.eqMode = 0;
    in.linkGroup = 0;
    setCrossover(in.crossover, 20, 0, 0, 20000, 0, 0);
    in.sensitivity = 0;
    setLabel(in.label);
}

// Crossover and mix are only a base that the position functions work on afterwards. Nine mix
// levels are copied; any beyond them stay zero from the clear.
void initOutput(OutputChannel &out)
{
    std::memset(&out, 0, sizeof out);
    for (int b = 0; b < OutputBandCount; ++b)
        setBand(out.bands[b], outputBandFreqs[b]);
    out.channelOn = 1;
    out.phase = 0;
    out.chGain = 600;
    out.delay = 0;
    out.eqMode = 0;
    out.linkGroup = 0;
    setCrossover(out.crossover, 5000, 0, 1, 20000, 0, 0);
    const uint8_t mix[9] = {100, 0, 100, 0, 100, 0, 0, 0, 100};
    std::memcpy(out.mixLevels, mix, sizeof mix);
    setLabel(out.label);
}

// The flag arrays are filled bytewise, which gives the value 1 only for one-byte elements. Both
// position copies take their size from the destination, so the default table must be at least that
// long.
void initSystemBlock(SystemBlockData &s)
{
    std::memset(&s, 0, sizeof s);
    s.mainSource = SourceHighLevel;
    s.auxSource = SourceOff;
    std::memset(s.sourceEnabled, 1, sizeof s.sourceEnabled);
    s.masterVolume = 60;
    s.masterOn = 1;
    s.auxInputCount = 16;
    s.outputCount = 16;
    std::memset(s.inputPairFlags, 1, sizeof s.inputPairFlags);
    std::memcpy(s.inputPositions, defaultSpeakerPositions, sizeof s.inputPositions);
    std::memcpy(s.outputPositions, defaultSpeakerPositions, sizeof s.outputPositions);
    s.sigGenLevel = 36;
    s.sigGenFreq = 1000;
}

} // namespace

// Holds dataLock throughout, so no other thread that takes the lock sees a half-built model.
// Neither the caller nor the position functions may lock it as well.
void InitDataModel()
{
    QMutexLocker lock(&dataLock);

    // 1. Stored program names: fifteen blanks; the live program's name stays empty.
    for (DeviceImage &preset : presetImages) {
        std::memset(&preset, 0, sizeof preset);
        std::memset(preset.groupName, ' ', 15);
    }
    std::memset(&editImage, 0, sizeof editImage);

    // 2.-3.
    MeterData.fill(0);
    currentOutputChannel = 0;
    currentInputChannel = 0;
    eqDragGainStep = 1;

    // 4. Link tables.
    std::memset(&LinkTables, 0, sizeof LinkTables);

    // 5. System area.
    initSystemBlock(SystemArea.block);
    std::memset(&SystemArea.info, 0, sizeof SystemArea.info);
    std::memset(&SystemArea.state, 0, sizeof SystemArea.state);
    selectedMixRow = -1;

    // 6. Frame sync bytes.
    std::memset(FrameHeader, 0, sizeof FrameHeader);
    FrameHeader[0] = 0x72;
    FrameHeader[1] = 0x72;
    FrameHeader[2] = 0x72;
    FrameHeader[3] = 0xEE;

    // 7.-8. Channel records.
    for (int c = 0; c < InputCount; ++c)
        initInput(editImage.inputs[c], c < 2 ? 400 : 600);
    // Replaces the slopes of 0 from initInput with 1 for inputs 3 and up; inputs 0 to 2 keep 0.
    for (int c = 3; c < InputCount; ++c)
        setCrossover(editImage.inputs[c].crossover, 20, 0, 1, 20000, 0, 1);
    for (OutputChannel &out : editImage.outputs)
        initOutput(out);

    // 9. Crossover and mix levels from each output's speaker position.
    for (int n = 0; n < OutputCount; ++n) {
        // Must follow initOutput, which would wipe these results, and step 5, which fills in the
        // positions.
        SetOutputCrossoverByPosition(n);
        ApplyOutputMixByPosition(n);
    }

    // 10.
    defaultsImage = editImage;
    // Copies by value, taken last so that they include the position results; later edits to
    // editImage leave them unchanged.
    sentImage = editImage;
    switchOffImage = editImage;
    bypassImage = editImage;
}
