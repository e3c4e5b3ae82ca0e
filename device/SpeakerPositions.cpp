/*
 * Turns a speaker position code (0..36) into what follows from it: name, groups, crossover
 * defaults and mix levels. Positions live in SystemBlock and the results go into editImage, so a
 * position must be stored before the functions that derive from it are called. Routing is worked
 * out from either end: for one output over the analog inputs, or for one analog input over the
 * outputs. Outputs 13 and 15 are passed over there while bridged and get their values by a record
 * copy from 12 and 14. Nothing here takes a lock, so the caller has to guard the shared images.
 */
#include "device/SpeakerPositions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

// The row index is the position code itself, and the group lists below repeat these codes, so rows
// can't be reordered or removed alone. After side and kind come high-pass frequency, type and
// slope, then the same for the low pass: row 3 passes 50 Hz (slope 2) to 250 Hz (slope 1). The
// context string must stay equal to the one in SpeakerPositionName, or translations are not found.
const SpeakerPositionInfo speakerPositionTable[SpeakerPositionCount] = {
    {QT_TRANSLATE_NOOP("SpeakerPosition", "空"), SideNone, KindNone, 20, 0, 0, 20000, 0, 0}, // 0
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左高频"), SideFrontLeft, KindTweeter, 5000, 0, 1, 20000, 0, 0}, // 1
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左中频"), SideFrontLeft, KindMidrange, 500, 0, 1, 4000, 0, 1}, // 2
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左低频"), SideFrontLeft, KindWoofer, 50, 0, 2, 250, 0, 1}, // 3
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左中高"), SideFrontLeft, KindMidHigh, 600, 2, 7, 20000, 2, 7}, // 4
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左中低"), SideFrontLeft, KindMidLow, 71, 0, 2, 500, 0, 1}, // 5
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左全频"), SideFrontLeft, KindFullRange, 20, 0, 0, 20000, 0, 0}, // 6
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右高频"), SideFrontRight, KindTweeter, 5000, 0, 1, 20000, 0, 0}, // 7
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右中频"), SideFrontRight, KindMidrange, 500, 0, 1, 4000, 0, 1}, // 8
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右低频"), SideFrontRight, KindWoofer, 50, 0, 2, 250, 0, 1}, // 9
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右中高"), SideFrontRight, KindMidHigh, 600, 2, 7, 20000, 2, 7}, // 10
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右中低"), SideFrontRight, KindMidLow, 71, 0, 2, 500, 0, 1}, // 11
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右全频"), SideFrontRight, KindFullRange, 20, 0, 0, 20000, 0, 0}, // 12
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左高频"), SideRearLeft, KindTweeter, 5000, 0, 1, 20000, 0, 0}, // 13
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左低频"), SideRearLeft, KindWoofer, 50, 0, 2, 250, 0, 1}, // 14
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左全频"), SideRearLeft, KindFullRange, 20, 0, 0, 20000, 0, 0}, // 15
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右高频"), SideRearRight, KindTweeter, 5000, 0, 1, 20000, 0, 0}, // 16
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右低频"), SideRearRight, KindWoofer, 50, 0, 2, 250, 0, 1}, // 17
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右全频"), SideRearRight, KindFullRange, 20, 0, 0, 20000, 0, 0}, // 18
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前中置高频"), SideFrontCentre, KindTweeter, 5000, 0, 1, 20000, 0, 1}, // 19
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前中置"), SideFrontCentre, KindCentre, 200, 0, 7, 5000, 0, 1}, // 20
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后中置高频"), SideRearCentre, KindTweeter, 5000, 0, 1, 20000, 0, 1}, // 21
    {QT_TRANSLATE_NOOP("SpeakerPosition", "左超低"), SideSubwoofer, KindSubwoofer, 20, 0, 7, 80, 0, 7}, // 22
    {QT_TRANSLATE_NOOP("SpeakerPosition", "右超低"), SideSubwoofer, KindSubwoofer, 20, 0, 7, 80, 0, 7}, // 23
    {QT_TRANSLATE_NOOP("SpeakerPosition", "超低"), SideSubwoofer, KindSubwoofer, 20, 0, 7, 80, 0, 7}, // 24
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左中频"), SideRearLeft, KindMidrange, 500, 0, 1, 4000, 0, 1}, // 25
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右中频"), SideRearRight, KindMidrange, 500, 0, 1, 4000, 0, 1}, // 26
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前左环绕"), SideFrontLeft, KindFrontSurround, 250, 0, 1, 20000, 0, 0}, // 27
    {QT_TRANSLATE_NOOP("SpeakerPosition", "前右环绕"), SideFrontRight, KindFrontSurround, 250, 0, 1, 20000, 0, 0}, // 28
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后中置"), SideRearCentre, KindCentre, 200, 0, 7, 5000, 0, 1}, // 29
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左中低"), SideRearLeft, KindMidLow, 71, 0, 2, 500, 0, 1}, // 30
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右中低"), SideRearRight, KindMidLow, 71, 0, 2, 500, 0, 1}, // 31
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后左环绕"), SideRearLeft, KindNone, 250, 0, 1, 20000, 0, 0}, // 32
    {QT_TRANSLATE_NOOP("SpeakerPosition", "后右环绕"), SideRearRight, KindNone, 250, 0, 1, 20000, 0, 0}, // 33
    {QT_TRANSLATE_NOOP("SpeakerPosition", "中环绕"), SideFrontCentre, KindNone, 250, 0, 1, 20000, 0, 0}, // 34
    {QT_TRANSLATE_NOOP("SpeakerPosition", "备用左环绕"), SideFrontLeft, KindNone, 250, 0, 1, 20000, 0, 0}, // 35
    {QT_TRANSLATE_NOOP("SpeakerPosition", "备用右环绕"), SideFrontRight, KindNone, 250, 0, 1, 20000, 0, 0}, // 36
};

// Serves analog inputs and outputs alike, indexed from 0. With it, input 0 and output 0 share
// position 1, so they meet by exact match in the routing. Outputs 12 and 13 start at 19 and 20,
// outputs 14 and 15 at 22 and 23.
const uint8_t defaultSpeakerPositions[AnalogInputCount] = {1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23};

// The place of a group in this list is the number PositionSideGroup returns, and that number is
// compared with the Side constants: the order here must follow theirs. Code 0 is in no group.
const std::vector<std::vector<int>> positionGroups = {
    {1, 2, 3, 4, 5, 6, 27, 35},   // front left
    {7, 8, 9, 10, 11, 12, 28, 36}, // front right
    {13, 25, 14, 15, 30, 32},     // rear left
    {16, 26, 17, 18, 31, 33},     // rear right
    {22, 23, 24},                 // subwoofer
    {20, 19, 34},                 // front centre
    {29, 21},                     // rear centre
};

// Codes 0 and 32..36 are left out on purpose of the lookup: they have no kind, as in their table
// rows, and match nothing in IsSameSpeakerGroup.
const std::vector<std::vector<int>> speakerKindGroups = {
    {6, 12, 15, 18},          // full range
    {19, 21, 1, 7, 13, 16},   // tweeter
    {3, 9, 14, 17},           // woofer
    {2, 8, 25, 26},           // midrange
    {4, 10},                  // mid-high
    {5, 11, 30, 31},          // mid-low
    {22, 23, 24},             // subwoofer
    {27, 28},                 // front surround
    {20, 29},                 // centre
};

// Codes 1..36 appear once each; 0 is absent, so CarIconGroup gives -1 for it.
const std::vector<std::vector<int>> carIconGroups = {
    {1, 4, 13},
    {2, 3, 5, 6, 14, 15, 25, 27, 30, 32, 35},
    {7, 10, 16},
    {8, 9, 11, 12, 17, 18, 26, 28, 31, 33, 36},
    {19},
    {20},
    {22},
    {23},
    {24},
    {29},
    {21},
    {34},
};

namespace {

constexpr int MixLevelFull = 100;
// For the centre positions, which take left and right together: 50 + 50 instead of 100 from one
// side.
constexpr int MixLevelHalf = 50;
// The same pair numbers are written out in IsOutputBridged, IsBridgedPartner and SetOutputBridged;
// change them together.
constexpr int BridgedFirst[2] = {12, 14};

// Returns the index of the first group holding the code, or -1 when none does, which also covers
// codes out of range.
int groupOf(const std::vector<std::vector<int>> &groups, int code)
{
    for (size_t g = 0; g < groups.size(); ++g) {
        if (std::find(groups[g].begin(), groups[g].end(), code) != groups[g].end())
            return int(g);
    }
    return -1;
}

bool validOutput(int n) { return n >= 0 && n < OutputCount; }

// Does no range check: callers pass a loop index or test validOutput first.
int outputPosition(int n) { return SystemBlock.outputPositions[n]; }

// Mix source of analog input a (0..15).
int analogSource(int a) { return 8 + a; }

// Whether an input at position x is taken by an output of side group `side` when no input
// shares the output's own side.
bool inFallback(int side, int x)
{
    // An input without a side group matches no case below, so an empty input is never taken by
    // fallback.
    const int sx = PositionSideGroup(x);
    switch (side) {
    case SideRearLeft:
        return sx == SideFrontLeft;
    case SideRearRight:
        return sx == SideFrontRight;
    case SideSubwoofer:
    case SideFrontCentre:
        return sx == SideFrontLeft || sx == SideFrontRight;
    case SideRearCentre:
        return sx == SideRearLeft || sx == SideRearRight;
    // The two front sides have no fallback: without an input of their own side they get no analog
    // source.
    default:
        return false;
    }
}

// Copies just the two AUX levels of each output, so other edits made between saving and restoring
// survive. Restoring takes whatever the parking image holds, so a save must have come before it.
void exchangeMixLevels(DeviceImage &parking, bool restore)
{
    for (int n = 0; n < OutputCount; ++n) {
        uint8_t *edit = editImage.outputs[n].mixLevels;
        uint8_t *park = parking.outputs[n].mixLevels;
        for (int s : {AuxMixLeft, AuxMixRight}) {
            if (restore)
                edit[s] = park[s];
            else
                park[s] = edit[s];
        }
    }
}

} // namespace

QString SpeakerPositionName(int code)
{
    // An unknown code shows the name of position 0 instead of reading past the table.
    if (code < 0 || code >= SpeakerPositionCount)
        code = 0;
    return QCoreApplication::translate("SpeakerPosition", speakerPositionTable[code].name);
}

int PositionSideGroup(int code) { return groupOf(positionGroups, code); }

int SpeakerKindGroup(int code) { return groupOf(speakerKindGroups, code); }

int CarIconGroup(int code) { return groupOf(carIconGroups, code); }

void InitInputPositions()
{
    // The size is that of the destination, so the default table must have at least as many entries
    // as the position array.
    std::memcpy(SystemBlock.inputPositions, defaultSpeakerPositions, sizeof SystemBlock.inputPositions);
}

void InitOutputPositions()
{
    std::memcpy(SystemBlock.outputPositions, defaultSpeakerPositions, sizeof SystemBlock.outputPositions);
}

// Overwrites both filters of output n with its position's table row. Only this record is written:
// for a bridged pair SyncBridgedOutput has to follow to bring the partner into step.
void SetOutputCrossoverByPosition(int n)
{
    if (!validOutput(n))
        return;
    const int p = outputPosition(n);
    // A stored byte beyond the table leaves the crossover as it was.
    if (p >= SpeakerPositionCount)
        return;
    const SpeakerPositionInfo &row = speakerPositionTable[p];
    Crossover &x = editImage.outputs[n].crossover;
    x.hpFreq = row.hpFreq;
    x.hpType = row.hpType;
    x.hpSlope = row.hpSlope;
    x.lpFreq = row.lpFreq;
    x.lpType = row.lpType;
    x.lpSlope = row.lpSlope;
}

// Takes the analog input index 0..15, not the channel number; FirstAnalogInput is added here. The
// result spans the full 20..20000 Hz and does not depend on the input's position.
void ResetCrossoverDefaults(int a)
{
    if (a < 0 || a >= AnalogInputCount)
        return;
    Crossover &x = editImage.inputs[FirstAnalogInput + a].crossover;
    x.hpFreq = 20;
    x.hpType = FilterLinkwitzRiley;
    x.hpSlope = 1;
    x.lpFreq = 20000;
    x.lpType = FilterLinkwitzRiley;
    x.lpSlope = 1;
}

// Rebuilds the mix row of output n from scratch, so levels set by hand are lost. A bridged partner
// is refused, since its row is a copy of its first output's, which the final sync renews.
void ApplyOutputMixByPosition(int n)
{
    if (!validOutput(n) || IsBridgedPartner(n))
        return;
    uint8_t *mix = editImage.outputs[n].mixLevels;
    // The steps below write only the sources they select, so old levels must be cleared first. An
    // output at position 0 is in no side group and stays at zero for the digital and analog
    // sources.
    std::memset(mix, 0, MixSourceCount);

    const int p = outputPosition(n);
    const int side = PositionSideGroup(p);
    if (side != SideNone) {
        // Digital sources: left 0, 2, 4; right 1, 3, 5.
        auto setDigital = [mix](bool left, bool right, uint8_t level) {
            for (int s = 0; s < 6; s += 2) {
                if (left)
                    mix[s] = level;
                if (right)
                    mix[s + 1] = level;
            }
        };
        // Positions 22, 23 and 24 share one side group, so left, right or both can only be told by
        // the code itself.
        if (p == 22)
            setDigital(true, false, MixLevelFull);
        else if (p == 23)
            setDigital(false, true, MixLevelFull);
        else if (p == 24)
            setDigital(true, true, MixLevelFull);
        else if (side == SideFrontLeft || side == SideRearLeft)
            setDigital(true, false, MixLevelFull);
        else if (side == SideFrontRight || side == SideRearRight)
            setDigital(false, true, MixLevelFull);
        else if (side == SideFrontCentre || side == SideRearCentre)
            setDigital(true, true, MixLevelHalf);

        // Analog inputs: the first rule that selects any input decides.
        const uint8_t *inPos = SystemBlock.inputPositions;
        // Sets each input whose position the rule accepts and reports whether there was one, so
        // that the next, wider rule runs only after a miss.
        auto apply = [&](auto select) {
            bool any = false;
            for (int a = 0; a < AnalogInputCount; ++a) {
                if (select(int(inPos[a]))) {
                    mix[analogSource(a)] = MixLevelFull;
                    any = true;
                }
            }
            return any;
        };
        // Same position first, then same side, then fallback. With the default input positions, an
        // output at 6 finds no input at 6 but three on the front left (1, 2, 3), so sources 8, 10
        // and 12 go to 100. An output at 29 finds no rear centre input and takes the six rear
        // ones, sources 14..19.
        if (!apply([p](int x) { return x == p; })
            && !apply([side](int x) { return PositionSideGroup(x) == side; }))
            apply([side](int x) { return inFallback(side, x); });
    }

    // Has to come after the clearing above, which would wipe the AUX levels, and before the sync,
    // so that a bridged partner receives them too.
    if (SystemBlock.inputPairFlags[AuxPair] == 0)
        ApplyAuxMixByPosition(n);
    SyncBridgedOutput(n);
}

// Writes both AUX levels, zeros included, so nothing needs clearing first. It uses the same
// left/right choice as the digital sources in ApplyOutputMixByPosition; keep the two in step. A
// bridged partner is not brought along here: the callers in this code sync afterwards.
void ApplyAuxMixByPosition(int n)
{
    if (!validOutput(n))
        return;
    uint8_t *mix = editImage.outputs[n].mixLevels;
    const int p = outputPosition(n);
    const int side = PositionSideGroup(p);
    uint8_t left = 0;
    uint8_t right = 0;
    if (p == 22) {
        left = MixLevelFull;
    } else if (p == 23) {
        right = MixLevelFull;
    } else if (p == 24) {
        left = right = MixLevelFull;
    } else if (side == SideFrontLeft || side == SideRearLeft) {
        left = MixLevelFull;
    } else if (side == SideFrontRight || side == SideRearRight) {
        right = MixLevelFull;
    } else if (side == SideFrontCentre || side == SideRearCentre) {
        left = right = MixLevelHalf;
    }
    mix[AuxMixLeft] = left;
    mix[AuxMixRight] = right;
}

// The input's view of the routing: only source 8 + a changes in the outputs' mix rows, and the
// levels of other sources stay.
void ApplyInputTypeToOutputs(int a)
{
    if (a < 0 || a >= AnalogInputCount)
        return;
    const int x = SystemBlock.inputPositions[a];
    const int s = analogSource(a);

    for (int n = 0; n < OutputCount; ++n) {
        if (!IsBridgedPartner(n))
            editImage.outputs[n].mixLevels[s] = 0;
    }

    // An exact match routes the input to that one output only.
    bool exact = false;
    // Without this test an input at position 0 would match the first output that is also at 0.
    if (x != 0) {
        for (int n = 0; n < OutputCount; ++n) {
            if (!IsBridgedPartner(n) && outputPosition(n) == x) {
                editImage.outputs[n].mixLevels[s] = MixLevelFull;
                exact = true;
                break;
            }
        }
    }
    if (!exact) {
        const int sx = PositionSideGroup(x);
        for (int n = 0; n < OutputCount; ++n) {
            const int p = outputPosition(n);
            if (IsBridgedPartner(n) || p == 0)
                continue;
            const int side = PositionSideGroup(p);
            if (side != SideNone && sx == side) {
                editImage.outputs[n].mixLevels[s] = MixLevelFull;
                // One output on the input's own side is enough; the scan ends there.
                break;
            }
            // Several outputs can take the input this way: one at 27 with no front left output
            // reaches a subwoofer and a front centre output alike.
            if (inFallback(side, x))
                editImage.outputs[n].mixLevels[s] = MixLevelFull;
        }
    }

    // The loops above skip the partners, so their copies are renewed once all levels are final. An
    // unbridged pair is left alone.
    for (int first : BridgedFirst)
        SyncBridgedOutput(first);
}

// Despite the name it also rewrites the AUX levels of unbridged outputs from their positions,
// whatever inputPairFlags holds.
void SyncAllBridgedOutputs()
{
    for (int n = 0; n < OutputCount; ++n) {
        if (IsBridgedPartner(n))
            continue;
        ApplyAuxMixByPosition(n);
        SyncBridgedOutput(n);
    }
}

// Answers for the first output of a pair only: 13 and 15 give false even while bridged, and
// IsBridgedPartner is the test for them. Bit 0 stands for 12 and 13, bit 1 for 14 and 15.
bool IsOutputBridged(int n)
{
    if (n == 12)
        return SystemBlock.bridge & 0x01;
    if (n == 14)
        return SystemBlock.bridge & 0x02;
    return false;
}

bool IsBridgedPartner(int n) { return (n == 13 || n == 15) && IsOutputBridged(n - 1); }

void SetOutputBridged(int n, bool on)
{
    uint8_t bit = 0;
    if (n == 12)
        bit = 0x01;
    else if (n == 14)
        bit = 0x02;
    else
        return;
    // Sets the flag only; the partner's record is not a copy until SyncBridgedOutput runs.
    if (on) {
        // Releasing a pair that isn't bridged must change nothing, or output n + 1 would lose a
        // link group of its own. After a real release the partner keeps the copied values but
        // leaves the group that came with them, in its record and in LinkTables.
        SystemBlock.bridge |= bit;
    } else if (SystemBlock.bridge & bit) {
        SystemBlock.bridge &= uint8_t(~bit);
        editImage.outputs[n + 1].linkGroup = 0;
        LinkTables.outputGroup[n + 1] = 0;
    }
}

bool SyncBridgedOutput(int n)
{
    if (!IsOutputBridged(n))
        return false;
    // The whole record is replaced, link group included, so LinkTables must be set with it or the
    // two would disagree.
    editImage.outputs[n + 1] = editImage.outputs[n];
    LinkTables.outputGroup[n + 1] = editImage.outputs[n].linkGroup;
    return true;
}

// An empty next output counts as well: 12 at position 19 with 13 at 0 gives true. An index out of
// range gives false.
bool IsOutputPositionEmpty(int n)
{
    if (!validOutput(n))
        return false;
    if (outputPosition(n) == 0)
        return true;
    // The last output has no successor to look at.
    return n + 1 < OutputCount && outputPosition(n + 1) == 0;
}

// Both codes must be found in one kind group: 1 and 7 (tweeters) match, while 32 does not even
// match itself. Comparing two SpeakerKindGroup results would instead make all codes without a kind
// equal, as both give -1.
bool IsSameSpeakerGroup(int x, int y)
{
    for (const std::vector<int> &group : speakerKindGroups) {
        const bool hasX = std::find(group.begin(), group.end(), x) != group.end();
        if (hasX && std::find(group.begin(), group.end(), y) != group.end())
            return true;
    }
    return false;
}

// Takes a channel number and gives the same answer for both channels of a pair. At the default
// positions channels 3 and 4 (1 and 7) match, 15 and 16 (19 and 20) do not.
bool IsInputPairSameGroup(int ch)
{
    if (ch < FirstAnalogInput || ch >= InputCount)
        return false;
    const int p = (ch - FirstAnalogInput) / 2;
    // Pairs begin at an odd channel because the first analog channel is 3: 5 looks at 6, and 6 at
    // 5.
    const int partner = (ch % 2) ? ch + 1 : ch - 1;
    const bool highLevel = SystemBlock.inputPairFlags[p] != 0;
    // The pair's flag decides which of the two type settings applies; at 0 that setting rules out
    // a match whatever the positions.
    if (highLevel ? SystemBlock.highLevelType == 0 : SystemBlock.auxType == 0)
        return false;
    return IsSameSpeakerGroup(SystemBlock.inputPositions[ch - FirstAnalogInput],
                              SystemBlock.inputPositions[partner - FirstAnalogInput]);
}

namespace {

// Lists both channels of each pair whose flag agrees, ascending: pair 1 adds 5 and 6. The two
// callers ask for opposite flags, so an analog channel is in exactly one of their lists.
QList<int> inputChannelsOfPairs(bool highLevel)
{
    QList<int> channels;
    for (int p = 0; p < InputPairCount; ++p) {
        if ((SystemBlock.inputPairFlags[p] != 0) == highLevel)
            channels << FirstAnalogInput + 2 * p << FirstAnalogInput + 2 * p + 1;
    }
    return channels;
}

} // namespace

QList<int> PairedInputChannels() { return inputChannelsOfPairs(true); }

QList<int> UnpairedInputChannels() { return inputChannelsOfPairs(false); }

// This and ExchangeMixLevelsBypass park in different images, so one saved set does not overwrite
// the other; restore with the same function that saved.
void ExchangeMixLevelsDefaults(bool restore) { exchangeMixLevels(defaultsImage, restore); }

void ExchangeMixLevelsBypass(bool restore) { exchangeMixLevels(bypassImage, restore); }
