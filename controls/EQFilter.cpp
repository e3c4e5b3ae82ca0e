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
    std::memset(totalCurve, 0, sizeof totalCurve);
    std::memset(hpCurve, 0, sizeof hpCurve);
    std::memset(lpCurve, 0, sizeof lpCurve);
    std::memset(bandCurve, 0, sizeof bandCurve);
    std::memset(freq, 0, sizeof freq);
    std::memset(bw, 0, sizeof bw);
    std::memset(gain, 0, sizeof gain);
    curvePolygon.reserve(GridPoints);
    offText = tr("关闭");
}

bool EQFilter::bound() const
{
    if (mode == InputSide)
        return channel >= 0 && channel < InputCount;
    if (mode == OutputSide)
        return channel >= 0 && channel < OutputCount;
    return false;
}

void EQFilter::setView(const QRect &plotArea, int channelIndex, int side)
{
    plotWidth = plotArea.width();
    plotHeight = plotArea.height();
    channel = channelIndex;
    mode = side;
    loadChannel();
    for (int i = 0; i < bandCount; ++i)
        updateBandMarker(i);
    updateCrossoverHandles();

    const int y0 = GainToPixel(0, plotHeight);
    totalPlot[0] = QPointF(0, y0);
    totalPlot[OutlinePoints - 1] = QPointF(plotWidth, y0);
    zeroLineY = y0 + PlotTop;
    fillPolygon[0] = QPointF(PlotLeft, zeroLineY);
    fillPolygon[OutlinePoints - 1] = QPointF(plotWidth + PlotLeft, zeroLineY);
    for (int k = 0; k < GridPoints; ++k) {
        const int x = FreqToPixel(freqGrid[k], plotWidth);
        totalPlot[k + 1].setX(x);
        fillPolygon[k + 1].setX(x + PlotLeft);
    }
    recompute();
}

void EQFilter::loadChannel()
{
    if (!bound())
        return;
    QMutexLocker lock(&dataLock);
    const EqBand *bands;
    const Crossover *x;
    if (mode == InputSide) {
        bandCount = InputBandCount;
        hIndex = 10;
        lIndex = 11;
        bands = editImage.inputs[channel].bands;
        x = &editImage.inputs[channel].crossover;
    } else {
        bandCount = OutputBandCount;
        hIndex = 31;
        lIndex = 32;
        bands = editImage.outputs[channel].bands;
        x = &editImage.outputs[channel].crossover;
    }
    for (int i = 0; i < bandCount; ++i) {
        const bool allPass = mode == OutputSide && bands[i].bandType == BandAllPass;
        freq[i] = allPass ? defaultsImage.outputs[channel].bands[i].freq : bands[i].freq;
        bw[i] = bands[i].bwIndex;
        gain[i] = bands[i].gain;
    }
    hpFreq = x->hpFreq;
    hpSlope = x->hpSlope;
    hpType = x->hpType;
    lpFreq = x->lpFreq;
    lpSlope = x->lpSlope;
    lpType = x->lpType;
}

void EQFilter::computeBand(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    EqResponse::bandLevel({freq[i], bw[i], gain[i]}, bandCurve[i]);
}

void EQFilter::computeHighPass()
{
    EqResponse::highPassLevel({hpFreq, hpType, hpSlope}, hpCurve);
}

void EQFilter::computeLowPass()
{
    EqResponse::lowPassLevel({lpFreq, lpType, lpSlope}, lpCurve);
}

void EQFilter::recompute()
{
    const int bands = std::min(bandCount, int(MaxBands));
    EqResponse::Band bandValues[MaxBands];
    for (int i = 0; i < bands; ++i)
        bandValues[i] = {freq[i], bw[i], gain[i]};
    EqResponse::totalLevel(bandValues, bands, {hpFreq, hpType, hpSlope}, {lpFreq, lpType, lpSlope}, totalCurve);

    const double *decades = EqResponse::gridDecades();
    const double pixelsPerDecade = plotWidth / 3; // whole pixels per decade, as the axis helpers use
    curvePolygon.resize(GridPoints);
    QPointF *curve = curvePolygon.data();
    for (int k = 0; k < GridPoints; ++k) {
        const float y = GainToPixelF(totalCurve[k], plotHeight);
        // The helper clamps an infinite level to the float range; a non-finite sum still
        // counts as non-finite.
        const bool finite = !IsNaN(y) && !IsInfinite(y) && std::isfinite(totalCurve[k]);
        if (finite)
            totalPlot[k + 1].setY(y);
        const float x = float(decades[k] * pixelsPerDecade) + PlotLeft;
        const double wy = finite ? double(y + PlotTop) : double(zeroLineY);
        curve[k] = QPointF(x, wy);
        fillPolygon[k + 1].setY(wy);
    }
}

void EQFilter::updateBandMarker(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    const int bx = std::max(FreqToPixel(freq[i], plotWidth) - 8, -8);
    int by = std::max(GainToPixel((gain[i] - 600) / 10.0, plotHeight) - 8, 0);
    if (by + 16 > plotHeight)
        by = plotHeight - 16;
    markerBox = QRect(QPoint(bx + 46, by + 10), QPoint(bx + 62, by + 26));
    markerRect[i] = QRectF(bx + 46, by + 10, 17, 17);

    const int mx = bx + 46;
    const int my = by + 10;
    int top = my + 30;
    int bottom = my + 46;
    if (my + 16 >= plotHeight - 15) {
        top = my - 30;
        bottom = my - 14;
    }
    int left;
    int right;
    if (!geqMode) {
        if (bx + 95 >= plotWidth) {
            left = plotWidth - 114;
            right = plotWidth + 46;
        } else if (mx < 106) {
            left = 46;
            right = 177;
        } else {
            left = mx - 80;
            right = mx + 96;
        }
    } else {
        if (mx + 16 > plotWidth + 26) {
            left = plotWidth - 4;
            right = plotWidth + 46;
        } else if (mx < 66) {
            left = 46;
            right = 87;
        } else {
            left = mx - 25;
            right = mx + 41;
        }
    }
    labelRect[i] = QRectF(QPointF(left, top), QPointF(right, bottom));
    updateBandwidthHandles(i);
}

void EQFilter::updateBandwidthHandles(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    double cy = markerRect[i].y() + markerRect[i].height() / 2;
    cy += gain[i] >= 600 ? 15 : -15;
    const double half = (bounded(bw[i], 0, MaxBwIndex) * 0.01 + 0.05) / 2;
    const double factor = std::pow(2.0, half);
    const int upperEdge = int(freq[i] * factor);
    const int x1 = FreqToPixel(upperEdge, plotWidth) + 53;
    bwRightRect[i] = QRect(QPoint(x1, int(cy - 3)), QPoint(x1 + 6, int(cy + 3)));
    const double lowerEdge = freq[i] / factor;
    const int x2 = FreqToPixel(lowerEdge, plotWidth) + 39;
    bwLeftRect[i] = QRect(QPoint(x2 - 6, int(cy - 3)), QPoint(x2, int(cy + 3)));
}

void EQFilter::updateCrossoverHandles()
{
    if (!bound())
        return;
    const int hx = bounded(FreqToPixel(hpFreq, plotWidth) - 8, -8, plotWidth - 8);
    const int hy = GainToPixel(-6, plotHeight);
    const int lx = std::min(FreqToPixel(lpFreq, plotWidth) - 8, plotWidth - 8);
    const int ly = GainToPixel(-9, plotHeight);
    hRect = markerRect[hIndex] = QRectF(hx + 46, hy + 10, 17, 17);
    lRect = markerRect[lIndex] = QRectF(lx + 46, ly + 10, 17, 17);

    auto labelFor = [this](const QRectF &handle, int below) {
        double left = handle.x();
        double right = handle.x() + 67;
        if (right > plotWidth + 46) {
            left = plotWidth - 20;
            right = plotWidth + 46;
        }
        return QRectF(QPointF(left, handle.y() - 55), QPointF(right, handle.y() + 17 + below));
    };
    labelRect[hIndex] = labelFor(hRect, 25);
    labelRect[lIndex] = labelFor(lRect, 20);
}

QString EQFilter::labelText(int index) const
{
    if (index >= 0 && index < bandCount) {
        const QString gainText = flatFlag ? QStringLiteral("0.0") : QString::number((gain[index] - 600) / 10.0, 'f', 1);
        if (geqMode)
            return gainText + QStringLiteral("dB");
        return QString::number(freq[index]) + QStringLiteral("Hz  ") + QString::number(QOfIndex(bw[index]), 'f', 3)
               + QStringLiteral("Q  ") + gainText + QStringLiteral("dB");
    }
    if ((index != hIndex && index != lIndex) || !bound())
        return QString();

    const bool high = index == hIndex;
    int slope;
    int frequency;
    {
        QMutexLocker lock(&dataLock);
        const Crossover &x =
            mode == InputSide ? editImage.inputs[channel].crossover : editImage.outputs[channel].crossover;
        slope = high ? x.hpSlope : x.lpSlope;
        frequency = high ? x.hpFreq : x.lpFreq;
    }
    if (slope >= MaxSlope)
        return offText;
    return QString::number(frequency) + QStringLiteral("Hz");
}

void EQFilter::setDragOrigin(int x, int y, int index)
{
    QRectF r;
    if (bound() && index == hIndex)
        r = hRect;
    else if (bound() && index == lIndex)
        r = lRect;
    else if (index >= 0 && index < MarkerCount)
        r = markerRect[index];
    else
        return;
    const int l = int(r.x());
    const int t = int(r.y());
    const int rr = int(r.x() + r.width());
    const int b = int(r.y() + r.height());
    dragOriginX = x - (l + rr) / 2;
    dragOriginY = y - (t + b) / 2;
}

bool EQFilter::dragBand(int x, int y, int i)
{
    if (!bound() || i < 0 || i >= bandCount)
        return false;
    const int yp = bounded(y - dragOriginY - PlotTop, 0, plotHeight);
    const int oldFreq = freq[i];
    const double oldDb = (gain[i] - 600) / 10.0;
    if (!geqMode) {
        const int xp = bounded(x - dragOriginX - PlotLeft, 0, plotWidth);
        freq[i] = PixelToFreq(xp, plotWidth);
    }
    const double g = std::min(std::max(PixelToGain(yp, plotHeight), -12.0), 12.0);
    flatFlag = 0;

    bool changed = false;
    if (!(freq[i] == oldFreq && double(int(oldDb)) == g && yp > 0)) {
        const int step = eqDragGainStep > 0 ? eqDragGainStep : 1;
        // The model keeps band gains in 480..720 whatever the step quantum.
        const int code = bounded(int(10 * g + 600) / step * step, EqGainMin, EqGainMax);
        gain[i] = code;
        changed = true;

        QMutexLocker lock(&dataLock);
        addTouched(DragBandPoint(ChannelSide(mode), channel, i, freq[i], code));
    }

    for (int b = 0; b < bandCount; ++b)
        updateBandMarker(b);
    recompute();
    return changed;
}

bool EQFilter::dragBandwidth(int x, int, int i)
{
    if (i < 0 || i >= MaxBands || !(bwLeftDrag || bwRightDrag))
        return true;
    const double f = PixelToFreq(x - PlotLeft, plotWidth);
    double n = 0;
    if (bwLeftDrag)
        n = 2 * std::log2(freq[i] / f);
    if (bwRightDrag)
        n = 2 * std::log2(f / freq[i]);
    setBandwidth(i, n);
    return true;
}

void EQFilter::setBandwidth(int i, double n)
{
    if (!bound() || i < 0 || i >= bandCount)
        return;
    int index;
    if (n > 3)
        index = MaxBwIndex;
    else if (!(n >= 0.05)) // also catches a NaN from a band at 0 Hz
        index = 0;
    else
        index = int((n - 0.05) / 0.01 + 0.05);
    bw[i] = index;
    {
        QMutexLocker lock(&dataLock);
        addTouched(SetBandBandwidth(ChannelSide(mode), channel, i, index));
    }
    updateBandwidthHandles(i);
    recompute();
}

bool EQFilter::dragCrossover(int x, int, int limit, int index)
{
    if (!bound() || (index != hIndex && index != lIndex))
        return false;
    const int xp = std::min(x - dragOriginX - PlotLeft, plotWidth);
    const int f = PixelToFreq(xp, plotWidth);
    if (index == hIndex) {
        if (f == hpFreq)
            return false;
        hpFreq = std::min(f, limit);
    } else {
        if (f == lpFreq)
            return false;
        lpFreq = std::max(f, limit);
    }
    updateCrossoverHandles();
    recompute();
    writeCrossover(index);
    return true;
}

void EQFilter::writeCrossover(int index)
{
    if (!bound())
        return;
    const bool high = index == hIndex;
    QMutexLocker lock(&dataLock);
    addTouched(SetCrossoverFreq(ChannelSide(mode), channel, high, high ? hpFreq : lpFreq));
}

void EQFilter::resetToDefaults()
{
    if (!bound())
        return;
    QMutexLocker lock(&dataLock);
    addTouched(ResetEq(ChannelSide(mode), channel));
    const EqBand *defaults =
        mode == InputSide ? defaultsImage.inputs[channel].bands : defaultsImage.outputs[channel].bands;
    for (int b = 0; b < bandCount; ++b) {
        freq[b] = defaults[b].freq;
        gain[b] = defaults[b].gain;
        bw[b] = defaults[b].bwIndex;
    }
}

void EQFilter::setAllBypass(bool restore)
{
    if (!bound())
        return;
    QMutexLocker lock(&dataLock);
    addTouched(SetAllBypass(ChannelSide(mode), channel, restore));
    const EqBand *bands = mode == InputSide ? editImage.inputs[channel].bands : editImage.outputs[channel].bands;
    for (int b = 0; b < bandCount; ++b)
        gain[b] = bands[b].gain;
    flatFlag = restore ? 0 : 1;
}

void EQFilter::setGEQMode(bool geq, bool reset)
{
    geqMode = geq;
    if (reset)
        resetToDefaults();
}

void EQFilter::addTouched(const QList<int> &touched)
{
    for (int ch : touched)
        if (!m_touched.contains(ch))
            m_touched.append(ch);
}

QList<int> EQFilter::takeTouched()
{
    QList<int> touched;
    touched.swap(m_touched);
    return touched;
}
