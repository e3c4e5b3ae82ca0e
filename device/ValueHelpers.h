#pragma once

// Small shared operations of the data model: unit and plot conversions with their constant
// tables, rounding and number parsing for the numeric entry, device texts (GBK), the folder
// test used before file dialogs, and copying and pasting whole channels.
//
// Values that come from the device or a file are bounded where they are used as an index or
// a divisor, never written back. Functions that touch the model do not lock: the caller
// holds dataLock for its one short critical section.

#include "device/DataModel.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

constexpr int QTableSize = 296;       // bandwidth indices 0..295
constexpr int FreqGridSize = 241;     // 19.7 Hz .. 20000 Hz, about 1/24 octave apart
constexpr int SigGenFreqCount = 54;

// Speed of sound used by every delay display: 346 m/s at 25 degrees C, in metres per millisecond.
constexpr double SpeedOfSound = 0.346;
constexpr int MaxDelaySamples = 1920; // 20 ms at 96 kHz

// Delay display units (the numeric entry's display types).
enum DelayUnitCode { DelayUnitMs = 4, DelayUnitCm = 5, DelayUnitInch = 6 };

// v held within lo..hi (hi where the two cross).
inline int bounded(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// Channel kinds of copy and paste.
enum ChannelKind { KindInput = InputSide, KindOutput = OutputSide };

// Q of each bandwidth index: (i + 5) / 100 octaves, three decimals; strictly decreasing.
extern const std::array<double, QTableSize> qTable;
// The points of the EQ graph's frequency axis and the steps of the frequency entry.
extern const std::array<double, FreqGridSize> freqGrid;
// The frequencies of the signal generator.
extern const std::array<int, SigGenFreqCount> sigGenFreqTable;

// The last copied records; all zero until the first copy.
extern InputChannel inputClipboard;
extern OutputChannel outputClipboard;

// Conversions.
double GainValueToDb(int v);
int GainToPixel(double dB, int h);
float GainToPixelF(double dB, int h);
double PixelToGain(int y, int h);
int FreqToPixel(double f, int w);
float FreqToPixelF(double f, int w);
int PixelToFreq(int x, int w);
int QToIndex(double q);
// qTable entry of a stored bandwidth index, the index bounded to 0..295.
double QOfIndex(int bwIndex);
int FreqToGridIndex(double f);
int FreqToSigGenIndex(int f);
double DelayToUnit(int n, int unit);
double RoundHalfUp(double x, int d);
double ParseNumber(const QString &text);
bool IsNaN(double x);
bool IsInfinite(double x);

// Device texts: GBK bytes, NUL-terminated, through an explicit codec (never the locale codec).
QString BytesToString(const uint8_t *bytes, int n);
bool StringToBytes(uint8_t *dest, int n, const QString &text);
// Cuts the text to at most n GBK bytes, never inside a character.
QString TruncateToDeviceBytes(const QString &text, int n);
// The identification text of DeviceInfo (UTF-8).
QString DeviceInfoText();

// True only for an existing directory.
bool PathExists(const QString &path);

// Channels and links on editImage and LinkTables. Kind 3 input, 4 output; a channel or kind
// out of range does nothing and returns false.
bool CopyChannel(int kind, int channel);
// The clipboard pasted into the channel and carried to its linked channels (PasteIntoChannel);
// `reached`, when given, gets the channels written, as PasteIntoChannel lists them.
bool PasteChannel(int kind, int channel, QList<int> *reached = nullptr);
void ClearInputLinks();
void ClearOutputLinks();
bool HasEQGain(int channel, int kind);
bool HasEQGainBackup(int channel, int kind);
