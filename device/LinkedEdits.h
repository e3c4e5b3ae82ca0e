#pragma once

// Channel edits with their effect on linked and bridged channels: the one place that knows
// how an edit of one channel reaches the other channels of its link group (by the link option
// of that kind of edit), how far a linked value may move, and that output 13 (15) stays a byte
// copy of output 12 (14) while the pair is bridged. Strips, dialogs and the EQ graph call
// these functions and only refresh what the returned list names.
//
// Linked channels: the other channels of the same side whose link group is non-zero and equal
// to the edited channel's, in ascending order. Joining a group copies nothing; only later edits
// are carried. Linked values move by the edited channel's difference (not to the same value)
// and are clamped to their range; frequencies, types, slopes, mute and phase are copied.
//
// Every function works on editImage (and bypassImage / switchOffImage where it says so) and
// LinkTables and does not lock: the caller holds dataLock around the whole edit, as with the
// other model helpers. A side other than InputSide/OutputSide, a channel or band out of range,
// or an edit that changes nothing, writes nothing and returns an empty list. So does an edit of
// output 13 or 15 while its pair is bridged: that record only follows output 12 or 14.
//
// Every function returns the channels it wrote (the "touched" list): the edited channel first,
// then the others in ascending order, bridged partners included (a partner right after its
// first output), each once. The caller refreshes exactly these (strips, open dialogs).

#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <QList>

// Ranges of the stored values.
constexpr int ChannelGainMin = 0;     // chGain: dB = v / 10 - 60
constexpr int ChannelGainMax = 660;
constexpr int EqGainMin = 480;        // band gain: -12 dB
constexpr int EqGainMax = 720;        // +12 dB
constexpr int EqGainFlat = 600;       // 0 dB
constexpr int FilterFreqMin = 20;     // band and crossover frequencies, Hz
constexpr int FilterFreqMax = 20000;
constexpr int BwIndexMax = QTableSize - 1; // bwIndex 0..295
constexpr int FilterTypeMax = 2;      // FilterType
constexpr int SlopeMax = SlopeOff;    // slopes 0..7, 8 = filter off
constexpr int DelayMax = MaxDelaySamples; // samples at 96 kHz, 0..1920
constexpr int BassPhaseOff = 20;      // bass phase value 20 = off, 21..200 = all-pass frequency in Hz
constexpr int BassPhaseMax = 200;
constexpr int BassPhaseBand = OutputBandCount - 1; // band 30 carries the bass phase
constexpr int BassPhaseBwIndex = 249;

using TouchedChannels = QList<int>;

// ---- Queries

// Channels linked with ch (see above), ascending; empty for a channel outside any group.
QList<int> LinkedChannels(ChannelSide side, int ch);
// Linked channels that an edit of the given LinkOption reaches: empty while that option is off.
QList<int> LinkedChannels(ChannelSide side, int ch, int option);
// Whether the LinkOption is on for the side.
bool IsLinkOptionOn(ChannelSide side, int option);

// ---- Channel gain, mute, phase (both sides)

// chGain := value (bounded to 0..660); gain-linked channels move by the same difference within
// 0..660. Strips: refresh every touched channel but the edited one.
TouchedChannels SetChannelGain(ChannelSide side, int ch, int value);
// channelOn := on; mute-linked channels get the same (FollowChannelOn).
TouchedChannels SetChannelOn(ChannelSide side, int ch, bool on);
// The mute-linked channels take ch's channelOn as it stands, for a caller that switched ch
// itself; the touched list holds ch, its followers and the bridged partners brought into step.
// A channel out of range: nothing.
TouchedChannels FollowChannelOn(ChannelSide side, int ch);
// phase := inverted; phase-linked channels get the same.
TouchedChannels SetChannelPhase(ChannelSide side, int ch, bool inverted);
// Outputs only: bass phase value 20..200 (out of range: nothing). 20 makes band 30 peaking at
// its factory frequency; 21..200 makes it all-pass at that frequency with bwIndex 249. Its gain
// is never touched. Phase-linked outputs get the same, each with its own factory frequency.
// An output that already has that bass phase is left as it is; when the edited one has it,
// nothing is written.
TouchedChannels SetBassPhase(int ch, int value);

// ---- EQ bands (EQ link option)

// Band frequency (bounded to 20..20000). Output band 30 in the all-pass state compares against
// and shows its factory frequency: that value changes nothing; any other makes it peaking, on the
// linked outputs too.
TouchedChannels SetBandFreq(ChannelSide side, int ch, int band, int freq);
// Bandwidth index (bounded to 0..295). Output band 30 in the all-pass state becomes peaking at
// its factory frequency, on each linked output at its own.
TouchedChannels SetBandBandwidth(ChannelSide side, int ch, int band, int bwIndex);
// Band gain (bounded to 480..720); linked bands move by the same difference within 480..720.
// The band type is not changed.
TouchedChannels SetBandGain(ChannelSide side, int ch, int band, int gain);
// A graph drag of a band point: frequency and gain of the band; the last band becomes peaking.
// Linked bands (EQ option): gain by the difference within 480..720, the frequency only when the
// drag changed it.
TouchedChannels DragBandPoint(ChannelSide side, int ch, int band, int freq, int gain);
// The bypass button of a band. bypass true: a band with a gain is flattened, its gain kept in
// bypassImage and its switchOffImage gain set to 600; false: a flat band takes back its
// bypassImage gain. Each linked band is treated by its own state the same way (a linked band
// without gain is not flattened, a linked band with gain is not restored). Inputs carry it to
// every linked input whatever the options; outputs only under the EQ option.
TouchedChannels SetBandBypass(ChannelSide side, int ch, int band, bool bypass);

// ---- Whole EQ

// Factory bands (frequency, gain, bandwidth; outputs also type peaking) with their switchOffImage
// gains at the factory gain and their bypassImage gains at 600, on the channel and on the
// EQ-linked channels.
TouchedChannels ResetEq(ChannelSide side, int ch);
// Bypass (restore false: gains into switchOffImage, bands at the factory gain) or restore all
// bands of the channel only; linked channels do not follow.
TouchedChannels SetAllBypass(ChannelSide side, int ch, bool restore);
// eqMode := geq and ResetEq, on the channel and the EQ-linked channels. Callers tell the linked
// channels' dialogs to switch mode (every touched channel but ch and bridged partners).
TouchedChannels SetEqMode(ChannelSide side, int ch, bool geq);

// ---- Crossover (crossover link option)

// High-pass (high true) or low-pass frequency: bounded to 20..20000, and the high pass never
// above the channel's low pass (the low pass never below its high pass): the stored value may
// differ from the one asked for; read it back. Linked: moved by the difference within 20..20000,
// then kept on their own side of their other filter.
TouchedChannels SetCrossoverFreq(ChannelSide side, int ch, bool high, int freq);
// Filter type 0..2 and slope 0..8 (out of range: nothing); linked channels get the same value.
TouchedChannels SetCrossoverType(ChannelSide side, int ch, bool high, int type);
TouchedChannels SetCrossoverSlope(ChannelSide side, int ch, bool high, int slope);
// The on/off switch of the crossover dialog. Off parks the frequency at 20 (high) or 20000
// (low); on restores min(remembered, lpFreq) for the high pass or max(remembered, hpFreq) for the
// low pass, remembered being the dialog's own kept frequency. Linked channels park their own
// frequency in switchOffImage and restore from there.
TouchedChannels SetCrossoverSwitch(ChannelSide side, int ch, bool high, bool off, int remembered);

// ---- Delay and position

// Outputs only: delay in samples (bounded to 0..1920); delay-linked outputs move by the same
// difference within 0..1920.
TouchedChannels SetDelay(int ch, int samples);
// Speaker position 0..36 of an analog input (channel 3..18) or an output, with what derives from
// it: an input's crossover defaults and its routing to the outputs, an output's crossover and mix
// levels. Positions are not carried to linked channels. The second output of a bridged pair takes
// the position, while its record stays a copy of the first's.
TouchedChannels SetSpeakerPosition(ChannelSide side, int ch, int code);

// ---- Link groups

// Link group (0 = none) of a channel, in its record and in LinkTables. The second output of a
// bridged pair is passed over (it follows its first output); the first output's partner takes
// the new group with its copy.
TouchedChannels SetLinkGroup(ChannelSide side, int ch, int group);

// ---- Bridged pairs

// Bridges (on) or releases output pair n, n + 1 (n = 12 or 14). Bridging makes n + 1's record a
// byte copy of n's; releasing takes n + 1 out of the link group it followed (SetOutputBridged).
// Touched: n and n + 1; empty for another n or a pair already so.
TouchedChannels SetBridge(int n, bool on);

// ---- Paste

// The part of PasteChannel that reaches the linked channels: the clipboard record of the side
// is pasted into ch (keeping its own link group) and each option's values are carried as above.
TouchedChannels PasteIntoChannel(ChannelSide side, int ch);
