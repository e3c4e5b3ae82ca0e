/*
 * Changes one setting of a channel in editImage and carries it to the channels of the same link
 * group. A setter checks its arguments before writing, then LinkedChannels names the followers,
 * mostly filtered by a link option from LinkTables. Switches and filter types are copied, while
 * gains, delays and crossover frequencies move by the edited channel's difference, so offsets
 * between linked channels last until a limit is reached. A Touched object gathers the written
 * channels, and its finish() brings bridged partners into step last, when the records they copy
 * are final. The returned list starts with the edited channel; an empty one means nothing was
 * written.
 */
#include "device/LinkedEdits.h"

#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"

#include <algorithm>
#include <type_traits>

namespace {

bool validSide(ChannelSide side) { return side == InputSide || side == OutputSide; }

int channelCount(ChannelSide side) { return side == InputSide ? InputCount : OutputCount; }

int bandCount(ChannelSide side) { return side == InputSide ? InputBandCount : OutputBandCount; }

bool validChannel(ChannelSide side, int ch) { return validSide(side) && ch >= 0 && ch < channelCount(side); }

// The second output of a bridged pair only follows its first output, so it is never edited on
// its own: that would leave the pair apart until the next edit of the first.
bool editable(ChannelSide side, int ch) { return validChannel(side, ch) && !(side == OutputSide && IsBridgedPartner(ch)); }

// Does not check the side itself: any value but InputSide counts as an output here, so callers
// test editable() first.
bool validBand(ChannelSide side, int band) { return band >= 0 && band < bandCount(side); }

const int *groupsOf(ChannelSide side) { return side == InputSide ? LinkTables.inputGroup : LinkTables.outputGroup; }

// Takes the image as an argument so that the same band can be reached in the edited, default,
// bypass and switch-off images. It does not check the channel, which has to be valid already.
EqBand *bandsOf(DeviceImage &image, ChannelSide side, int ch)
{
    return side == InputSide ? image.inputs[ch].bands : image.outputs[ch].bands;
}

Crossover &crossoverOf(ChannelSide side, int ch)
{
    return side == InputSide ? editImage.inputs[ch].crossover : editImage.outputs[ch].crossover;
}

// Returns a reference into editImage, so assigning to the result is the edit itself. Copy the old
// value out before writing if the difference is still needed.
le16 &gainOf(ChannelSide side, int ch) { return side == InputSide ? editImage.inputs[ch].chGain : editImage.outputs[ch].chGain; }

uint8_t &channelOnOf(ChannelSide side, int ch)
{
    return side == InputSide ? editImage.inputs[ch].channelOn : editImage.outputs[ch].channelOn;
}

uint8_t &phaseOf(ChannelSide side, int ch) { return side == InputSide ? editImage.inputs[ch].phase : editImage.outputs[ch].phase; }

// A linked value moved by the edited channel's difference, kept in its range.
int moved(int value, int delta, int lo, int hi) { return bounded(value + delta, lo, hi); }

// A linked crossover frequency moved by the difference, kept in range and on its own side of
// the channel's other filter.
void shiftHighPass(Crossover &x, int delta)
{
    // The range is applied first, the other filter second. With the high pass at 100, the low pass
    // at 150 and a difference of +80, 180 is cut to 150, so the two meet but do not cross.
    x.hpFreq = uint16_t(std::min(moved(x.hpFreq, delta, FilterFreqMin, FilterFreqMax), int(x.lpFreq)));
}

void shiftLowPass(Crossover &x, int delta)
{
    x.lpFreq = uint16_t(std::max(moved(x.lpFreq, delta, FilterFreqMin, FilterFreqMax), int(x.hpFreq)));
}

// Collects the written channels and, for outputs, brings each bridged partner into step.
class Touched
{
public:
    Touched(ChannelSide side, int ch)
        : side(side)
    {
        // The edited channel goes in first. finish() relies on that: it keeps the first entry in
        // place and sorts from the second on, which needs a list that is not empty.
        list.append(ch);
    }
    void add(int ch)
    {
        // A partner can be named twice, by SetBridge and again by finish(), but is listed once.
        if (!list.contains(ch))
            list.append(ch);
    }
    TouchedChannels finish()
    {
        if (side == OutputSide) {
            // Loops over a copy because add() appends to the list meanwhile. If 12 is edited with
            // 2 and 14 linked and only 12 is bridged, the list 12, 2, 14 gains 13 and ends as 12,
            // 2, 13, 14.
            const QList<int> written = list;
            for (int n : written)
                if (SyncBridgedOutput(n))
                    add(n + 1);
        }
        std::sort(list.begin() + 1, list.end());
        return list;
    }

private:
    ChannelSide side;
    TouchedChannels list;
};

// Band 30 of an output leaves the all-pass state (the bass phase) for peaking at its factory
// frequency.
void leaveAllPass(int ch)
{
    EqBand &b = editImage.outputs[ch].bands[BassPhaseBand];
    b.bandType = BandPeaking;
    // While the band is all-pass its frequency field holds the bass phase, which means nothing to
    // a peaking filter, so the factory value replaces it. Gain and bandwidth stay.
    b.freq = defaultsImage.outputs[ch].bands[BassPhaseBand].freq;
}

bool isAllPassBand(ChannelSide side, int ch, int band)
{
    // A true result also proves that the side is the outputs, which lets SetBandFreq index the
    // output defaults without a test of its own.
    return side == OutputSide && band == BassPhaseBand && editImage.outputs[ch].bands[band].bandType == BandAllPass;
}

void resetBands(ChannelSide side, int ch)
{
    EqBand *bands = bandsOf(editImage, side, ch);
    const EqBand *defaults = bandsOf(defaultsImage, side, ch);
    EqBand *off = bandsOf(switchOffImage, side, ch);
    EqBand *kept = bandsOf(bypassImage, side, ch);
    for (int b = 0; b < bandCount(side); ++b) {
        bands[b].freq = defaults[b].freq;
        bands[b].gain = defaults[b].gain;
        bands[b].bwIndex = defaults[b].bwIndex;
        // The saved gains are reset too, or a later restore would bring back the equaliser from
        // before the reset: SetAllBypass reads this one, and SetBandBypass the one below, where a
        // flat gain means there is nothing to restore.
        off[b].gain = defaults[b].gain;
        kept[b].gain = uint16_t(EqGainFlat);
        if (side == OutputSide)
            bands[b].bandType = BandPeaking;
    }
}

// The bass phase an output has now: its all-pass frequency, or off.
int bassPhaseOf(int ch)
{
    const EqBand &b = editImage.outputs[ch].bands[BassPhaseBand];
    return b.bandType == BandAllPass ? int(b.freq) : BassPhaseOff;
}

// False when the output already has that bass phase: its band, bandwidth included, stays as
// it is (a peaking band of the user's is no bass phase to switch off).
bool applyBassPhase(int ch, int value)
{
    // The early return also tells SetBassPhase which linked outputs really changed, so the others
    // are not reported.
    if (bassPhaseOf(ch) == value)
        return false;
    EqBand &b = editImage.outputs[ch].bands[BassPhaseBand];
    if (value == BassPhaseOff) {
        b.bandType = BandPeaking;
        b.freq = defaultsImage.outputs[ch].bands[BassPhaseBand].freq;
    } else {
        b.bandType = BandAllPass;
        // The all-pass state has no field of its own: type and frequency of this band are the bass
        // phase, and bassPhaseOf() reads it back from them.
        b.freq = uint16_t(value);
        b.bwIndex = uint16_t(BassPhaseBwIndex);
    }
    return true;
}

// Sets one byte of the channel and of the linked channels under the option.
template <typename Field>
TouchedChannels setByte(ChannelSide side, int ch, int option, uint8_t value, Field field)
{
    // The channel is tested before field() runs, since field() indexes the image with it. When the
    // edited channel already holds the value, the linked ones are left alone even if theirs
    // differ.
    if (!editable(side, ch) || field(side, ch) == value)
        return {};
    Touched touched(side, ch);
    field(side, ch) = value;
    for (int k : LinkedChannels(side, ch, option)) {
        field(side, k) = value;
        touched.add(k);
    }
    return touched.finish();
}

// Bands is a template argument because it sizes the array of differences, and inputs and outputs
// have different band counts.
template <typename Channel, int Bands>
void pasteInto(Channel *records, ChannelSide side, const Channel &clip, int channel, Touched &touched)
{
    Channel &target = records[channel];
    // The differences have to be taken before the clip overwrites the target; afterwards they
    // would all be zero and the linked channels would not move.
    int dBand[Bands];
    for (int j = 0; j < Bands; ++j)
        dBand[j] = int(clip.bands[j].gain) - int(target.bands[j].gain);
    const int dHp = int(clip.crossover.hpFreq) - int(target.crossover.hpFreq);
    const int dLp = int(clip.crossover.lpFreq) - int(target.crossover.lpFreq);
    const int dGain = int(clip.chGain) - int(target.chGain);
    int dDelay = 0;
    if constexpr (std::is_same<Channel, OutputChannel>::value)
        dDelay = int(clip.delay) - int(target.delay);

    // The target keeps its own link group, so the record and LinkTables never disagree.
    const uint8_t ownGroup = target.linkGroup;
    target = clip;
    target.linkGroup = ownGroup;

    // The group is fetched without an option, because a paste touches several kinds of settings
    // and each is passed on under its own option below.
    const uint8_t *options = side == InputSide ? LinkTables.inputOptions : LinkTables.outputOptions;
    for (int i : LinkedChannels(side, channel)) {
        Channel &other = records[i];
        if (options[LinkEq]) {
            for (int j = 0; j < Bands; ++j) {
                // Frequency and bandwidth are copied, the gain is moved. If the paste raises the
                // target's band from 100 to 120, a linked band at 90 goes to 110, as far as the
                // range allows.
                other.bands[j].freq = target.bands[j].freq;
                other.bands[j].bwIndex = target.bands[j].bwIndex;
                other.bands[j].gain = uint16_t(moved(other.bands[j].gain, dBand[j], EqGainMin, EqGainMax));
            }
        }
        if (options[LinkCrossover]) {
            Crossover &x = other.crossover;
            x.hpType = target.crossover.hpType;
            x.hpSlope = target.crossover.hpSlope;
            x.lpType = target.crossover.lpType;
            x.lpSlope = target.crossover.lpSlope;
            // Each shift is limited by the other filter's value at that moment, so the high pass
            // is not above the low pass once both are done.
            shiftHighPass(x, dHp);
            shiftLowPass(x, dLp);
        }
        if (options[LinkMute])
            other.channelOn = target.channelOn;
        if (options[LinkPhase])
            other.phase = target.phase;
        if (options[LinkGain])
            other.chGain = uint16_t(moved(other.chGain, dGain, ChannelGainMin, ChannelGainMax));
        if constexpr (std::is_same<Channel, OutputChannel>::value) {
            if (options[LinkDelay])
                other.delay = uint16_t(moved(other.delay, dDelay, 0, DelayMax));
        }
        touched.add(i);
    }
}

} // namespace

// ---- Link groups

TouchedChannels SetLinkGroup(ChannelSide side, int ch, int group)
{
    // Changes membership only: the settings of a channel that joins a group are not matched to the
    // others, which is why later gain and delay edits work with differences.
    TouchedChannels touched;
    if (!editable(side, ch))
        return touched;
    if (side == InputSide) {
        // The group is kept twice, in LinkTables, which LinkedChannels reads, and in the channel's
        // record. Both have to be written together.
        LinkTables.inputGroup[ch] = group;
        editImage.inputs[ch].linkGroup = uint8_t(group);
    } else {
        LinkTables.outputGroup[ch] = group;
        editImage.outputs[ch].linkGroup = uint8_t(group);
    }
    touched.append(ch);
    if (side == OutputSide && SyncBridgedOutput(ch))
        touched.append(ch + 1);
    return touched;
}

// ---- Queries

QList<int> LinkedChannels(ChannelSide side, int ch)
{
    QList<int> linked;
    if (!validChannel(side, ch))
        return linked;
    const int *groups = groupsOf(side);
    // Group 0 means unlinked, so two channels in group 0 do not follow each other. With groups 1,
    // 2, 1, 0 on channels 0 to 3, channel 0 gets channel 2, and channel 3 gets an empty list.
    if (groups[ch] == 0)
        return linked;
    for (int k = 0; k < channelCount(side); ++k) {
        if (k == ch || groups[k] != groups[ch])
            continue;
        // Moving the partner here as well would be wasted: finish() syncs it from its first output
        // and adds it to the list.
        if (side == OutputSide && IsBridgedPartner(k))
            continue; // follows its first output
        linked.append(k);
    }
    return linked;
}

QList<int> LinkedChannels(ChannelSide side, int ch, int option)
{
    // With the option off the list is empty, so a caller's loop does not run and the edit stays on
    // its own channel.
    return IsLinkOptionOn(side, option) ? LinkedChannels(side, ch) : QList<int>();
}

bool IsLinkOptionOn(ChannelSide side, int option)
{
    if (!validSide(side) || option < 0 || option >= LinkOptionCount)
        return false;
    return (side == InputSide ? LinkTables.inputOptions : LinkTables.outputOptions)[option] != 0;
}

// ---- Channel gain, mute, phase

TouchedChannels SetChannelGain(ChannelSide side, int ch, int value)
{
    if (!editable(side, ch))
        return {};
    // Limited before the comparison, so a request beyond the range is no edit when the gain
    // already sits at that end.
    value = bounded(value, ChannelGainMin, ChannelGainMax);
    const int old = gainOf(side, ch);
    if (value == old)
        return {};
    Touched touched(side, ch);
    gainOf(side, ch) = uint16_t(value);
    for (int k : LinkedChannels(side, ch, LinkGain)) {
        // Raising the edited channel from 200 to 230 takes a linked one from 180 to 210 and keeps
        // them 20 apart, unless a limit stops it.
        gainOf(side, k) = uint16_t(moved(gainOf(side, k), value - old, ChannelGainMin, ChannelGainMax));
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetChannelOn(ChannelSide side, int ch, bool on)
{
    if (!editable(side, ch) || channelOnOf(side, ch) == (on ? 1 : 0))
        return {};
    channelOnOf(side, ch) = on ? 1 : 0;
    // The new state must be stored before this call, which reads it from the image and not from an
    // argument.
    return FollowChannelOn(side, ch);
}

// Passes on the on/off state the channel has already. It does not look for a change, so a valid
// channel is reported in any case.
TouchedChannels FollowChannelOn(ChannelSide side, int ch)
{
    if (!validChannel(side, ch))
        return {};
    Touched touched(side, ch);
    for (int k : LinkedChannels(side, ch, LinkMute)) {
        channelOnOf(side, k) = channelOnOf(side, ch);
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetChannelPhase(ChannelSide side, int ch, bool inverted)
{
    // The lambda names its return type because a plain one would return a copy, and setByte needs
    // a reference to assign through.
    return setByte(side, ch, LinkPhase, inverted ? 1 : 0, [](ChannelSide s, int k) -> uint8_t & { return phaseOf(s, k); });
}

TouchedChannels SetBassPhase(int ch, int value)
{
    // A value out of range is refused, not limited as gains and frequencies are.
    if (!editable(OutputSide, ch) || value < BassPhaseOff || value > BassPhaseMax)
        return {};
    if (!applyBassPhase(ch, value))
        return {};
    Touched touched(OutputSide, ch);
    for (int k : LinkedChannels(OutputSide, ch, LinkPhase)) {
        if (applyBassPhase(k, value))
            touched.add(k);
    }
    return touched.finish();
}

// ---- EQ bands

TouchedChannels SetBandFreq(ChannelSide side, int ch, int band, int freq)
{
    if (!editable(side, ch) || !validBand(side, band))
        return {};
    freq = bounded(freq, FilterFreqMin, FilterFreqMax);
    EqBand &b = bandsOf(editImage, side, ch)[band];
    const bool allPass = isAllPassBand(side, ch, band);
    // An all-pass band is compared by its default frequency, not by the bass phase stored in it.
    // With a default of 1000 and a bass phase of 80, a request for 80 is an edit and makes the
    // band peaking at 80, while 1000 changes nothing.
    const int shown = allPass ? int(defaultsImage.outputs[ch].bands[band].freq) : int(b.freq);
    if (freq == shown)
        return {};
    Touched touched(side, ch);
    b.freq = uint16_t(freq);
    const bool lastOutputBand = side == OutputSide && band == BassPhaseBand;
    if (lastOutputBand)
        b.bandType = BandPeaking;
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        EqBand &other = bandsOf(editImage, side, k)[band];
        if (lastOutputBand)
            other.bandType = BandPeaking;
        // Linked bands take the frequency itself, not the difference, so they end up at the same
        // point even if they were apart.
        other.freq = uint16_t(freq);
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetBandBandwidth(ChannelSide side, int ch, int band, int bwIndex)
{
    if (!editable(side, ch) || !validBand(side, band))
        return {};
    bwIndex = bounded(bwIndex, 0, BwIndexMax);
    EqBand &b = bandsOf(editImage, side, ch)[band];
    if (bwIndex == int(b.bwIndex))
        return {};
    Touched touched(side, ch);
    // Remembered before leaveAllPass() changes the type, because the loop over the linked outputs
    // needs the answer too.
    const bool allPass = isAllPassBand(side, ch, band);
    if (allPass)
        leaveAllPass(ch);
    b.bwIndex = uint16_t(bwIndex);
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        bandsOf(editImage, side, k)[band].bwIndex = uint16_t(bwIndex);
        if (allPass)
            leaveAllPass(k);
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetBandGain(ChannelSide side, int ch, int band, int gain)
{
    if (!editable(side, ch) || !validBand(side, band))
        return {};
    gain = bounded(gain, EqGainMin, EqGainMax);
    EqBand &b = bandsOf(editImage, side, ch)[band];
    // Read before the write below, since linked bands move by the difference between the new gain
    // and this one.
    const int old = b.gain;
    if (gain == old)
        return {};
    Touched touched(side, ch);
    b.gain = uint16_t(gain);
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        EqBand &other = bandsOf(editImage, side, k)[band];
        other.gain = uint16_t(moved(other.gain, gain - old, EqGainMin, EqGainMax));
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels DragBandPoint(ChannelSide side, int ch, int band, int freq, int gain)
{
    if (!editable(side, ch) || !validBand(side, band))
        return {};
    gain = bounded(gain, EqGainMin, EqGainMax);
    EqBand &b = bandsOf(editImage, side, ch)[band];
    const int oldGain = b.gain;
    // A frequency the drag kept is left as stored, even one a device sent out of range.
    const bool freqChanged = freq != int(b.freq);
    if (freqChanged)
        freq = bounded(freq, FilterFreqMin, FilterFreqMax);
    const bool last = band == bandCount(side) - 1;
    Touched touched(side, ch);
    b.freq = uint16_t(freq);
    b.gain = uint16_t(gain);
    if (last)
        b.bandType = BandPeaking;
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        EqBand &other = bandsOf(editImage, side, k)[band];
        other.gain = uint16_t(moved(other.gain, gain - oldGain, EqGainMin, EqGainMax));
        // A drag that changes just the gain leaves each linked band at its own frequency.
        if (freqChanged)
            other.freq = uint16_t(freq);
        if (last && side == OutputSide)
            other.bandType = BandPeaking;
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetBandBypass(ChannelSide side, int ch, int band, bool bypass)
{
    if (!editable(side, ch) || !validBand(side, band))
        return {};
    // Each band by its own state: only a band with a gain is flattened, only a flat one restored.
    auto apply = [side, band, bypass](int k) {
        EqBand &b = bandsOf(editImage, side, k)[band];
        // The gain is saved before it is flattened. A band at a gain that is not flat gets it back
        // from bypassImage on restore; switchOffImage is set flat as well, so a SetAllBypass
        // restore does not raise the band.
        if (bypass && b.gain != EqGainFlat) {
            bandsOf(bypassImage, side, k)[band].gain = b.gain;
            bandsOf(switchOffImage, side, k)[band].gain = uint16_t(EqGainFlat);
            b.gain = uint16_t(EqGainFlat);
            return true;
        }
        if (!bypass && b.gain == EqGainFlat) {
            const uint16_t kept = bandsOf(bypassImage, side, k)[band].gain;
            // Nothing was saved for this band, so it counts as unchanged and is not reported.
            if (kept == EqGainFlat)
                return false;
            b.gain = kept;
            return true;
        }
        return false;
    };
    Touched touched(side, ch);
    bool any = apply(ch);
    // Inputs follow their whole group here, whatever the options say; outputs follow only under
    // LinkEq.
    const QList<int> linked = side == InputSide ? LinkedChannels(side, ch) : LinkedChannels(side, ch, LinkEq);
    for (int k : linked) {
        if (apply(k)) {
            touched.add(k);
            any = true;
        }
    }
    // The edited channel is in the list from the start, so a separate flag tells whether any band
    // changed. If only a linked one did, the edited channel is still named first.
    return any ? touched.finish() : TouchedChannels();
}

// ---- Whole EQ

TouchedChannels ResetEq(ChannelSide side, int ch)
{
    if (!editable(side, ch))
        return {};
    Touched touched(side, ch);
    resetBands(side, ch);
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        resetBands(side, k);
        touched.add(k);
    }
    return touched.finish();
}

// Works on this channel without its link group; finish() still updates a bridged partner. Bypass
// and restore have to alternate: a second bypass would save the default gains over the ones kept
// by the first.
TouchedChannels SetAllBypass(ChannelSide side, int ch, bool restore)
{
    if (!editable(side, ch))
        return {};
    EqBand *bands = bandsOf(editImage, side, ch);
    EqBand *off = bandsOf(switchOffImage, side, ch);
    const EqBand *defaults = bandsOf(defaultsImage, side, ch);
    for (int b = 0; b < bandCount(side); ++b) {
        if (restore) {
            bands[b].gain = off[b].gain;
        } else {
            off[b].gain = bands[b].gain;
            bands[b].gain = defaults[b].gain;
        }
    }
    Touched touched(side, ch);
    return touched.finish();
}

TouchedChannels SetEqMode(ChannelSide side, int ch, bool geq)
{
    if (!editable(side, ch))
        return {};
    auto setMode = [side, geq](int k) {
        if (side == InputSide)
            editImage.inputs[k].eqMode = geq ? 1 : 0;
        else
            editImage.outputs[k].eqMode = geq ? 1 : 0;
        // The bands go back to their defaults whichever mode is chosen, and also when the channel
        // was in that mode already.
        resetBands(side, k);
    };
    Touched touched(side, ch);
    setMode(ch);
    for (int k : LinkedChannels(side, ch, LinkEq)) {
        setMode(k);
        touched.add(k);
    }
    return touched.finish();
}

// ---- Crossover

TouchedChannels SetCrossoverFreq(ChannelSide side, int ch, bool high, int freq)
{
    if (!editable(side, ch))
        return {};
    Crossover &x = crossoverOf(side, ch);
    freq = bounded(freq, FilterFreqMin, FilterFreqMax);
    // The high pass never lies above the low pass; equal is allowed.
    freq = high ? std::min(freq, int(x.lpFreq)) : std::max(freq, int(x.hpFreq));
    // Compared after both limits, so linked channels follow the real move and not the request.
    // With the high pass at 80 and the low pass at 200, a request for 500 gives 200, and a linked
    // high pass at 60 moves by 120, not by 420.
    const int old = high ? x.hpFreq : x.lpFreq;
    if (freq == old)
        return {};
    Touched touched(side, ch);
    if (high)
        x.hpFreq = uint16_t(freq);
    else
        x.lpFreq = uint16_t(freq);
    for (int k : LinkedChannels(side, ch, LinkCrossover)) {
        if (high)
            shiftHighPass(crossoverOf(side, k), freq - old);
        else
            shiftLowPass(crossoverOf(side, k), freq - old);
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetCrossoverType(ChannelSide side, int ch, bool high, int type)
{
    // Checked while still an int: after the cast to a byte, 256 would pass as 0. The channel
    // itself is checked in setByte.
    if (type < 0 || type > FilterTypeMax)
        return {};
    return setByte(side, ch, LinkCrossover, uint8_t(type), [high](ChannelSide s, int k) -> uint8_t & {
        return high ? crossoverOf(s, k).hpType : crossoverOf(s, k).lpType;
    });
}

TouchedChannels SetCrossoverSlope(ChannelSide side, int ch, bool high, int slope)
{
    if (slope < 0 || slope > SlopeMax)
        return {};
    // Both branches name a field of the same type, so the conditional yields the field itself and
    // setByte can write through it.
    return setByte(side, ch, LinkCrossover, uint8_t(slope), [high](ChannelSide s, int k) -> uint8_t & {
        return high ? crossoverOf(s, k).hpSlope : crossoverOf(s, k).lpSlope;
    });
}

TouchedChannels SetCrossoverSwitch(ChannelSide side, int ch, bool high, bool off, int remembered)
{
    if (!editable(side, ch))
        return {};
    // A filter is switched off by its frequency, not by a flag: the high pass goes to the bottom
    // of the range and the low pass to the top, where neither can cross the other.
    const int parked = high ? FilterFreqMin : FilterFreqMax;
    remembered = bounded(remembered, FilterFreqMin, FilterFreqMax);
    // Nothing to restore.
    if (!off && remembered == parked)
        return {};
    // A restored frequency is limited by the other filter, which may have moved meanwhile: a high
    // pass remembered at 120 comes back at 100 if the low pass is now at 100.
    auto switchOne = [side, high, off, parked](int k, int restoreFrom) {
        Crossover &x = crossoverOf(side, k);
        if (off)
            (high ? x.hpFreq : x.lpFreq) = uint16_t(parked);
        else if (high)
            x.hpFreq = uint16_t(std::min(restoreFrom, int(x.lpFreq)));
        else
            x.lpFreq = uint16_t(std::max(restoreFrom, int(x.hpFreq)));
    };
    Touched touched(side, ch);
    switchOne(ch, remembered);
    for (int k : LinkedChannels(side, ch, LinkCrossover)) {
        // The caller remembers the frequency of the edited channel; those of the linked channels
        // are kept in switchOffImage. They have to be saved before switchOne() parks them.
        Crossover &kept = side == InputSide ? switchOffImage.inputs[k].crossover : switchOffImage.outputs[k].crossover;
        const Crossover &x = crossoverOf(side, k);
        if (off)
            (high ? kept.hpFreq : kept.lpFreq) = high ? x.hpFreq : x.lpFreq;
        switchOne(k, bounded(high ? kept.hpFreq : kept.lpFreq, FilterFreqMin, FilterFreqMax));
        touched.add(k);
    }
    return touched.finish();
}

// ---- Delay and position

TouchedChannels SetDelay(int ch, int samples)
{
    if (!editable(OutputSide, ch))
        return {};
    samples = bounded(samples, 0, DelayMax);
    le16 &delay = editImage.outputs[ch].delay;
    const int old = delay;
    if (samples == old)
        return {};
    Touched touched(OutputSide, ch);
    delay = uint16_t(samples);
    for (int k : LinkedChannels(OutputSide, ch, LinkDelay)) {
        le16 &other = editImage.outputs[k].delay;
        // A limit can use up the offset: if the edited delay goes from 10 to 0, a linked 5 stops
        // at 0, and when the edited one returns to 10 the linked one is at 10 too.
        other = uint16_t(moved(other, samples - old, 0, DelayMax));
        touched.add(k);
    }
    return touched.finish();
}

TouchedChannels SetSpeakerPosition(ChannelSide side, int ch, int code)
{
    // Uses validChannel, not editable, because the second output of a bridged pair may have a
    // position of its own.
    if (!validChannel(side, ch) || code < 0 || code >= SpeakerPositionCount)
        return {};
    Touched touched(side, ch);
    if (side == InputSide) {
        // Positions are stored by analog input, counted from 0 at FirstAnalogInput. Other inputs
        // have none and are turned away before anything is written.
        const int a = ch - FirstAnalogInput;
        if (a < 0 || a >= AnalogInputCount)
            return {};
        SystemBlock.inputPositions[a] = uint8_t(code);
        ResetCrossoverDefaults(a);
        ApplyInputTypeToOutputs(a);
    } else {
        SystemBlock.outputPositions[ch] = uint8_t(code);
        SetOutputCrossoverByPosition(ch);
        ApplyOutputMixByPosition(ch);
        // The position of a bridged second output is kept; its record stays the first's copy.
        if (IsBridgedPartner(ch))
            SyncBridgedOutput(ch - 1);
    }
    return touched.finish();
}

// ---- Bridged pairs

TouchedChannels SetBridge(int n, bool on)
{
    // Bridged pairs start at output 12 or 14, giving 12 with 13 and 14 with 15. Asking for the
    // state the pair already has does nothing.
    if ((n != 12 && n != 14) || IsOutputBridged(n) == on)
        return {};
    SetOutputBridged(n, on);
    Touched touched(OutputSide, n);
    touched.add(n + 1); // the copy when bridged, its own link group when released
    return touched.finish();
}

// ---- Paste

TouchedChannels PasteIntoChannel(ChannelSide side, int ch)
{
    if (!validChannel(side, ch))
        return {};
    Touched touched(side, ch);
    // Each side has its own clipboard and record type, so an input is not pasted into an output.
    // The band count cannot be deduced from the arguments and is given by hand.
    if (side == InputSide)
        pasteInto<InputChannel, InputBandCount>(editImage.inputs, side, inputClipboard, ch, touched);
    else
        pasteInto<OutputChannel, OutputBandCount>(editImage.outputs, side, outputClipboard, ch, touched);
    return touched.finish();
}
