#include "controls/EqResponse.h"

#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace EqResponse {
namespace {

static_assert(GridPoints == FreqGridSize, "the response uses the display grid");

// Angle per Hz at the device's 96 kHz sample rate, as the device's own design tables use it.
constexpr double CornerScale = 6.544985e-05;
constexpr double GridTwoPi = 6.2831852;
constexpr double SampleRate = 96000.0;
constexpr double TenOverLn10 = 4.342944819032518; // 10 / ln(10): power ratio to dB

constexpr int MaxSlope = SlopeMax;
constexpr int MaxType = FilterTypeMax;
constexpr int MaxBwIndex = BwIndexMax;
constexpr int MaxSections = 31 + 4 + 4;

// cos and sin of each grid point's angle, and log10(f / 20) for the x axis: fixed for the run.
struct GridTables
{
    double cosW[GridPoints];
    double sinW[GridPoints];
    double decades[GridPoints];
};

const GridTables &gridTables()
{
    static const GridTables tables = [] {
        GridTables t;
        for (int k = 0; k < GridPoints; ++k) {
            const double w = GridTwoPi * freqGrid[k] / SampleRate;
            t.cosW[k] = std::cos(w);
            t.sinW[k] = std::sin(w);
            t.decades[k] = std::log10(freqGrid[k] / 20.0);
        }
        return t;
    }();
    return tables;
}

// One biquad, normalised by a0, in the form its level is evaluated in: at angle w, turned by e^jw,
// numerator b0 c + b1 + b2 c + j (b0 s - b2 s), denominator c + a1 + a2 c + j (s - a2 s).
// The squared magnitude as a sum of two squares keeps its precision near the poles and zeros
// (every high-pass at the low end, a narrow band's peak); the shorter polynomial in cos w and
// cos 2w cancels large terms there and misses a narrow +12 dB band at 20 Hz by several dB.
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

// Level of sections in cascade: every section's power gain multiplied into one product per grid
// point, then one logarithm per point. Returns false where a product left the range of normal
// doubles (device values far out of range), whose level is then only as good as that product.
bool cascade(const Section *sections, int count, double *out)
{
    const GridTables &g = gridTables();
    double product[GridPoints];
    std::fill(product, product + GridPoints, 1.0);
    for (int i = 0; i < count; ++i) {
        const Section &q = sections[i];
        for (int k = 0; k < GridPoints; ++k) {
            const double c = g.cosW[k];
            const double s = g.sinW[k];
            const double nr = q.nb0 * c + q.nb1 + q.nb2 * c;
            const double ni = q.nb0 * s - q.nb2 * s;
            const double dr = c + q.na1 + q.na2 * c;
            const double di = s - q.na2 * s;
            product[k] *= (nr * nr + ni * ni) / (dr * dr + di * di);
        }
    }
    bool normal = true;
    for (int k = 0; k < GridPoints; ++k) {
        normal = normal && product[k] >= DBL_MIN && product[k] <= DBL_MAX;
        out[k] = TenOverLn10 * std::log(product[k]);
    }
    return normal;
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

// The section of one band; none for a band at 0 dB, whose numerator and denominator are equal.
int bandSections(const Band &band, Section *out)
{
    if (band.gain == 600)
        return 0;
    const double w0 = freqGrid[FreqToGridIndex(band.freq)] * CornerScale;
    const double g = (band.gain - 600) / 10.0;
    const double a = std::pow(10.0, g / 40.0);
    const double n = bounded(band.bwIndex, 0, MaxBwIndex) * 0.01 + 0.05;
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(0.34657359 * n * w0 / sinW0);
    const double cosW0 = std::cos(w0);
    out[0] = makeSection(1 + alpha / a, -2 * cosW0, 1 - alpha / a, 1 + alpha * a, -2 * cosW0, 1 - alpha * a);
    return 1;
}

int highPassSections(const Crossover &filter, Section *out)
{
    const int slope = bounded(filter.slope, 0, MaxSlope);
    if (filter.freq == 20 || slope == MaxSlope)
        return 0;
    const int type = bounded(filter.type, 0, MaxType);
    const double *d = crossoverTable[type][slope];
    double f = filter.freq;
    if (type == FilterBessel)
        f /= besselHighPassDivisor[slope];
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    int count = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (d[slot] == 0)
            continue;
        if (slot == 0 && isOddOrder(slope))
            out[count++] = makeSection(1 + d[0] * t, d[0] * t - 1, 0, 1, -1, 0);
        else
            out[count++] = makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 + c) / 2, -(1 + c), (1 + c) / 2);
    }
    return count;
}

int lowPassSections(const Crossover &filter, Section *out)
{
    const int slope = bounded(filter.slope, 0, MaxSlope);
    if (filter.freq == 20000 || slope == MaxSlope)
        return 0;
    const int type = bounded(filter.type, 0, MaxType);
    const bool bessel = type == FilterBessel && slope > 0;
    double f = filter.freq;
    if (bessel && besselLowPass[slope].divisor != 0)
        f /= besselLowPass[slope].divisor;
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    int count = 0;
    if (bessel) {
        const double k = t;
        const double k2 = k * k;
        for (const auto &pq : besselLowPass[slope].pq) {
            const double p = pq[0];
            const double q = pq[1];
            if (p == 0)
                continue;
            out[count++] = makeSection(p * k + k2 + q, 2 * k2 - 2 * q, k2 - p * k + q, k2, 2 * k2, k2);
        }
        return count;
    }
    // Slope 0 is the same first-order section for every type.
    const double *d = slope == 0 ? crossoverTable[FilterLinkwitzRiley][0] : crossoverTable[type][slope];
    for (int slot = 0; slot < 4; ++slot) {
        if (d[slot] == 0)
            continue;
        if (slot == 0 && isOddOrder(slope))
            out[count++] = makeSection(d[0] + t, t - d[0], 0, t, t, 0);
        else
            out[count++] = makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 - c) / 2, 1 - c, (1 - c) / 2);
    }
    return count;
}

} // namespace

void bandLevel(const Band &band, double *out)
{
    Section sections[1];
    cascade(sections, bandSections(band, sections), out);
}

void highPassLevel(const Crossover &filter, double *out)
{
    Section sections[4];
    cascade(sections, highPassSections(filter, sections), out);
}

void lowPassLevel(const Crossover &filter, double *out)
{
    Section sections[4];
    cascade(sections, lowPassSections(filter, sections), out);
}

void totalLevel(const Band *bands, int bandCount, const Crossover &highPass, const Crossover &lowPass,
                double *out)
{
    bandCount = bounded(bandCount, 0, 31);
    Section sections[MaxSections];
    int count = highPassSections(highPass, sections);
    count += lowPassSections(lowPass, sections + count);
    for (int i = 0; i < bandCount; ++i)
        count += bandSections(bands[i], sections + count);
    if (cascade(sections, count, out))
        return;

    // A product out of range (device values far out of range): the sum of every part's own level,
    // each of which may be infinite or NaN on its own.
    double part[GridPoints];
    std::fill(out, out + GridPoints, 0.0);
    for (int i = 0; i < bandCount; ++i) {
        bandLevel(bands[i], part);
        for (int k = 0; k < GridPoints; ++k)
            out[k] += part[k];
    }
    highPassLevel(highPass, part);
    for (int k = 0; k < GridPoints; ++k)
        out[k] += part[k];
    lowPassLevel(lowPass, part);
    for (int k = 0; k < GridPoints; ++k)
        out[k] += part[k];
}

const double *gridDecades() { return gridTables().decades; }

} // namespace EqResponse
