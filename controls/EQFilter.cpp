#include "controls/EQFilter.h"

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

// Angle per Hz at the device's 96 kHz sample rate, as the device's own design tables use it.
constexpr double CornerScale = 6.544985e-05;
constexpr double GridTwoPi = 6.2831852;
constexpr double SampleRate = 96000.0;
constexpr double TenOverLn10 = 4.342944819032518; // 10 / ln(10): power ratio to dB

constexpr int MaxSlope = SlopeMax;
constexpr int MaxType = FilterTypeMax;
constexpr int MaxBwIndex = BwIndexMax;

// cos and sin of each grid point's angle, and log10(f / 20) for the x axis: fixed for the run.
struct GridTables
{
    double cosW[EQFilter::GridPoints];
    double sinW[EQFilter::GridPoints];
    double decades[EQFilter::GridPoints];
};

const GridTables &gridTables()
{
    static const GridTables tables = [] {
        GridTables t;
        for (int k = 0; k < EQFilter::GridPoints; ++k) {
            const double w = GridTwoPi * freqGrid[k] / SampleRate;
            t.cosW[k] = std::cos(w);
            t.sinW[k] = std::sin(w);
            t.decades[k] = std::log10(freqGrid[k] / 20.0);
        }
        return t;
    }();
    return tables;
}

// One biquad, normalised by a0, in the form its level is evaluated in:
// denominator c*(1 + a2) + a1 + j*s*(1 - a2), numerator c*(b0 + b2) + b1 + j*s*(b0 - b2).
struct Section
{
    double nb0, nb1, nb2, na1, na2;
};

Section makeSection(double a0, double a1, double a2, double b0, double b1, double b2)
{
    if (a0 == 0.0)
        a0 = 1e-10;
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Multiplies ratio[k] by the section's power gain at every grid point.
void accumulateSection(const Section &sec, double *ratio)
{
    const GridTables &g = gridTables();
    for (int k = 0; k < EQFilter::GridPoints; ++k) {
        const double c = g.cosW[k];
        const double s = g.sinW[k];
        const double dr = c + sec.na1 + sec.na2 * c;
        const double di = s - sec.na2 * s;
        const double nr = sec.nb0 * c + sec.nb1 + sec.nb2 * c;
        const double ni = sec.nb0 * s - sec.nb2 * s;
        ratio[k] *= (nr * nr + ni * ni) / (dr * dr + di * di);
    }
}

// Power ratio to dB at every grid point. The natural logarithm is computed four lanes at a time
// without branches or calls: ln x = e ln 2 + 2 atanh((m - 1) / (m + 1)) with m in
// [sqrt(1/2), sqrt(2)); the series is cut where its error is below 1e-14, and ln 1 is exactly 0.
// It runs on every grid point of every band at every drag step, where the library's scalar log
// was most of the cost; an AVX2 copy is chosen at load time where the processor has it.
typedef double Double4 __attribute__((vector_size(32)));
typedef long long Int4 __attribute__((vector_size(32)));
typedef unsigned long long Uint4 __attribute__((vector_size(32)));

__attribute__((target_clones("avx2", "default"))) void ratioToDb(const double *ratio, double *out)
{
    const Double4 one = {1.0, 1.0, 1.0, 1.0};
    int k = 0;
    for (; k + 3 < EQFilter::GridPoints; k += 4) {
        Uint4 bits;
        std::memcpy(&bits, ratio + k, sizeof bits);
        // Mantissa into [1, 2); the biased exponent as a double via 2^52 + exponent bits.
        Double4 m = reinterpret_cast<Double4>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
        Double4 e = reinterpret_cast<Double4>((bits >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0);
        const Int4 high = m > 1.4142135623730951;
        const Double4 h = reinterpret_cast<Double4>(high & reinterpret_cast<Int4>(one)); // 1.0 or 0.0
        m *= one - 0.5 * h;
        e += h;
        const Double4 s = (m - 1.0) / (m + 1.0);
        const Double4 z = s * s;
        const Double4 series =
            1.0 + z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11 + z * (1.0 / 13 + z / 15))))));
        const Double4 db = TenOverLn10 * (e * 0.6931471805599453 + 2.0 * s * series);
        std::memcpy(out + k, &db, sizeof db);
    }
    for (; k < EQFilter::GridPoints; ++k)
        out[k] = TenOverLn10 * std::log(ratio[k]);
    // Zero, subnormal, infinite or NaN ratios (device values far out of range) take the library's path.
    for (k = 0; k < EQFilter::GridPoints; ++k)
        if (!(ratio[k] >= DBL_MIN && ratio[k] <= DBL_MAX))
            out[k] = TenOverLn10 * std::log(ratio[k]);
}

// Crossover design tables, by type (Linkwitz-Riley, Butterworth, Bessel) and slope 0..7.
// Odd orders (slopes 0, 2, 4, 6) have a first-order section in slot 0. The values are the
// device's own and are kept exactly, including the two near-identical 0.70422535 values.
const double crossoverTable[3][8][4] = {
    {
        {1.0, 0, 0, 0},
        {1.0, 0, 0, 0},
        {1.0, 0.70422535211, 0, 0},
        {0.70422535211, 0.70422535211, 0, 0},
        {1.0, 0.62, 0.62, 0},
        {1.0, 0.5, 0.5, 0},
        {1.0, 0.453134315, 0.92592592593, 0.453134315},
        {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
    },
    {
        {0.70422535, 0, 0, 0},
        {0.70422535, 0, 0, 0},
        {1.0, 0.5, 0, 0},
        {0.92592593, 0.38167939, 0, 0},
        {1.0, 0.8064616129, 0.3086417953, 0},
        {0.96153846, 0.70422535211, 0.2590673575, 0},
        {1.0, 0.90909090909, 0.625, 0.2222222222},
        {0.98039216, 0.83333333, 0.55555556, 0.1953125},
    },
    {
        {0.70422535, 0, 0, 0},
        {0.70422535, 0, 0, 0},
        {0.756, 0.72463768, 0, 0},
        {0.96153846, 0.61728395, 0, 0},
        {0.6656, 0.8928571428, 0.54347826, 0},
        {0.980392156, 0.819672131, 0.490196, 0},
        {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
        {0.98039216, 0.89285714, 0.70422535, 0.40650406},
    },
};

const double besselHighPassDivisor[8] = {1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029,
                                         1.3854981442, 1.5554981442, 1.5554981442, 1.679120141};

// Bessel low-pass, slopes 1..7: analog prototype pairs (p, q) of 1 / (q s^2 + p s + 1);
// a divisor of 0 means the corner is used as set.
struct BesselLowPass
{
    double divisor;
    double pq[4][2];
};

const BesselLowPass besselLowPass[8] = {
    {0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, // slope 0 uses the common first-order section
    {1.3616541287, {{1.0, 0.3333333333}, {0, 0}, {0, 0}, {0, 0}}},
    {1.75567236868, {{0.5693712514, 0.154812441}, {0.430628846, 0}, {0, 0}, {0, 0}}},
    {2.1139176749, {{0.369, 0.087858766}, {0.6278294896, 0.109408}, {0, 0}, {0, 0}}},
    {0, {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}, {0, 0}}},
    {0, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}, {0, 0}}},
    {0, {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
    {3.17961723751,
     {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265},
      {0.3494916166, 0.031272257}}},
};

bool isOddOrder(int slope) { return (slope & 1) == 0; }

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
    double *out = bandCurve[i];
    // A band at 0 dB has identical numerator and denominator: exactly 0 dB everywhere.
    if (gain[i] == 600) {
        std::fill(out, out + GridPoints, 0.0);
        return;
    }
    const double w0 = freqGrid[FreqToGridIndex(freq[i])] * CornerScale;
    const double g = (gain[i] - 600) / 10.0;
    const double a = std::pow(10.0, g / 40.0);
    const double n = bounded(bw[i], 0, MaxBwIndex) * 0.01 + 0.05;
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(0.34657359 * n * w0 / sinW0);
    const double cosW0 = std::cos(w0);
    const Section sec = makeSection(1 + alpha / a, -2 * cosW0, 1 - alpha / a, 1 + alpha * a, -2 * cosW0,
                                    1 - alpha * a);
    double ratio[GridPoints];
    std::fill(ratio, ratio + GridPoints, 1.0);
    accumulateSection(sec, ratio);
    ratioToDb(ratio, out);
}

void EQFilter::computeHighPass()
{
    const int slope = bounded(hpSlope, 0, MaxSlope);
    if (hpFreq == 20 || slope == MaxSlope) {
        std::fill(hpCurve, hpCurve + GridPoints, 0.0);
        return;
    }
    const int type = bounded(hpType, 0, MaxType);
    const double *d = crossoverTable[type][slope];
    double f = hpFreq;
    if (type == FilterBessel)
        f /= besselHighPassDivisor[slope];
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    double ratio[GridPoints];
    std::fill(ratio, ratio + GridPoints, 1.0);
    for (int slot = 0; slot < 4; ++slot) {
        if (d[slot] == 0)
            continue;
        if (slot == 0 && isOddOrder(slope))
            accumulateSection(makeSection(1 + d[0] * t, d[0] * t - 1, 0, 1, -1, 0), ratio);
        else
            accumulateSection(makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 + c) / 2, -(1 + c),
                                          (1 + c) / 2),
                              ratio);
    }
    ratioToDb(ratio, hpCurve);
}

void EQFilter::computeLowPass()
{
    const int slope = bounded(lpSlope, 0, MaxSlope);
    if (lpFreq == 20000 || slope == MaxSlope) {
        std::fill(lpCurve, lpCurve + GridPoints, 0.0);
        return;
    }
    const int type = bounded(lpType, 0, MaxType);
    const bool bessel = type == FilterBessel && slope > 0;
    double f = lpFreq;
    if (bessel && besselLowPass[slope].divisor != 0)
        f /= besselLowPass[slope].divisor;
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    double ratio[GridPoints];
    std::fill(ratio, ratio + GridPoints, 1.0);
    if (bessel) {
        const double k = t;
        const double k2 = k * k;
        for (const auto &pq : besselLowPass[slope].pq) {
            const double p = pq[0];
            const double q = pq[1];
            if (p == 0)
                continue;
            accumulateSection(makeSection(p * k + k2 + q, 2 * k2 - 2 * q, k2 - p * k + q, k2, 2 * k2, k2), ratio);
        }
    } else {
        // Slope 0 is the same first-order section for every type.
        const double *d = slope == 0 ? crossoverTable[FilterLinkwitzRiley][0] : crossoverTable[type][slope];
        for (int slot = 0; slot < 4; ++slot) {
            if (d[slot] == 0)
                continue;
            if (slot == 0 && isOddOrder(slope))
                accumulateSection(makeSection(d[0] + t, t - d[0], 0, t, t, 0), ratio);
            else
                accumulateSection(makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 - c) / 2, 1 - c,
                                              (1 - c) / 2),
                                  ratio);
        }
    }
    ratioToDb(ratio, lpCurve);
}

void EQFilter::recompute()
{
    curvePolygon.clear();
    computeHighPass();
    computeLowPass();
    const int bands = std::min(bandCount, int(MaxBands));
    for (int i = 0; i < bands; ++i)
        computeBand(i);

    for (int k = 0; k < GridPoints; ++k) {
        double sum = 0.0;
        for (int i = 0; i < bands; ++i)
            sum += bandCurve[i][k];
        totalCurve[k] = sum + hpCurve[k] + lpCurve[k];
    }

    const GridTables &g = gridTables();
    const double pixelsPerDecade = plotWidth / 3; // whole pixels per decade, as the axis helpers use
    for (int k = 0; k < GridPoints; ++k) {
        const float y = GainToPixelF(totalCurve[k], plotHeight);
        // The helper clamps an infinite level to the float range; a non-finite sum still
        // counts as non-finite.
        const bool finite = !IsNaN(y) && !IsInfinite(y) && std::isfinite(totalCurve[k]);
        if (finite)
            totalPlot[k + 1].setY(y);
        const float x = float(g.decades[k] * pixelsPerDecade) + PlotLeft;
        const double wy = finite ? double(y + PlotTop) : double(zeroLineY);
        curvePolygon.append(QPointF(x, wy));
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
        DragBandPoint(mode, channel, i, freq[i], code);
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
        SetBandBandwidth(mode, channel, i, index);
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
    SetCrossoverFreq(mode, channel, high, high ? hpFreq : lpFreq);
}

void EQFilter::resetToDefaults()
{
    if (!bound())
        return;
    QMutexLocker lock(&dataLock);
    ResetEq(mode, channel);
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
    SetAllBypass(mode, channel, restore);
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
