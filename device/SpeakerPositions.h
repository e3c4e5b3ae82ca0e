#pragma once

// Speaker positions and the channel defaults derived from them: each analog input and output
// names the speaker of the car it feeds or drives; the position decides an output's default
// crossover and, with the input positions, its mix levels.
// Functions that change the model expect the caller to hold dataLock; a channel or position out
// of range is bounded where it is used and changes nothing.

#include "device/DataModel.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

constexpr int SpeakerPositionCount = 37; // codes 0..36, 0 = none
constexpr int AnalogInputCount = 16;
constexpr int InputPairCount = 8;
constexpr int FirstAnalogInput = 3;      // input channel of analog input 1
constexpr int AuxPair = 7;               // inputs 15/16, mix sources 22/23
constexpr int AuxMixLeft = 22;
constexpr int AuxMixRight = 23;

// Groups of positionGroups, by side of the car.
enum PositionSide {
    SideNone = -1,
    SideFrontLeft = 0,
    SideFrontRight = 1,
    SideRearLeft = 2,
    SideRearRight = 3,
    SideSubwoofer = 4,
    SideFrontCentre = 5,
    SideRearCentre = 6,
};

// Groups of speakerKindGroups.
enum SpeakerKind {
    KindNone = -1,
    KindFullRange = 0,
    KindTweeter = 1,
    KindWoofer = 2,
    KindMidrange = 3,
    KindMidHigh = 4,
    KindMidLow = 5,
    KindSubwoofer = 6,
    KindFrontSurround = 7,
    KindCentre = 8,
};

struct SpeakerPositionInfo
{
    const char *name; // source text, translated in the "SpeakerPosition" context
    int side;         // PositionSide
    int kind;         // SpeakerKind
    uint16_t hpFreq;
    uint8_t hpType;
    uint8_t hpSlope;
    uint16_t lpFreq;
    uint8_t lpType;
    uint8_t lpSlope;
};

extern const SpeakerPositionInfo speakerPositionTable[SpeakerPositionCount];
extern const uint8_t defaultSpeakerPositions[AnalogInputCount]; // inputs and outputs 1..16

extern const std::vector<std::vector<int>> positionGroups;    // 7 groups, PositionSide order
extern const std::vector<std::vector<int>> speakerKindGroups; // 9 groups, SpeakerKind order
extern const std::vector<std::vector<int>> carIconGroups;     // 12 speaker symbols

// Translated name of a position; a code above 36 is shown as position 0.
QString SpeakerPositionName(int code);
// Index of the first group containing the code, -1 when none does.
int PositionSideGroup(int code);
int SpeakerKindGroup(int code);
int CarIconGroup(int code);

void InitInputPositions();
void InitOutputPositions();
// The crossover of output n := the row of its position; a position above 36 leaves it unchanged.
void SetOutputCrossoverByPosition(int n);
// The crossover of analog input a (0..15) := {20, LR, 12 dB, 20000, LR, 12 dB}.
void ResetCrossoverDefaults(int a);
// Recomputes all 24 mix levels of output n from the positions.
void ApplyOutputMixByPosition(int n);
// Mix sources 22/23 of output n by the AUX rule; neither tests nor copies a bridge.
void ApplyAuxMixByPosition(int n);
// Routes analog input a (0..15) anew after its position changed.
void ApplyInputTypeToOutputs(int a);
void SyncAllBridgedOutputs();

// Bridged pairs: outputs 12+13 (bridge bit 0) and 14+15 (bit 1); the second follows the first.
bool IsOutputBridged(int n);
bool IsBridgedPartner(int n); // 13 or 15 with its pair bridged
// Releasing a bridged pair takes the second output out of the link group it followed, in its
// record and in LinkTables; a pair that was not bridged keeps its groups.
void SetOutputBridged(int n, bool on);
// While n's pair is bridged: output n + 1's record becomes a byte copy of n's, link group
// included, and its LinkTables entry takes that group, so record and table agree.
bool SyncBridgedOutput(int n);
bool IsOutputPositionEmpty(int n);

bool IsSameSpeakerGroup(int x, int y);
bool IsInputPairSameGroup(int ch);
QList<int> PairedInputChannels();
QList<int> UnpairedInputChannels();

// Levels of mix sources 22/23 of every output: restore copies them into editImage from the
// parking image, otherwise they are parked there.
void ExchangeMixLevelsDefaults(bool restore);
void ExchangeMixLevelsBypass(bool restore);
