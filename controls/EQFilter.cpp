/*
 * Holds a working copy of one channel's EQ and crossover values, from which the curves and marker
 * labels are made. bind() chooses the channel, loads the copy from editImage and computes the
 * total curve. Edits change the copy and write the record through the link-group functions under
 * dataLock, returning the channels touched. Some edits recompute the total curve themselves and
 * others leave that to the caller. While no channel is bound, edits return an empty result and
 * write nothing.
 */
#include "controls/EQFilter.h"

#include "controls/EqResponse.h"

#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"

#include <QMutexLocker>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int MaxSlope = SlopeMax;
constexpr int MaxBwIndex = BwIndexMax;

} // namespace

EQFilter::EQFilter(QObject *parent)
    : QObject(parent)
{
    std::memset(m_totalCurve, 0, sizeof m_totalCurve);
    std::memset(m_hpCurve, 0, sizeof m_hpCurve);
    std::memset(m_lpCurve, 0, sizeof m_lpCurve);
    std::memset(m_freq, 0, sizeof m_freq);
    std::memset(m_bw, 0, sizeof m_bw);
    // Zero is not a flat gain: the codes count tenths of a dB from 600, so the copy means nothing
    // until a channel is loaded.
    std::memset(m_gain, 0, sizeof m_gain);
    m_offText = tr("关闭");
}

bool EQFilter::isBound() const
{
    return m_shown.isBound();
}

void EQFilter::bind(int channelIndex, int side)
{
    m_shown.channel = channelIndex;
    m_shown.side = side;
    loadChannel();
    recompute();
}

// Copies the values while holding the lock, so the calculations in recompute() can run without it.
// An unbound filter keeps its old copy.
void EQFilter::loadChannel()
{
    if (!isBound())
        return;
    QMutexLocker lock(&dataLock);
    m_shown.numberMarkers();
    const int ch = m_shown.channel;
    const bool output = m_shown.side == OutputSide;
    const EqBand *bands = output ? editImage.outputs[ch].bands : editImage.inputs[ch].bands;
    const Crossover *x = output ? &editImage.outputs[ch].crossover : &editImage.inputs[ch].crossover;
    for (int i = 0; i < m_shown.bandCount; ++i) {
        const bool allPass = output && bands[i].bandType == BandAllPass;
        // An all-pass band on an output takes its default frequency into the copy instead of the
        // stored one; the record is not altered.
        m_freq[i] = allPass ? defaultsImage.outputs[ch].bands[i].freq : bands[i].freq;
        m_bw[i] = bands[i].bwIndex;
        m_gain[i] = bands[i].gain;
    }
    m_hpFreq = x->hpFreq;
    m_hpSlope = x->hpSlope;
    m_hpType = x->hpType;
    m_lpFreq = x->lpFreq;
    m_lpSlope = x->lpSlope;
    m_lpType = x->lpType;
}

void EQFilter::computeBand(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    // The table for the single-band curves is allocated, zeroed, at the first call, so a filter
    // that shows just the total never holds it. Band i starts at i * GridPoints.
    if (!m_bandCurves)
        m_bandCurves.reset(new double[MaxBands * GridPoints]());
    EqResponse::bandLevel({m_freq[i], m_bw[i], m_gain[i]}, &m_bandCurves[i * GridPoints]);
}

// Gives a row of zeros until computeBand() has run once. The band number is not checked and must
// lie in 0..MaxBands - 1.
const double *EQFilter::bandCurve(int band) const
{
    static const double none[GridPoints] = {};
    return m_bandCurves ? &m_bandCurves[band * GridPoints] : none;
}

void EQFilter::computeHighPass()
{
    EqResponse::highPassLevel({m_hpFreq, m_hpType, m_hpSlope}, m_hpCurve);
}

void EQFilter::computeLowPass()
{
    EqResponse::lowPassLevel({m_lpFreq, m_lpType, m_lpSlope}, m_lpCurve);
}

// Refreshes the total alone, straight from the copied values; the single-band, high-pass and
// low-pass curves change when their own compute methods run.
void EQFilter::recompute()
{
    const int bands = std::min(m_shown.bandCount, int(MaxBands));
    EqResponse::Band bandValues[MaxBands];
    for (int i = 0; i < bands; ++i)
        bandValues[i] = {m_freq[i], m_bw[i], m_gain[i]};
    EqResponse::totalLevel(bandValues, bands, {m_hpFreq, m_hpType, m_hpSlope}, {m_lpFreq, m_lpType, m_lpSlope},
                           m_totalCurve);
}

QString EQFilter::labelText(int index) const
{
    if (index >= 0 && index < m_shown.bandCount) {
        // Code 630 reads "3.0" and 585 reads "-1.5"; after a bypass the text is "0.0" whatever the
        // code.
        const QString gainText =
            m_flatFlag ? QStringLiteral("0.0") : QString::number((m_gain[index] - 600) / 10.0, 'f', 1);
        if (m_shown.geqMode)
            return gainText + QStringLiteral("dB");
        return QString::number(m_freq[index]) + QStringLiteral("Hz  ") + QString::number(QOfIndex(m_bw[index]), 'f', 3)
               + QStringLiteral("Q  ") + gainText + QStringLiteral("dB");
    }
    // Beyond the bands, just the two crossover markers have a label. Their values come from
    // editImage, not from the copy.
    if ((index != m_shown.hIndex && index != m_shown.lIndex) || !isBound())
        return QString();

    const bool high = index == m_shown.hIndex;
    int slope;
    int frequency;
    {
        QMutexLocker lock(&dataLock);
        const Crossover &x = m_shown.side == InputSide ? editImage.inputs[m_shown.channel].crossover
                                                       : editImage.outputs[m_shown.channel].crossover;
        slope = high ? x.hpSlope : x.lpSlope;
        frequency = high ? x.hpFreq : x.lpFreq;
    }
    // A slope index from MaxSlope upwards means the filter is off, so its frequency is not shown.
    if (slope >= MaxSlope)
        return m_offText;
    return QString::number(frequency) + QStringLiteral("Hz");
}

// Does not recompute, unlike setBandwidth() and moveCrossover(): the total curve stays as it was
// until the caller refreshes it.
EqEdit EQFilter::moveBand(int i, int newFreq, double g, bool atTopEdge)
{
    if (!isBound() || i < 0 || i >= m_shown.bandCount)
        return {};
    const int oldFreq = m_freq[i];
    const double oldDb = (m_gain[i] - 600) / 10.0;
    m_freq[i] = newFreq;
    m_flatFlag = 0;
    // The old gain is cut to whole dB for this test: at code 634 (3.4 dB), a drag to 3 at the same
    // frequency counts as no move, unless it is at the top edge.
    if (m_freq[i] == oldFreq && double(int(oldDb)) == g && !atTopEdge)
        return {};
    // A step of zero or less becomes 1, as it divides below. With step 10, 3.5 dB gives 635 and is
    // cut to 630; -12.5 dB gives 475, is cut to 470 and then raised to 480.
    const int step = eqDragGainStep > 0 ? eqDragGainStep : 1;
    // The model keeps band gains in 480..720 whatever the step quantum.
    const int code = bounded(int(10 * g + 600) / step * step, EqGainMin, EqGainMax);
    m_gain[i] = code;
    QMutexLocker lock(&dataLock);
    return {true, DragBandPoint(ChannelSide(m_shown.side), m_shown.channel, i, m_freq[i], code)};
}

EqEdit EQFilter::setBandwidth(int i, double n)
{
    if (!isBound() || i < 0 || i >= m_shown.bandCount)
        return {};
    // The index counts steps of 0.01 from 0.05, so 1.0 gives 95. The 0.05 added before the cut
    // keeps a quotient that falls just under a whole number from losing a step.
    int index;
    if (n > 3)
        index = MaxBwIndex;
    else if (!(n >= 0.05)) // also catches a NaN from a band at 0 Hz
        index = 0;
    else
        index = int((n - 0.05) / 0.01 + 0.05);
    m_bw[i] = index;
    EqEdit edit{true, {}};
    {
        QMutexLocker lock(&dataLock);
        edit.touched = SetBandBandwidth(ChannelSide(m_shown.side), m_shown.channel, i, index);
    }
    // Runs after the inner block has released the lock, since it needs just the copy.
    recompute();
    return edit;
}

// limit is an upper bound for the high pass and a lower one for the low pass: with limit 500, a
// high pass dragged to 800 and a low pass dragged to 300 both stop at 500.
EqEdit EQFilter::moveCrossover(bool high, int f, int limit)
{
    if (!isBound())
        return {};
    if (high) {
        if (f == m_hpFreq)
            return {};
        m_hpFreq = std::min(f, limit);
    } else {
        if (f == m_lpFreq)
            return {};
        m_lpFreq = std::max(f, limit);
    }
    recompute();
    return {true, setCrossoverFreq(high, high ? m_hpFreq : m_lpFreq)};
}

// Takes f as given and does not recompute; moveCrossover() has done both the bounding and the
// curve before it calls this.
TouchedChannels EQFilter::setCrossoverFreq(bool high, int f)
{
    if (!isBound())
        return {};
    (high ? m_hpFreq : m_lpFreq) = f;
    QMutexLocker lock(&dataLock);
    return SetCrossoverFreq(ChannelSide(m_shown.side), m_shown.channel, high, f);
}

TouchedChannels EQFilter::resetToDefaults()
{
    if (!isBound())
        return {};
    QMutexLocker lock(&dataLock);
    const TouchedChannels touched = ResetEq(ChannelSide(m_shown.side), m_shown.channel);
    const EqBand *defaults = m_shown.side == InputSide ? defaultsImage.inputs[m_shown.channel].bands
                                                       : defaultsImage.outputs[m_shown.channel].bands;
    // The copy is reloaded from the defaults for the bands alone; the crossover values in it stay,
    // and the curve waits for recompute().
    for (int b = 0; b < m_shown.bandCount; ++b) {
        m_freq[b] = defaults[b].freq;
        m_gain[b] = defaults[b].gain;
        m_bw[b] = defaults[b].bwIndex;
    }
    return touched;
}

TouchedChannels EQFilter::setAllBypass(bool restore)
{
    if (!isBound())
        return {};
    QMutexLocker lock(&dataLock);
    const TouchedChannels touched = SetAllBypass(ChannelSide(m_shown.side), m_shown.channel, restore);
    // Gains are read back from the record rather than worked out here, so the copy holds what the
    // layer wrote. Frequencies and bandwidths stay as they are.
    const EqBand *bands = m_shown.side == InputSide ? editImage.inputs[m_shown.channel].bands
                                                    : editImage.outputs[m_shown.channel].bands;
    for (int b = 0; b < m_shown.bandCount; ++b)
        m_gain[b] = bands[b].gain;
    // Makes labelText() show "0.0" for the bands until a restore or the next moveBand() clears it.
    m_flatFlag = restore ? 0 : 1;
    return touched;
}

// The mode itself just shortens the band labels to the gain; without reset no channel is written
// and the result is empty.
TouchedChannels EQFilter::setGEQMode(bool geq, bool reset)
{
    m_shown.geqMode = geq;
    return reset ? resetToDefaults() : TouchedChannels();
}
